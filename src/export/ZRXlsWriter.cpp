// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRXlsWriter.h"

#include "export/ZRExportError.h"
#include "export/ZRExportFiles.h"
#include "export/ZRExportRows.h"
#include "export/ZRExportTable.h"
#include "export/ZRXlsSheetNames.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "platform/xlsx/XlsxError.h"
#include "platform/xlsx/XlsxWorkbook.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Splits the documents into groups, writes one sheet per group and moves the finished workbook to
// its path. The write method takes the groups from groupsOf and drives a new SheetWriter for each,
// in the order header, rows, sums, because all three steps work on the same row counter. The row
// reader is shared by the sheets, while the set of currencies belongs to a single sheet. Failures
// of the workbook are turned into ZRExportError, after the partial file is removed.
struct SheetGroup {
    QString title;
    QList<DocumentSchema> documents;
};

// The key as the document holds it. It can be set although its record is gone, which shows only
// when groupTitle finds no title.
QString groupKey(const DocumentSchema &document, XLSGrouping grouping)
{
    return grouping == XLSGrouping::category ? document.category() : document.contact();
}

std::optional<QString> groupTitle(const DocumentSchema &document, XLSGrouping grouping)
{
    if (grouping == XLSGrouping::category) {
        const std::optional<CategorySchema> category = document.zqCategory();
        return category ? std::optional<QString>(category->title()) : std::nullopt;
    }
    const std::optional<ContactSchema> contact = document.zqContact();
    return contact ? std::optional<QString>(contact->title()) : std::nullopt;
}

// Unassigned first, then the groups by title as the user reads them. A document whose category (or
// contact) record is gone counts as unassigned: it must not drop out of the workbook.
QList<SheetGroup> groupsOf(const QList<DocumentSchema> &documents, XLSGrouping grouping)
{
    if (grouping == XLSGrouping::none)
        return {SheetGroup{QString(), documents}};
    SheetGroup unassigned{zqLocalized(u"Unassigned"_s), {}};
    QHash<QString, qsizetype> indexByKey;
    QList<SheetGroup> groups;
    for (const DocumentSchema &document : documents) {
        const QString key = groupKey(document, grouping);
        if (key.isEmpty()) {
            unassigned.documents.append(document);
            continue;
        }
        // Groups are told apart by key, not by title: two categories both called "Food" get a
        // sheet each, and ZRXlsSheetNames numbers the second.
        auto found = indexByKey.constFind(key);
        if (found == indexByKey.cend()) {
            const std::optional<QString> title = groupTitle(document, grouping);
            // The key is not put in the index here, so later documents with the same key look for
            // the title again and end up here too.
            if (!title) {
                unassigned.documents.append(document);
                continue;
            }
            // The size before the append is the index of the new group. Indexes stay valid when
            // the list grows, but not when it is sorted, so sorting waits until all documents are
            // placed.
            found = indexByKey.insert(key, groups.size());
            groups.append(SheetGroup{*title, {}});
        }
        groups[*found].documents.append(document);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so titles that compare equal, such as "Food" and "food", keep the order in which
    // their first documents came.
    std::stable_sort(groups.begin(), groups.end(), [&collator](const SheetGroup &a, const SheetGroup &b) {
        return collator.compare(a.title, b.title) < 0;
    });
    // Added after sorting, so that its localized title has no influence on its place.
    if (!unassigned.documents.isEmpty())
        groups.prepend(unassigned);
    return groups;
}

// The summed columns whose amounts are in the library's currency; every other summed column holds the
// amounts in each document's own currency.
bool isInLibraryCurrency(const ZqJsonValue &column)
{
    // A column without an id gives an empty text and counts as being in the documents' own
    // currencies, so it is summed only under a single currency.
    const ZqJsonValue *id = column.find(u"id"_s);
    const QStringView text = id ? id->stringView() : QStringView();
    return text == "taxNorm"_L1 || text == "netNorm"_L1 || text == "amount"_L1;
}

void writeCell(XlsxWorkbook &workbook, std::uint32_t row, std::uint16_t column, const ZRExportCell &cell)
{
    switch (cell.kind) {
    case ZRExportCell::Kind::amount:
        // Written as a number because SUM passes over cells that hold text.
        workbook.writeNumber(row, column, cell.amount.toDouble(), XlsxWorkbook::Format::number);
        return;
    case ZRExportCell::Kind::date:
        workbook.writeString(row, column, ColumnsConfigExportHelper::standardDateDescription(cell.date));
        return;
    case ZRExportCell::Kind::text:
        workbook.writeString(row, column, cell.text);
        return;
    case ZRExportCell::Kind::none:
        break;
    }
    workbook.writeString(row, column, QString());
}

// Writes one sheet, the one added to the workbook last. It keeps references only, so workbook,
// table and rows must outlive it.
class SheetWriter
{
public:
    SheetWriter(XlsxWorkbook &workbook, const ZRExportTable &table, ZRExportRows &rows)
        : m_workbook(workbook)
        , m_table(table)
        , m_rows(rows)
    {
    }

    void writeHeader()
    {
        m_row = 0;
        for (qsizetype c = 0; c < m_table.titles.size(); ++c)
            m_workbook.writeString(m_row, std::uint16_t(c), m_table.titles[c], XlsxWorkbook::Format::header);
        ++m_row;
    }

    void writeRow(const DocumentSchema &document)
    {
        if (!m_table.hasRows)
            return;
        // The buffer is a member, so one row object serves all documents of the sheet.
        m_rows.read(document, m_values);
        for (std::size_t c = 0; c < m_values.size(); ++c)
            writeCell(m_workbook, m_row, std::uint16_t(c), m_values[c]);
        // Collected while the rows are written, which is why the sums can only be decided after
        // the last document.
        m_currencies.insert(document.zqReadCurrencyCode());
        ++m_row;
    }

    // The sums stand in the row after the last document; widths follow the width factor. A column in the
    // documents' own currencies is summed only while the sheet holds one currency: a sum of euros and
    // pounds is no amount at all.
    void writeSumsAndWidths()
    {
        const bool oneCurrency = m_currencies.size() <= 1;
        // Counts visible columns only. A hidden column is skipped before the increment, so letters
        // and widths line up with titles and cells that leave out the hidden columns as well.
        std::uint16_t c = 0;
        for (const ZqJsonValue &column : m_table.columns) {
            if (zqColumnIsHidden(column))
                continue;
            if (const ZqJsonValue *sum = column.find(u"sum"_s);
                sum && sum->toBool().value_or(false) && (oneCurrency || isInLibraryCurrency(column))) {
                // The row counter starts at 0, formulas count from 1. After three documents m_row
                // is 4: they fill rows 2 to 4 of the sheet, the formula for column C reads
                // =SUM(C2:C4), and it lands one row below, in row 5.
                const QString letter = zqColumnLetter(c);
                m_workbook.writeFormula(m_row,
                                        c,
                                        u"=SUM(%1%2:%1%3)"_s.arg(letter).arg(2).arg(m_row),
                                        XlsxWorkbook::Format::sum);
            }
            const ZqJsonValue *col = column.find(u"col"_s);
            const std::optional<qint64> factor = col ? col->toInt64() : std::nullopt;
            // A factor of 2 gives a width of 24, a missing one 12.
            m_workbook.setColumnWidth(c, double(factor.value_or(1)) * 12);
            ++c;
        }
    }

private:
    XlsxWorkbook &m_workbook;
    const ZRExportTable &m_table;
    ZRExportRows &m_rows;
    ZRExportRows::Row m_values;
    std::uint32_t m_row = 0;
    QSet<QString> m_currencies;
};

} // namespace

