// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class ManagedObjectContext;

// What one library store shares between all its contexts: the library's default currency and the cache
// of tag titles to tag uids. The root context keeps it in its user info under "workspace"; child contexts
// reach it through their parents. Every member may be called from any thread.
class AppWorkspace
{
public:
    AppWorkspace() = default;
    AppWorkspace(const AppWorkspace &) = delete;
    AppWorkspace &operator=(const AppWorkspace &) = delete;

    // "USD" until the sync set-up replaces it with the library's currency.
    QString defaultCurrency() const;
    void setDefaultCurrency(const QString &currency);

    // Tag cache: the title exactly as asked to the uid of the tag found or made for it. The lock guards
    // only the map, never a fetch or save, so a lookup that misses resolves outside it.
    std::optional<QString> cachedTagUid(const QString &title) const;
    void cacheTagUid(const QString &title, const QString &uid);
    // Drops every title that points at the tag (deleted, renamed or archived).
    void forgetTagUid(const QString &uid);
    void clearTagCache();
    // Moves on with every forget and clear. A lookup that resolved a title outside the lock stores its answer
    // with cacheTagUidIfCurrent(), which drops it when the cache was invalidated meanwhile (the tag it found
    // may have been renamed or deleted since).
    std::uint64_t tagCacheGeneration() const;
    void cacheTagUidIfCurrent(const QString &title, const QString &uid, std::uint64_t generation);

private:
    mutable std::mutex m_currencyLock;
    QString m_defaultCurrency = QStringLiteral("USD");
    mutable std::mutex m_tagCacheLock;
    QHash<QString, QString> m_tagCache;
    std::uint64_t m_tagCacheGeneration = 0;
};

Q_DECLARE_METATYPE(std::shared_ptr<AppWorkspace>)

// The workspace of the context's store: the root context's user-info value "workspace". Null (with a
// warning) when none is set.
std::shared_ptr<AppWorkspace> zqWorkspace(const ManagedObjectContext &context);

// Sets the workspace on the root context; called on a child it warns and sets it on the root.
void zqSetWorkspace(ManagedObjectContext &context, std::shared_ptr<AppWorkspace> workspace);
