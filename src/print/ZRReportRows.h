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
//
// The event loop runs between slices, so a sync pass or an edit may change the records meanwhile: when a
// change notice of the context touches a document, or a contact or category the rows name, the rows made
// so far are dropped and made again from the first without the documents deleted, so that the section is
// of one state of the records. Once done, the section stays as it was. When the context resets or goes,
// the documents are let go unread and no more rows are made (isStopped()).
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

    // Makes the rows of up to `count` more documents; true once every document has its row, false while
    // some have none (and always once stopped).
    bool make(qsizetype count);
    // Makes rows for about so many milliseconds (a few documents past them at the most); true once every
    // document has its row. Returns at once when stopped.
    bool makeFor(int milliseconds);
    bool isDone() const;
    // The context reset or went before every document had its row: make() reads nothing more.
    bool isStopped() const;

    // The documents given, less the ones deleted since (also after the rows are done); none once stopped.
    const QList<DocumentSchema> &documents() const;

    // The section, its rows complete once isDone().
    const std::shared_ptr<ZRPrintDocumentSectionDefault> &section() const;
    // How many of the documents made so far have an amount the shown columns leave empty, as it is in
    // another currency without an exchange rate.
    qsizetype unconvertedAmounts() const;

private:
    std::unique_ptr<ZRReportRowsPrivate> d;
};
