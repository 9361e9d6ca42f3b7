// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/TaxDetail.h"
#include "sync/SyncStatus.h"

#include <QString>

#include <map>
#include <set>
#include <utility>
#include <vector>

// Tax values met in one read pass, by their uid: the documents of the same pass name them.
using SyncTaxValueCache = std::map<QString, TaxDetail>;

// Changes waiting for their record, by the uid they wait for.
using SyncPendingChanges = std::map<QString, std::vector<PendingChangeData>>;

// The values one read pass shares between all the clients it reads. Plain value.
struct SyncReadPass {
    qint64 appliedChanges = 0;
    // The kinds (entity names) of the records the applied changes reached.
    std::set<QString> appliedKinds;
    SyncTaxValueCache taxValueCache;
    SyncPendingChanges pendingChanges;
    // Where the pass began reading each client: the files it applied are the ones from there on.
    std::map<QString, qint64> startIndexes;
    // The waiting changes the pass applied, by the uid of their record.
    SyncPendingChanges appliedPending;
    // Files passed over earlier that the pass read (client id, index): they lie before the start indexes.
    std::set<std::pair<QString, qint64>> lateFiles;
    // Files the pass went on without, of all clients: what the user is told to act on.
    qint64 skippedTransactions = 0;
    // Change lines left out because they could not be read, of all clients.
    qint64 droppedLines = 0;
    // The clients whose reading a file of a newer format held back.
    std::set<QString> newerFormatClients;
    // The records the files of the client being read touched, in the order applied: the status takes
    // them all at once when the client's reading ends (nobody reads them before the pass saves).
    std::vector<SyncStatus::EntryTransaction> entryTransactions;
};
