// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintDocumentSection.h"

#include <QFont>
#include <QString>
#include <QVariantMap>

// The one section of the printed report: a title above the table on the first page, a bold header row on
// every page, zebra rows with a hairline under each, a bold summary row last and the page number at the
// foot of every page. Rows may mark themselves with "type" = "header" or "summary" = true.
class ZRPrintDocumentSectionDefault : public QPPrintDocumentSection
{
public:
    static constexpr double titleBand = 30;
    static constexpr double maximumRowHeight = 160;

    ZRPrintDocumentSectionDefault();

    // Page numbers and, bold, the summary row; the title is this font at 16 points.
    QFont baseFont;
    // Empty: no title and no room for one.
    QString titleString;
    // Column identifier -> title, plus "type" = "header".
    QVariantMap headers;

    std::optional<QPPrintMargins> pageMarginsForPageIndex(int pageIndex) const override;
    std::optional<QVariantMap> headersForPageIndex(int pageIndex) const override;
    std::optional<QPPrintColumns> headerColumnsForPageIndex(int pageIndex) const override;
    std::optional<QPPrintColumns> columnsForValues(const QVariantMap &values,
                                                   const QPPrintPage &page) const override;
    std::optional<double> heightForRow(const QPPrintRow &row) const override;
    void didAddRow(QPPrintRow &row) const override;
    void didAddPage(QPPrintPage &page) const override;

    static bool isSummary(const QVariantMap &values);
    static bool isHeader(const QVariantMap &values);
};
