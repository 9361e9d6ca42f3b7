// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRCsvWriter.h"

#include "export/ZRExportCellText.h"
#include "export/ZRExportError.h"
#include "export/ZRExportRows.h"
#include "export/ZRExportTable.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqStartWriteback.h"
#include "model/DocumentSchema.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace
{

// The bytes written at once: rows gather in memory up to this size, so that the file sees few writes.
constexpr qsizetype flushSize = 1 << 20;

// The cell between quotes, as UTF-8, with each quote doubled. ASCII goes byte by byte, written through
// a pointer into room for the worst case; the rest of a cell from its first other character is encoded
// as a whole (a quote is one byte in UTF-8 too).
void appendQuoted(QByteArray &bytes, QStringView cell)
{
    const char16_t *chars = cell.utf16();
    const qsizetype size = cell.size();
    const qsizetype start = bytes.size();
    bytes.resize(start + 2 * size + 2);
    char *out = bytes.data() + start;
    *out++ = '"';
    qsizetype i = 0;
    for (; i < size && chars[i] < 0x80; ++i) {
        if (chars[i] == u'"')
            *out++ = '"';
        *out++ = char(chars[i]);
    }
    if (i == size) {
        *out++ = '"';
        bytes.resize(out - bytes.constData());
        return;
    }
    bytes.resize(out - bytes.constData());
    for (const char c : cell.mid(i).toUtf8()) {
        if (c == '"')
            bytes += '"';
        bytes += c;
    }
    bytes += '"';
}

void appendRow(QByteArray &bytes,
               const ZRExportRows::Row &cells,
               const ZRDecimalTransformer::NumberSymbols &numbers)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            bytes += ';';
        const ZRExportCell &cell = cells[i];
        switch (cell.kind) {
        case ZRExportCell::Kind::amount: {
            // Amounts are numbers: their minus sign must stay as it is. Their text is made on the stack.
            ZRDecimalTransformer::NumberText amount;
            zqAppendExportAmountText(amount, cell.amount, numbers);
            appendQuoted(bytes, QStringView(amount.constData(), amount.size()));
            break;
        }
        case ZRExportCell::Kind::text:
            appendQuoted(bytes, zqFormulaGuarded(cell.text));
            break;
        case ZRExportCell::Kind::date:
            appendQuoted(bytes, zqFormulaGuarded(zqExportCellText(cell.date, numbers)));
            break;
        case ZRExportCell::Kind::none:
            appendQuoted(bytes, QStringView());
            break;
        }
    }
    bytes += '\n';
}

// Each part goes to the disk as soon as it is written, while the next rows are read: the commit's sync,
// which a finished export must have, then waits for the last part alone.
void writeOrThrow(QSaveFile &file, const QByteArray &bytes)
{
    const qint64 offset = file.pos();
    if (file.write(bytes) != bytes.size())
        throw ZRExportError(ZRExportError::Case::csvWrite, file.fileName() + u": "_s + file.errorString());
    zqStartWriteback(file, offset, bytes.size());
}

} // namespace

QByteArray ZRCsvWriter::line(const QStringList &cells)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            bytes += ';';
        appendQuoted(bytes, zqFormulaGuarded(cells[i]));
    }
    bytes += '\n';
    return bytes;
}

void ZRCsvWriter::write(const QList<DocumentSchema> &documents,
                        const ZRExportTable &table,
                        const QString &path,
                        const std::function<void(qsizetype done)> &progress,
                        const std::atomic<bool> *cancel)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        zqLogUserWarn(u"Export: Failed to write CSV file: "_s + file.errorString());
        throw ZRExportError(ZRExportError::Case::csvWrite, path + u": "_s + file.errorString());
    }
    try {
        QByteArray bytes = QByteArray("\xEF\xBB\xBF", 3) + line(table.titles);
        bytes.reserve(flushSize + flushSize / 4);
        ZRExportRows rows(table);
        const ZRDecimalTransformer::NumberSymbols numbers =
            ZRDecimalTransformer::NumberSymbols::of(QLocale());
        ZRExportRows::Row row;
        qsizetype done = 0;
        for (qsizetype i = 0; i < documents.size(); ++i) {
            const DocumentSchema &document = documents[i];
            if (cancel && cancel->load())
                throw ZRExportError(ZRExportError::Case::cancelled, path);
            if (table.hasRows) {
                ZRExportRows::prefetchAhead(documents, i);
                rows.read(document, row);
                appendRow(bytes, row, numbers);
            }
            if (bytes.size() >= flushSize) {
                writeOrThrow(file, bytes);
                bytes.resize(0);
            }
            if (progress)
                progress(++done);
        }
        writeOrThrow(file, bytes);
        if (!file.commit())
            throw ZRExportError(ZRExportError::Case::csvWrite, path + u": "_s + file.errorString());
    } catch (const ZRExportError &error) {
        file.cancelWriting();
        if (error.errorCase() != ZRExportError::Case::cancelled)
            zqLogUserWarn(u"Export: Failed to write CSV file: "_s + error.detail());
        throw;
    }
}
