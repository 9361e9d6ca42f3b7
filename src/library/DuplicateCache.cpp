// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/DuplicateCache.h"

#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "model/AssetContent.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreError.h"
#include "platform/store/ValueQuery.h"

#include <QUrl>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Keys from references must describe real content; size 0 is what an unreadable or empty file would give.
bool isUsableKey(const std::optional<AssetInfo> &info)
{
    return info && info->size > 0 && !info->checksum.isEmpty();
}

std::optional<QString> optionalText(const StoreValue &value)
{
    if (value.kind() != StoreValue::Kind::text)
        return std::nullopt;
    return value.toText();
}

// The key of a reference that setDuplicate() records; none for no reference, one that does not parse, or
// one with size 0 or no checksum (with a warning).
std::optional<DuplicateCache::AssetKey> recordedKey(const std::optional<QString> &assetUrl)
{
    if (!assetUrl)
        return std::nullopt;
    std::optional<AssetInfo> info = assetInfoFromAssetUrl(assetUrl);
    if (!info)
        return std::nullopt;
    if (!isUsableKey(info)) {
        zqLogWarning(u"#duplicates setDuplicate: Invalid asset info for "_s + *assetUrl);
        return std::nullopt;
    }
    return DuplicateCache::AssetKey{info->size, std::move(info->checksum)};
}

} // namespace

void DuplicateCache::setDuplicate(const std::optional<QString> &assetUrl, const QString &uid)
{
    std::optional<AssetKey> key = recordedKey(assetUrl);
    if (!key)
        return;
    std::lock_guard guard(m_lock);
    m_cache.insert_or_assign(std::move(*key), uid);
}

void DuplicateCache::updateDuplicate(const QString &uid,
                                     const std::optional<QString> &assetUrl,
                                     const std::optional<QString> &oldAssetUrl)
{
    const std::optional<AssetInfo> info = assetUrl ? assetInfoFromAssetUrl(assetUrl) : std::nullopt;
    const std::optional<AssetInfo> oldInfo = oldAssetUrl ? assetInfoFromAssetUrl(oldAssetUrl) : std::nullopt;
    if (!info && !oldInfo)
        return;
    // The same content under a new reference (another name or index): the entry, whoever holds it, stays.
    if (info && oldInfo && info->size == oldInfo->size && info->checksum == oldInfo->checksum)
        return;
    std::lock_guard guard(m_lock);
    if (isUsableKey(oldInfo))
        m_cache.erase(AssetKey{oldInfo->size, oldInfo->checksum});
    if (isUsableKey(info))
        m_cache.insert_or_assign(AssetKey{info->size, info->checksum}, uid);
}

std::optional<QString> DuplicateCache::lookup(const AssetKey &key)
{
    return lookup(key, zqNewUID());
}

std::optional<QString> DuplicateCache::lookup(const AssetKey &key, const QString &claimant)
{
    std::lock_guard guard(m_lock);
    const auto [entry, inserted] = m_cache.try_emplace(key, claimant);
    if (inserted)
        return std::nullopt;
    return entry->second;
}

void DuplicateCache::release(const AssetKey &key, const QString &uid)
{
    std::lock_guard guard(m_lock);
    const auto entry = m_cache.find(key);
    if (entry != m_cache.end() && entry->second == uid)
        m_cache.erase(entry);
}

std::optional<QString> DuplicateCache::findDuplicate(const QByteArray &data)
{
    zqLogDebug(u"#duplicates findDuplicate for data with size "_s + QString::number(data.size()));
    const AssetContent content = AssetContent::fromData(data);
    return lookup(AssetKey{content.size, content.checksum});
}

std::optional<QString> DuplicateCache::findDuplicate(const QUrl &fileUrl)
{
    zqLogDebug(u"#duplicates findDuplicate for file "_s + fileUrl.toLocalFile());
    std::optional<AssetContent> content;
    try {
        content = AssetContent::fromFile(fileUrl);
    } catch (const ZqFileError &error) {
        // Not a duplicate, and nothing claimed: the import goes on and reports the unreadable file itself.
        zqLogWarning(u"#duplicates findDuplicate error "_s + error.message());
        return std::nullopt;
    }
    return lookup(AssetKey{content->size, content->checksum});
}

void DuplicateCache::duplicatesFillCache(ManagedObjectContext &moc)
{
    std::vector<Entry> entries;
    moc.performAndWait([&] {
        FetchRequest request = DocumentSchema::fetchRequest();
        request.predicate = zqPredicateNotDeleted();
        const ValueQuery query{{u"uid"_s, u"asset"_s, u"assetOriginal"_s}};
        QList<QList<StoreValue>> rows;
        try {
            rows = moc.fetchValueRows(request, query);
        } catch (const StoreError &error) {
            // The fill is a cache: without it imports only miss duplicates, so the library opens anyway.
            zqLogWarning(u"#duplicates CoreData fetch of document assets failed: "_s
                         + QString::fromUtf8(error.what()));
            return;
        }
        entries.reserve(rows.size());
        for (const QList<StoreValue> &row : std::as_const(rows)) {
            QString uid = optionalText(row[0]).value_or(QString());
            if (uid.isEmpty()) {
                zqLogWarning(u"#duplicates Document without UID found, still adding with random UID"_s);
                uid = zqNewUID();
            }
            entries.push_back(Entry{std::move(uid), optionalText(row[1]), optionalText(row[2])});
        }
    });
    // Outside the context's queue: parsing references must not hold up the sync pass's context. Parsed
    // without the lock, then recorded as setDuplicate() records them, in order, under one holding of it.
    std::vector<std::pair<AssetKey, const QString *>> keys;
    keys.reserve(2 * entries.size()); // a PDF and an original per document at most
    for (const Entry &entry : entries) {
        for (const std::optional<QString> *assetUrl : {&entry.asset, &entry.assetOriginal}) {
            if (std::optional<AssetKey> key = recordedKey(*assetUrl))
                keys.emplace_back(std::move(*key), &entry.uid);
        }
    }
    {
        std::lock_guard guard(m_lock);
        m_cache.reserve(m_cache.size() + keys.size());
        for (auto &[key, uid] : keys)
            m_cache.insert_or_assign(std::move(key), *uid);
    }
    zqLogInfo(u"#duplicates Duplicates cache filled with "_s + QString::number(count()) + u" items"_s);
}

void DuplicateCache::removeDuplicates(const QString &uid)
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_cache, [&uid](const auto &entry) { return entry.second == uid; });
}

void DuplicateCache::clear()
{
    std::lock_guard guard(m_lock);
    m_cache.clear();
}

std::size_t DuplicateCache::count() const
{
    std::lock_guard guard(m_lock);
    return m_cache.size();
}
