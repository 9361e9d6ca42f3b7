// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ColumnConfig.h"
#include "export/ColumnsConfigExportHelper.h"
#include "foundation/Decimal.h"
#include "print/QPPrintColumn.h"
#include "print/QPPrintMargins.h"
#include "print/QPPrintPaper.h"
#include "print/ZRReportOptions.h"

#include <QFont>
#include <QList>
#include <QVariantMap>

#include <memory>

class DocumentSchema;
class ZRSharedRowFacts;
class ZRPrintDocumentSectionDefault;

// Makes the printed report's section from the documents, the report columns and the options: one text row
// per document with the visible columns only, the header row and, with sums on, the summary row. Reads
// the documents on their context's thread; the section it returns is plain data for any thread.
class ZRReportBuilder
{
public:
    static constexpr double fixedColumnWidth = 70;
    // Top, right, bottom, left: room for the page number below the table and a binding edge.
    static constexpr QPPrintMargins pageMargins = QPPrintMargins::marginsWithTop(20, 20, 40, 40);

    // The report's font: Liberation Sans at 8 points, the system's sans serif where that is missing.
    static QFont baseFont();

    static std::shared_ptr<ZRPrintDocumentSectionDefault> section(const QList<DocumentSchema> &documents,
                                                                  const QList<ColumnConfig> &columns,
                                                                  const ZRReportOptions &options,
                                                                  const QList<Decimal> &taxRates,
                                                                  const QPPrintPaper &paper);

    // The sums of the summary row: the signed sums of tax, net and gross (normalised to the library's
    // currency), whatever the rows show; a document's sign comes from its kind, never from the sign option.
    struct Sums {
        Decimal tax;
        Decimal net;
        Decimal amount;

        void add(const DocumentSchema &document);
        QVariantMap row() const;
    };

    // The summary row of the documents.
    static QVariantMap summaryRow(const QList<DocumentSchema> &documents);

    // A shown column: its id and the column it names, resolved once for all rows.
    struct ShownColumn {
        QString id;
        ColumnsConfigExportHelper::ColumnRef column;
    };

    // The section without rows: its font, title, headers and the visible columns as configured (not fitted
    // yet), which `shown` gets in their order, its margins and page size. Any thread.
    static std::shared_ptr<ZRPrintDocumentSectionDefault> emptySection(const QList<ColumnConfig> &columns,
                                                                       const ZRReportOptions &options,
                                                                       const QList<Decimal> &taxRates,
                                                                       const QPPrintPaper &paper,
                                                                       QList<ShownColumn> &shown);

    // Fits the section's fixed columns to its headers and rows (fitFixedColumns()); plain data, any
    // thread, so that a worker does it for a report of many rows.
    static void fitColumns(ZRPrintDocumentSectionDefault &section);

    // One document's cells as text, for the columns given; `shared` serves all rows of a report.
    static QVariantMap documentRow(const DocumentSchema &document,
                                   bool sign,
                                   const QList<ShownColumn> &columns,
                                   ZRSharedRowFacts &shared);

    // Narrows each fixed column to its widest header word or cell text in font (never wider than it is).
    static void fitFixedColumns(QPPrintColumns &columns,
                                const QVariantMap &headers,
                                const QList<QVariantMap> &rows,
                                const QFont &font);
};
