// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

// Titles of contacts and categories by uid, for the list cells, exports and transfer texts that ask for
// them over and over. One per process, made at first use and kept until the process ends; any thread.
//
// The lock guards only the two maps. A miss is resolved by the caller's lookup outside the lock (it waits
// for a context's queue, which may wait for a thread that wants this lock), and its answer is stored only
// when no invalidation of that kind came in meanwhile, so a title read just before a rename or deletion
// never outlives it.
class TitleCache
{
public:
    enum class Kind { contact, category };

    static TitleCache &shared();

    TitleCache() = default;
    TitleCache(const TitleCache &) = delete;
    TitleCache &operator=(const TitleCache &) = delete;

    // The cached title of the uid, else what `resolve` answers (cached when it is a title). `resolve` runs
    // without the lock; nothing is stored for a record it did not find, so that is asked again next time.
    std::optional<QString> title(Kind kind,
                                 const QString &uid,
                                 const std::function<std::optional<QString>()> &resolve);

    // The cached title only, for callers and tests that must not look anything up.
    std::optional<QString> cachedTitle(Kind kind, const QString &uid) const;

    // A null or empty uid does nothing.
    void invalidate(Kind kind, const QString &uid);
    void invalidateAll();

private:
    struct Titles {
        QHash<QString, QString> byUid;
        std::uint64_t generation = 0;
    };

    Titles &titlesOf(Kind kind) { return kind == Kind::contact ? m_contactTitles : m_categoryTitles; }

    const Titles &titlesOf(Kind kind) const
    {
        return kind == Kind::contact ? m_contactTitles : m_categoryTitles;
    }

    mutable std::mutex m_lock;
    Titles m_contactTitles;
    Titles m_categoryTitles;
};
