// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintColumn.h"
#include "print/QPPrintMargins.h"
#include "print/QPPrintPage.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

#include <optional>

// A table of one print document: its paper, margins, columns and rows (one map per row, keyed by column
// identifier, in print order). A subclass decides headers, page breaks, column sets and page furniture by
// overriding the layout questions below; the defaults let rows flow onto the next page. The pagination
// asks them on its own thread, so an override reads only the section's own data.
class QPPrintDocumentSection
{
public:
    QPPrintDocumentSection();
    virtual ~QPPrintDocumentSection();

    QList<QVariantMap> values;
    QPPrintMargins pageMargins = QPPrintMargins::margins(20);
    QSizeF pageSize;

    const QPPrintColumns &columns() const { return m_columns; }

    // Columns without margins of their own get the column margins.
    void setColumns(const QPPrintColumns &columns);
    // 2 points on all sides unless set.
    QPPrintMargins columnMargins() const;
    void setColumnMargins(const QPPrintMargins &margins);

    // Column identifier -> list of values, turned into rows: row i holds element i of every list longer
    // than i; entries that are no list are ignored.
    void setValuesDictionary(const QVariantMap &columnValues);

    QRectF innerRect() const;

    // --- Layout questions; none or false: the kit's default.
    virtual std::optional<QPPrintMargins> pageMarginsForPageIndex(int pageIndex) const;
    virtual std::optional<QVariantMap> headersForPageIndex(int pageIndex) const;
    virtual std::optional<QPPrintColumns> headerColumnsForPageIndex(int pageIndex) const;
    virtual std::optional<QPPrintColumns> columnsForValues(const QVariantMap &values,
                                                           const QPPrintPage &page) const;
    virtual bool shouldInsertPageBreakBeforeValues(const QVariantMap &values, const QPPrintPage &page) const;
    virtual bool shouldInsertPageBreakAfterValues(const QVariantMap &values, const QPPrintPage &page) const;
    virtual std::optional<double> heightForRow(const QPPrintRow &row) const;
    virtual void willAddRow(QPPrintRow &row) const;
    virtual void didAddRow(QPPrintRow &row) const;
    // A row taller than the page's inner height, which no page can hold.
    virtual void didRejectRow(const QPPrintRow &row) const;
    virtual void didAddPage(QPPrintPage &page) const;

private:
    QPPrintColumns m_columns;
    std::optional<QPPrintMargins> m_columnMargins;
};
