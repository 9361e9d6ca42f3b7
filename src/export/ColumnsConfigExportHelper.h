// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QList>
#include <QVariantMap>

class DocumentSchema;

// The cell values of one document by column id, as every export and the printed report read them. Amounts
// are Decimal values, the payment date a QDateTime, a missing value an empty text; the per-rate keys and
// "credit" are left out where the document has nothing to show. Reads the document only; its context's
// thread.
class ColumnsConfigExportHelper
{
public:
    // sign: expenses negative, income positive. taxRates: the library's rate list, one key per rate.
    static QVariantMap valuesFor(const DocumentSchema &document, bool sign, const QList<Decimal> &taxRates);
};
