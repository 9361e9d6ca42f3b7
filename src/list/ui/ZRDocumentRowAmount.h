// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class DocumentSchema;

// The amounts a row of the document list shows. The first line shows the amount in the library's
// currency; a foreign-currency document whose exchange rate is not known yet shows its own amount there
// instead, and a document without an amount shows nothing rather than a bare currency code. The second
// line repeats the original amount of a converted foreign-currency document, or says that no rate is
// known yet for one that is not converted.
struct ZRDocumentRowAmount {
    QString amount;
    QString original;

    static ZRDocumentRowAmount of(const DocumentSchema &document);
};
