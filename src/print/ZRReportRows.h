// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ColumnConfig.h"
#include "foundation/Decimal.h"
#include "print/QPPrintPaper.h"
#include "print/ZRReportOptions.h"

#include <QList>

#include <memory>

class DocumentSchema;
class ZRPrintDocumentSectionDefault;
class ZRReportRowsPrivate;

// Makes the printed report's rows a slice of documents at a time: the documents live on the main thread,
// which a report of the whole library would otherwise hold for a second or more. Once every document has
// its row, section() holds the rows, the sums when asked for and the columns as configured; their fitting
// to the texts is plain data, left to ZRReportBuilder::fitColumns() on any thread. On the documents'
// context's thread.
class ZRReportRows
{
public:
    ZRReportRows(QList<DocumentSchema> documents,
                 const QList<ColumnConfig> &columns,
                 const ZRReportOptions &options,
                 const QList<Decimal> &taxRates,
                 const QPPrintPaper &paper);
    ~ZRReportRows();
    ZRReportRows(const ZRReportRows &) = delete;
    ZRReportRows &operator=(const ZRReportRows &) = delete;

    // Makes the rows of up to `count` more documents; true once every document has its row.
    bool make(qsizetype count);
    // Makes rows for about so many milliseconds (a few documents past them at the most); true once every
    // document has its row.
    bool makeFor(int milliseconds);
    bool isDone() const;

    // The section, its rows complete once isDone().
    const std::shared_ptr<ZRPrintDocumentSectionDefault> &section() const;
    // How many of the documents made so far have an amount the shown columns leave empty, as it is in
    // another currency without an exchange rate.
    qsizetype unconvertedAmounts() const;

private:
    std::unique_ptr<ZRReportRowsPrivate> d;
};
