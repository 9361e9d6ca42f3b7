// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportOutput.h"

#include "export/ZRExport.h"
#include "export/ZRPdfExport.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "print/QPPrintDocument.h"
#include "print/ZRPrintError.h"
#include "print/ZRPrintTempFolder.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace
{

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ZRPrintError(ZRPrintError::Case::unreadable);
    return file.readAll();
}

} // namespace

QList<QByteArray> ZRReportOutput::attachments(const QList<DocumentSchema> &documents,
                                              bool formatted,
                                              const ZRExport *exporter,
                                              const ZRPrintTempFolder &folder)
{
    QList<QByteArray> items;
    if (formatted) {
        const QString path = folder.newPdfPath();
        try {
            if (exporter && exporter->pdfForPositions(documents, false, true, true, path))
                items.append(readFile(path));
        } catch (const std::exception &error) {
            zqLogWarning(u"#print the formatted documents are left out of the report: "_s
                         + zqDescribe(error));
        }
        QFile::remove(path);
        return items;
    }
    for (const DocumentSchema &document : documents) {
        if (std::optional<QByteArray> data = document.zqAssetData(); data && !data->isEmpty())
            items.append(*data);
    }
    return items;
}

void ZRReportOutput::write(const QPPrintDocument &document,
                           const QString &path,
                           const QList<QByteArray> &attachments,
                           const ZRPrintTempFolder &folder)
{
    if (attachments.isEmpty()) {
        document.writePdf(path);
        return;
    }
    const QString reportPath = folder.newPdfPath();
    document.writePdf(reportPath);
    QList<QByteArray> parts{readFile(reportPath)};
    QFile::remove(reportPath);
    parts.append(attachments);
    ZRPdfExport::writeJoinedPDF(path, parts, false);
}
