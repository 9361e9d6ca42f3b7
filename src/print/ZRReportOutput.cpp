// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportOutput.h"

#include "export/ZRPdfExport.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "print/QPPrintDocument.h"
#include "print/ZRPrintError.h"
#include "print/ZRPrintTempFolder.h"

#include <QFile>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace
{

// Writes the report's PDF and gathers the PDFs that go behind it. formattedAttachment() and
// storedAttachments() turn documents into bytes, and write() needs only such bytes, no documents.
// Intermediate files lie in the caller's ZRPrintTempFolder, are read whole into memory and removed
// right after, so that folder must outlive each call.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ZRPrintError(ZRPrintError::Case::unreadable);
    return file.readAll();
}

} // namespace

QByteArray ZRReportOutput::formattedAttachment(const QList<DocumentSchema> &documents,
                                               const ZRPdfCornerTemplates &corners,
                                               const ZRPrintTempFolder &folder,
                                               const std::atomic<bool> *cancel)
{
    const QString path = folder.newPdfPath();
    // Set before the export, so that a partly written file goes too when the export throws; on
    // success it runs after the bytes are read.
    const auto removeFile = qScopeGuard([&path] { QFile::remove(path); });
    ZRPdfExport::pdfForPositions(documents,
                                 false,
                                 true,
                                 true,
                                 path,
                                 corners,
                                 ZRPdfExport::localePageSize(),
                                 cancel);
    return readFile(path);
}

ZRReportOutput::Attachments ZRReportOutput::storedAttachments(const QList<DocumentSchema> &documents,
                                                              const std::atomic<bool> *cancel,
                                                              const Progress &progress)
{
    Attachments attachments;
    qsizetype done = 0;
    for (const DocumentSchema &document : documents) {
        // A cancelled run returns what it has so far without an error, so the caller has to look
        // at the flag to tell it from a complete one.
        if (cancel && cancel->load())
            break;
        if (!document.asset().isEmpty()) {
            // Empty data counts as missing, like unreadable data. Of three documents, one
            // readable, one unreadable and one without a file, the result is one item and missing
            // = 1.
            if (std::optional<QByteArray> data = document.zqAssetData(); data && !data->isEmpty())
                attachments.items.append(*data);
            else
                ++attachments.missing;
        }
        // Documents that add nothing are counted too, so done reaches the total unless the run is
        // cancelled.
        if (progress)
            progress(++done, documents.size());
    }
    if (attachments.missing > 0)
        zqLogWarning(u"#print %1 attached document(s) could not be read"_s.arg(attachments.missing));
    return attachments;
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
    // The report has to be the first part, as the attachments belong behind it. If reading it
    // throws, its file stays until the folder's destructor removes it.
    QList<QByteArray> parts{readFile(reportPath)};
    QFile::remove(reportPath);
    parts.append(attachments);
    ZRPdfExport::writeJoinedPDF(path, parts, false);
}