void ZRXlsWriter::write(const QList<DocumentSchema> &documents,
                        const ZRExportTable &table,
                        const QString &path,
                        XLSGrouping grouping,
                        const std::function<void(qsizetype done)> &progress,
                        const std::atomic<bool> *cancel)
{
    const QString partial = zqPartialFilePath(path);
    try {
        XlsxWorkbook workbook(partial);
        // One name register for the whole workbook, since names must be unique across its sheets.
        ZRXlsSheetNames names;
        ZRExportRows rows(table);
        qsizetype done = 0;
        for (const SheetGroup &group : groupsOf(documents, grouping)) {
            const QString name = grouping == XLSGrouping::none
                                     ? QString()
                                     : names.take(group.title, zqLocalized(u"Untitled"_s));
            if (!workbook.addSheet(name))
                throw ZRExportError(ZRExportError::Case::xlsWrite, u"sheet refused: "_s + name);
            SheetWriter sheet(workbook, table, rows);
            sheet.writeHeader();
            for (const DocumentSchema &document : group.documents) {
                // Checked before each document, so a cancelled export stops between two rows. The
                // exception passes through the second handler below, which removes the partial
                // file.
                if (cancel && cancel->load())
                    throw ZRExportError(ZRExportError::Case::cancelled, path);
                sheet.writeRow(document);
                if (progress)
                    progress(++done);
            }
            sheet.writeSumsAndWidths();
        }
        // Closed inside the try block, so that an XlsxError raised here is handled like one from a
        // cell.
        workbook.close();
    } catch (const XlsxError &error) {
        zqLogWarning(u"Failed to write XLS file at "_s + path + u": "_s + error.description());
        // The workbook was local to the try block and is already destroyed here, so the file is
        // removed after its writer is gone.
        QFile::remove(partial);
        throw ZRExportError(ZRExportError::Case::xlsWrite, error.description());
    } catch (const ZRExportError &) {
        QFile::remove(partial);
        // Rethrown as it is, so the caller can still tell a cancelled export from a failed one.
        throw;
    }
    // Only after close, so the target path never receives a workbook that is still being written.
    if (!zqPlacePartialFile(partial, path)) {
        zqLogWarning(u"Failed to write XLS file at "_s + path);
        throw ZRExportError(ZRExportError::Case::xlsWrite, path);
    }
}
