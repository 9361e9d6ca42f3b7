// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRCsvWriter.h"

#include "export/ZRExportCellText.h"
#include "export/ZRExportError.h"
#include "export/ZRExportTable.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace
{

void appendQuoted(QString &line, const QString &cell)
{
    line += u'"';
    for (const QChar c : cell) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}

void writeOrThrow(QSaveFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        throw ZRExportError(ZRExportError::Case::csvWrite, file.fileName() + u": "_s + file.errorString());
}

} // namespace

QByteArray ZRCsvWriter::line(const QStringList &cells)
{
    QString text;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += u';';
        appendQuoted(text, zqFormulaGuarded(cells[i]));
    }
    text += u'\n';
    return text.toUtf8();
}

QByteArray ZRCsvWriter::rowLine(const QVariantList &values)
{
    QString text;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += u';';
        const QVariant &value = values[i];
        const QString cell = zqExportCellText(value);
        // Amounts are numbers: their minus sign must stay as it is.
        appendQuoted(text,
                     value.metaType() == QMetaType::fromType<Decimal>() ? cell : zqFormulaGuarded(cell));
    }
    text += u'\n';
    return text.toUtf8();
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
        writeOrThrow(file, QByteArray("\xEF\xBB\xBF", 3) + line(table.titles));
        qsizetype done = 0;
        for (const DocumentSchema &document : documents) {
            if (cancel && cancel->load())
                throw ZRExportError(ZRExportError::Case::cancelled, path);
            if (table.hasRows)
                writeOrThrow(file, rowLine(table.rowValues(document)));
            if (progress)
                progress(++done);
        }
        if (!file.commit())
            throw ZRExportError(ZRExportError::Case::csvWrite, path + u": "_s + file.errorString());
    } catch (const ZRExportError &error) {
        file.cancelWriting();
        if (error.errorCase() != ZRExportError::Case::cancelled)
            zqLogUserWarn(u"Export: Failed to write CSV file: "_s + error.detail());
        throw;
    }
}
