// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/AppWorkspace.h"

#include "foundation/ZqLogger.h"
#include "model/RecordCacheInvalidation.h"
#include "platform/store/ManagedObjectContext.h"

namespace
{

// Two separate mutexes guard the currency and the tag cache, so neither waits for the other. A
// lookup that misses takes the generation first, resolves the tag without the lock, then offers
// its answer together with that generation. The workspace itself hangs on the root context under
// this key, and both setting and finding it go through rootContext().
const QString workspaceKey = QStringLiteral("workspace");

} // namespace

QString AppWorkspace::defaultCurrency() const
{
    std::lock_guard lock(m_currencyLock);
    return m_defaultCurrency;
}

void AppWorkspace::setDefaultCurrency(const QString &currency)
{
    std::lock_guard lock(m_currencyLock);
    m_defaultCurrency = currency;
}

std::optional<QString> AppWorkspace::cachedTagUid(const QString &title) const
{
    std::lock_guard lock(m_tagCacheLock);
    const auto found = m_tagCache.constFind(title);
    if (found == m_tagCache.constEnd())
        return std::nullopt;
    return *found;
}

void AppWorkspace::cacheTagUid(const QString &title, const QString &uid)
{
    std::lock_guard lock(m_tagCacheLock);
    m_tagCache.insert(title, uid);
}

void AppWorkspace::forgetTagUid(const QString &uid)
{
    std::lock_guard lock(m_tagCacheLock);
    m_tagCache.removeIf([&uid](const auto &entry) { return entry.value() == uid; });
    // Counts up even when no entry matched, since a lookup still under way may hold this uid
    // without having stored it yet.
    ++m_tagCacheGeneration;
}

void AppWorkspace::clearTagCache()
{
    std::lock_guard lock(m_tagCacheLock);
    m_tagCache.clear();
    ++m_tagCacheGeneration;
}

std::uint64_t AppWorkspace::tagCacheGeneration() const
{
    std::lock_guard lock(m_tagCacheLock);
    return m_tagCacheGeneration;
}

void AppWorkspace::cacheTagUidIfCurrent(const QString &title, const QString &uid, std::uint64_t generation)
{
    std::lock_guard lock(m_tagCacheLock);
    // Comparison and insert share one lock, so no invalidation can slip between them. If a lookup
    // took generation 4 and forgetTagUid() has since made it 5, the answer is dropped.
    if (generation == m_tagCacheGeneration)
        m_tagCache.insert(title, uid);
}

std::shared_ptr<AppWorkspace> zqWorkspace(const ManagedObjectContext &context)
{
    const QVariant value = context.rootContext().userInfo(workspaceKey);
    if (value.canConvert<std::shared_ptr<AppWorkspace>>()) {
        // A stored null pointer converts too, so it is tested here and ends in the same warning as
        // a missing value.
        if (auto workspace = value.value<std::shared_ptr<AppWorkspace>>())
            return workspace;
    }
    zqLogWarning(QStringLiteral("Workspace not set in userInfo of NSManagedObjectContext"));
    return nullptr;
}

void zqSetWorkspace(ManagedObjectContext &context, std::shared_ptr<AppWorkspace> workspace)
{
    if (context.parentContext())
        zqLogWarning(
            QStringLiteral("Attempting to set workspace on child context - setting on parent instead"));
    ManagedObjectContext &root = context.rootContext();
    root.setUserInfo(workspaceKey, QVariant::fromValue(std::move(workspace)));
    // The tag cache (and the title cache) must never outlive a rename or deletion in this stack.
    zqInstallRecordCacheInvalidation(root);
}
