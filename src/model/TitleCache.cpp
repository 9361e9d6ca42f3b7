// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TitleCache.h"

// Answers title lookups from one map per kind and fills it on a miss. title() takes the lock twice
// with the caller's lookup in between, and the generation noted the first time tells it whether an
// invalidation of that kind came in before the second. The shared instance is a function-local
// static, which C++ initialises once even when several threads ask first.
TitleCache &TitleCache::shared()
{
    static TitleCache cache;
    return cache;
}

std::optional<QString> TitleCache::title(Kind kind,
                                         const QString &uid,
                                         const std::function<std::optional<QString>()> &resolve)
{
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        const Titles &titles = titlesOf(kind);
        const auto found = titles.byUid.constFind(uid);
        if (found != titles.byUid.constEnd())
            return *found;
        generation = titles.generation;
    }
    std::optional<QString> resolved = resolve ? resolve() : std::nullopt;
    if (!resolved || resolved->isNull())
        return std::nullopt;
    std::lock_guard lock(m_lock);
    Titles &titles = titlesOf(kind);
    // With 4 noted above and a rename raising the counter to 5 meanwhile, this caller still gets
    // the resolved title, but it is not stored.
    if (titles.generation == generation)
        titles.byUid.insert(uid, *resolved);
    return resolved;
}

std::optional<QString> TitleCache::cachedTitle(Kind kind, const QString &uid) const
{
    std::lock_guard lock(m_lock);
    const Titles &titles = titlesOf(kind);
    const auto found = titles.byUid.constFind(uid);
    if (found == titles.byUid.constEnd())
        return std::nullopt;
    return *found;
}

void TitleCache::invalidate(Kind kind, const QString &uid)
{
    if (uid.isEmpty())
        return;
    std::lock_guard lock(m_lock);
    Titles &titles = titlesOf(kind);
    titles.byUid.remove(uid);
    // Raised even when the uid had no entry, since a lookup for it may be running right now.
    ++titles.generation;
}

void TitleCache::invalidateAll()
{
    std::lock_guard lock(m_lock);
    for (Titles *titles : {&m_contactTitles, &m_categoryTitles}) {
        titles->byUid.clear();
        ++titles->generation;
    }
}
