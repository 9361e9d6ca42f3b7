// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/DataRegistry.h"

#include "foundation/ZqLogger.h"
#include "platform/script/DataRegistryPrivate.h"

#include <limits>
#include <mutex>

using namespace Qt::StringLiterals;

// Keeps byte arrays by identifier for the whole process and hands them out in Base64 pieces. All
// methods reach the same hash through its lock, which writers take alone and readers share, and
// they log only after letting it go. The instance is created on the first call, which the language
// makes thread-safe.
DataRegistry &DataRegistry::shared()
{
    static DataRegistry *const registry = new DataRegistry(); // lives as long as the process
    return *registry;
}

DataRegistry::DataRegistry()
    : d(std::make_unique<DataRegistryPrivate>())
{
}

// Defaulted here, where DataRegistryPrivate is complete, as unique_ptr needs that to delete it.
DataRegistry::~DataRegistry() = default;

void DataRegistry::store(const QByteArray &data, const QString &identifier)
{
    {
        const std::unique_lock guard(d->lock);
        d->dataStore.insert(identifier, data);
    }
    zqLogDebug(u"#js Stored data object '%1' (%2 bytes)"_s.arg(identifier).arg(data.size()));
}

std::optional<QString> DataRegistry::getChunk(const QString &identifier,
                                              std::int64_t offset,
                                              std::int64_t length) const
{
    // Filled under the lock and encoded after it, so a long Base64 conversion holds up no writer.
    std::optional<QByteArray> chunk;
    std::int64_t end = 0;
    {
        const std::shared_lock guard(d->lock);
        const auto found = d->dataStore.constFind(identifier);
        const std::int64_t size = found == d->dataStore.constEnd() ? 0 : found->size();
        // Checked before any sum is formed, so that no request can overflow.
        const bool valid = found != d->dataStore.constEnd() && offset >= 0 && offset < size && length >= 0
                           && offset <= std::numeric_limits<std::int64_t>::max() - length;
        // With 10 bytes stored, offset 8 and length 5 give end 10 and a chunk of 2 bytes; offset
        // 10 is refused. An empty entry therefore refuses every request, although dataSize answers
        // 0 for it.
        if (valid) {
            end = std::min(offset + length, size);
            chunk = found->mid(offset, end - offset);
        }
    }
    if (!chunk) {
        zqLogWarning(u"#js Invalid chunk request for '%1': offset=%2, length=%3"_s.arg(identifier)
                         .arg(offset)
                         .arg(length));
        return std::nullopt;
    }
    zqLogDebug(u"#js Retrieved chunk from '%1': %2-%3 (%4 bytes)"_s.arg(identifier)
                   .arg(offset)
                   .arg(end)
                   .arg(chunk->size()));
    return QString::fromLatin1(chunk->toBase64());
}

std::optional<std::int64_t> DataRegistry::dataSize(const QString &identifier) const
{
    const std::shared_lock guard(d->lock);
    const auto found = d->dataStore.constFind(identifier);
    if (found == d->dataStore.constEnd())
        return std::nullopt;
    return found->size();
}

void DataRegistry::remove(const QString &identifier)
{
    {
        const std::unique_lock guard(d->lock);
        d->dataStore.remove(identifier);
    }
    zqLogDebug(u"#js Removed data object '%1'"_s.arg(identifier));
}
