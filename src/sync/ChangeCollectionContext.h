// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QDateTime>
#include <QStringList>

// What one pass of change capture collects: the change records of the save and what the views must
// refresh. Lives for one change notification, on the main thread.
struct ChangeCollectionContext {
    QStringList changedItems;           // uids of every changed or deleted record, in the order met
    ZqJsonValue::Array outgoingChanges; // the change records of this save
    qint64 timestamp = QDateTime::currentSecsSinceEpoch(); // becomes the transaction's time
    bool updateTree = false;
    bool updateBadge = false;
    bool updatePdfView = false;
    bool updateView = false;
    bool documentCount = false;
    bool revisionSafety = false;
    bool currencyChange = false;
    QStringList updateTreeCells;   // uids whose source-tree title changed
    QStringList updateEntityCells; // one entry per matching key, so a uid may repeat
};
