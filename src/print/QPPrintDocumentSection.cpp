// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintDocumentSection.h"

#include "print/QPPrintPaper.h"

#include <algorithm>

// Holds one table's rows, columns and margins, and supplies the default answers to the layout
// questions. Callers set the data through setColumns and setValuesDictionary or write to values
// directly; subclasses override the virtual methods to steer the pagination. As they stand, those
// methods answer none or false, or do nothing.
QPPrintDocumentSection::QPPrintDocumentSection()
    : pageSize(QPPrintPaper::defaultPaper().size())
{
}

QPPrintDocumentSection::~QPPrintDocumentSection() = default;

// Missing margins are filled in now, from the column margins of this moment. A later
// setColumnMargins does not reach columns already set, so it belongs before this call.
void QPPrintDocumentSection::setColumns(const QPPrintColumns &columns)
{
    m_columns = columns;
    for (QPPrintColumn &column : m_columns) {
        if (!column.margins)
            column.margins = columnMargins();
    }
}

QPPrintMargins QPPrintDocumentSection::columnMargins() const
{
    return m_columnMargins.value_or(QPPrintMargins::margins(2));
}

void QPPrintDocumentSection::setColumnMargins(const QPPrintMargins &margins)
{
    m_columnMargins = margins;
}

// Replaces values. The longest list sets the number of rows, and shorter lists leave their key out
// of the later ones: a = [1, 2, 3] with b = [x] gives {a: 1, b: x}, {a: 2}, {a: 3}.
void QPPrintDocumentSection::setValuesDictionary(const QVariantMap &columnValues)
{
    qsizetype rowCount = 0;
    for (const QVariant &list : columnValues) {
        if (list.typeId() == QMetaType::QVariantList || list.typeId() == QMetaType::QStringList)
            rowCount = std::max(rowCount, list.toList().size());
    }
    QList<QVariantMap> rows(rowCount);
    for (auto entry = columnValues.cbegin(); entry != columnValues.cend(); ++entry) {
        const QVariant &list = entry.value();
        // Must accept the same types as the count above; a list left out there could index past
        // the end of rows.
        if (list.typeId() != QMetaType::QVariantList && list.typeId() != QMetaType::QStringList)
            continue;
        const QVariantList items = list.toList();
        for (qsizetype i = 0; i < items.size(); ++i)
            rows[i].insert(entry.key(), items.at(i));
    }
    values = rows;
}

// A 595 x 842 page with margins of 20 gives 555 x 802 at (20, 20). Answers of
// pageMarginsForPageIndex are not considered here.
QRectF QPPrintDocumentSection::innerRect() const
{
    return QRectF(pageMargins.left,
                  pageMargins.top,
                  pageSize.width() - (pageMargins.left + pageMargins.right),
                  pageSize.height() - (pageMargins.top + pageMargins.bottom));
}

std::optional<QPPrintMargins> QPPrintDocumentSection::pageMarginsForPageIndex(int) const
{
    return std::nullopt;
}

std::optional<QVariantMap> QPPrintDocumentSection::headersForPageIndex(int) const
{
    return std::nullopt;
}

std::optional<QPPrintColumns> QPPrintDocumentSection::headerColumnsForPageIndex(int) const
{
    return std::nullopt;
}

std::optional<QPPrintColumns> QPPrintDocumentSection::columnsForValues(const QVariantMap &,
                                                                       const QPPrintPage &) const
{
    return std::nullopt;
}

bool QPPrintDocumentSection::shouldInsertPageBreakBeforeValues(const QVariantMap &, const QPPrintPage &) const
{
    return false;
}

bool QPPrintDocumentSection::shouldInsertPageBreakAfterValues(const QVariantMap &, const QPPrintPage &) const
{
    return false;
}

std::optional<double> QPPrintDocumentSection::heightForRow(const QPPrintRow &) const
{
    return std::nullopt;
}

// The row comes by non-const reference, so an override can alter it.
void QPPrintDocumentSection::willAddRow(QPPrintRow &) const {}

void QPPrintDocumentSection::didAddRow(QPPrintRow &) const {}

void QPPrintDocumentSection::didRejectRow(const QPPrintRow &) const {}

void QPPrintDocumentSection::didAddPage(QPPrintPage &) const {}
