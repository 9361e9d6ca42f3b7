// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqLibrarySyncState.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class ManagedObjectContext;

// What the history of one record needs of the per-machine sync status, taken in one holding of its lock:
// the indexes of the transactions of each client that changed the record, and the device of each of
// those clients. Plain value.
struct DocumentHistoryStatus {
    std::map<QString, std::vector<qint64>> transactions;
    std::map<QString, QString> clientToDeviceId;
};

// What the library document calls of its sync manager, which lies above the library layer and implements
// this. Made by the opening (ZRLibraryServices::makeSyncEngine) once the info file was read; dropped by
// the closing after removeObservers(). Main thread unless a member says otherwise.
class ZqLibrarySyncEngine : public ZqLibrarySyncState
{
public:
    // Where this machine keeps the library's database cache (outside the library folder, named after the
    // workspace and the library's location). Throws when it cannot be formed.
    virtual QUrl localDatabaseURL() = 0;

    // Attaches change capture to the library's main-queue context (every save of it becomes a transaction
    // of this machine) and starts the presenter of the library folder.
    virtual void addObservers(ManagedObjectContext &moc) = 0;

    // The final flush of the closing: detaches change capture, stops the presenter and writes the
    // per-machine sync status. Called after the closing's last save of the context; also for an engine
    // whose library failed to start before addObservers().
    virtual void removeObservers() = 0;

    // Starts a sync pass on the engine's own queue at once. The start-up pass ("Initial setup") posts
    // zq_didFinishStartupSync when the library's records are set up.
    virtual void triggerSyncImmediate(const QString &reason) = 0;

    // A pass is queued or running. One that runs after removeObservers() gives up at its next look at
    // the closing, but still reaches the main context and its store until it has ended: the closing keeps
    // both, and the engine, until then (see whenSyncPassesEnded()).
    virtual bool isSyncPassQueued() const { return false; }

    // Calls done on the main thread once no pass is queued or running: at once when none is, otherwise
    // after the running one has ended, from the event loop. Until then the engine keeps done and what
    // it holds (the engine itself, the main context and its stack included).
    virtual void whenSyncPassesEnded(std::function<void()> done) { done(); }

    // The slice of the per-machine status for the history of the record; none from an engine that keeps
    // no status. Any thread.
    virtual std::optional<DocumentHistoryStatus> historyStatus(const QString &uid) const
    {
        static_cast<void>(uid);
        return std::nullopt;
    }
};
