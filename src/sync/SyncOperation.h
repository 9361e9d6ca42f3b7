// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>
#include <set>

class ManagedObjectContext;
class ZqSyncManager;

// One sync pass of an open library: a private child of the library's main context reads what other
// machines wrote, and is saved into the main context in remote-change mode, so that capture writes no
// transaction for it. A pass that is given up (the library closes meanwhile) or whose save fails leaves
// the read positions, pending changes and record histories as they were before it, so that the next pass
// reads the same files again. Made by the manager's triggers on the main thread and run on the manager's
// sync queue: the read runs there, in the pass's own context; the save and the first pass's set-up hop to
// the main thread (run() may also be called there). A record the main context changes while the pass
// reads never gets an older value from the pass's save.
class SyncOperation
{
public:
    // operationNumber: 0 for the first operation of a library document, then 1, 2, ...
    SyncOperation(ZqSyncManager &manager, qint64 operationNumber);

    // closing: whether the library is closing or closed, asked before the read and on the main thread
    // before the save. `main` outlives the call.
    void run(ManagedObjectContext &main, const std::function<bool()> &closing);

    const QString &operationId() const { return m_operationId; }

    qint64 operationNumber() const { return m_operationNumber; }

    // Whether run() began, and for how long it has been running since.
    bool started() const { return m_started.isValid(); }

    qint64 elapsedMilliseconds() const { return m_started.isValid() ? m_started.elapsed() : 0; }

    // Runs between the read and the save, on the pass's thread; tests stop the pass there.
    void setReadFinishedHook(std::function<void()> hook) { m_readFinishedHook = std::move(hook); }

private:
    // The first pass's end: the workspace takes the library's currency (the locale's without one), then
    // the library is told that its start-up sync is done.
    void completeInitialSetup(ManagedObjectContext &main);
    // After a read that applied changes (and after the first read): joins the categories, contacts and
    // tags of one name in a private child of `main` and saves it through `main`, which writes the join as
    // this machine's transaction. A failed save is logged; the next pass tries again.
    // kinds: the kinds the pass changed, whose joins it may have made possible; none: every kind.
    void joinSameNameRecords(ManagedObjectContext &main, const std::optional<std::set<QString>> &kinds);
    // Moves the empty entries that early versions left (no file, amount or date, never edited since) to
    // the trash; the caller saves them with its own change, in one local save that reaches the other
    // machines. Logs what moved when anything did.
    void fixEmptyEntries(ManagedObjectContext &main);

    ZqSyncManager &m_manager;
    qint64 m_operationNumber;
    QString m_operationId;
    QElapsedTimer m_started;
    std::function<void()> m_readFinishedHook;
};
