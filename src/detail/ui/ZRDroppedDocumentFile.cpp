// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRDroppedDocumentFile.h"

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "detail/ui/ZRPDFWriteBack.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfError.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// Turns a dropped PDF or picture into PDF bytes and queues them as the file of the document with
// the given uid. zrReadDroppedFile tries the local files in turn through pdfOfFile, and
// zrTakeDroppedFile hands the first usable one to the write-back. A file that cannot be used gives
// no value rather than an error.
std::optional<QByteArray> pdfOfFile(const QString &path)
{
    // The name alone decides: "Scan.PDF" is read as a PDF, while a file with another suffix goes
    // to the image reader.
    if (QFileInfo(path).suffix().toLower() == u"pdf"_s) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        // Only a PDF that opens becomes a document's file.
        if (!SmartPDFDocument::fromData(bytes))
            return std::nullopt;
        return bytes;
    }
    QImageReader reader(path);
    // Applies the orientation stored in the picture, so a photo taken sideways stands upright on
    // the page.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const std::shared_ptr<SmartPDFPage> page = SmartPDFPage::fromImage(image);
    if (!page)
        return std::nullopt;
    // Caught here so that one failing picture does not end the search through the other dropped
    // files.
    try {
        return page->singlePageData();
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf A dropped picture could not be made a PDF: "_s + error.caseName());
        return std::nullopt;
    }
}

} // namespace

std::optional<ZRDroppedFile> zrReadDroppedFile(const QMimeData &data)
{
    if (!data.hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data.urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // For notes.txt followed by invoice.march.pdf, the first yields nothing and the second is
        // taken under the name "invoice.march"; files after it are ignored.
        if (std::optional<QByteArray> pdf = pdfOfFile(path))
            return ZRDroppedFile{*pdf, QFileInfo(path).completeBaseName()};
    }
    return std::nullopt;
}

bool zrTakeDroppedFile(const QMimeData &data,
                       const std::shared_ptr<ZRDorvaneLibrary> &library,
                       const QString &uid,
                       QObject *context)
{
    const std::optional<ZRDroppedFile> file = zrReadDroppedFile(data);
    if (!file) {
        zqLogInfo(u"#import The drop carries no PDF or picture file to take as the document's file"_s);
        return false;
    }
    // The returned value comes from queueing; how the storing ended arrives later in the callback,
    // which tells the user only of a failure.
    return zrQueueAssetWriteBack(library, uid, file->pdf, file->name, context, [](ZRWriteBackResult result) {
        if (result == ZRWriteBackResult::failed)
            zrTellWriteBackFailed(u"pdfDrop.storeFailedTitle"_s, u"pdfDrop.storeFailedMessage"_s);
    });
}
