// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The document uids that running imports have claimed in a library's duplicate cache for content they are
// still importing. An import registers its uid before it claims the content's key, so that another import
// that meets the key while the first one runs can tell a claim in progress from a stale entry, and waits
// for the first one's outcome instead of importing the same content again. One per process; any thread.
class ZRImportClaims
{
public:
    static ZRImportClaims &shared();

    void begin(const QString &uid);
    // The claim has an outcome: the document is saved, or the claim was given up.
    void end(const QString &uid);
    bool isPending(const QString &uid) const;
    // Waits at most `slice` for the claim to end; true when it has ended.
    bool waitForEnd(const QString &uid, std::chrono::milliseconds slice) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    QSet<QString> m_pending;
};
