// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/BridgeEventRecords.h"

#include <QList>

class DocumentSchema;

// The dashboard's sums over the documents, in decimals: each document's gross (or net) and tax in the
// library's currency as the document converts them (a foreign document's converted gross, its net at its
// rate and the difference of the two as its tax), never a figure derived again from rounded ones. Income
// is what the credits add, expenses and input tax what the other documents add; a document in another
// currency without a rate yet only counts in `unconverted`, and plain documents (no receipts) only in
// `count`. Any thread that may read the documents' context.
BridgeDashboardTotals zrDashboardTotals(const QList<DocumentSchema> &documents, bool net);
