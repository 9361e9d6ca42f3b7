// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintPage.h"

#include <QFont>
#include <QList>
#include <QVariantMap>

class QPPrintDocumentSection;

// Fills pages of a section with its rows, asking the section's layout questions. Any thread: it reads the
// section and makes plain page data.
class QPPrintPagination
{
public:
    // One page with index pageIndex, filled from the section's rows starting at `next`, which is moved
    // past the rows the page took or dropped. A page takes at least one data row: a row that fits an
    // empty page but not below the page's header row is placed anyway (clipped at the bottom margin), so
    // that no row moves on to the next page for ever.
    static QPPrintPage fillPage(const QPPrintDocumentSection &section,
                                int pageIndex,
                                const QFont &documentFont,
                                qsizetype &next);
};
