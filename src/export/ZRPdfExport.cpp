// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRPdfExport.h"

#include "export/ZRExportError.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;

bool zqWriteNewFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo target(path);
    const QString partial =
        target.dir().filePath(u"."_s + target.fileName() + u"."_s
                              + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".part"_s);
    QFile file(partial);
    if (!file.open(QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = path + u": "_s + file.errorString();
        file.remove();
        return false;
    }
    file.close();
    // rename() refuses an existing target, so a file that appeared meanwhile is never replaced.
    if (!QFile::rename(partial, path)) {
        if (error)
            *error = path + u": the file exists or cannot be renamed"_s;
        QFile::remove(partial);
        return false;
    }
    return true;
}

void ZRPdfExport::writeJoinedPDF(const QString &path, const QList<QByteArray> &dataItems, bool duplex)
{
    std::unique_ptr<PdfDocument> joined;
    for (const QByteArray &data : dataItems) {
        std::unique_ptr<PdfDocument> item;
        try {
            item = std::make_unique<PdfDocument>(data);
        } catch (const PdfError &error) {
            zqLogWarning(u"#export a PDF of the combined file is skipped: "_s + error.description());
            continue;
        }
        const int pages = item->pageCount();
        if (!joined) {
            joined = std::move(item);
        } else {
            for (int i = 0; i < pages; ++i)
                joined->insertPage(item->page(i), joined->pageCount());
        }
        if (duplex && pages % 2 == 1)
            joined->insertPage(std::make_shared<PdfPage>(), joined->pageCount());
    }
    QString reason = u"no readable PDF"_s;
    try {
        if (joined) {
            joined->setCreator(u"Dorvane"_s);
            if (zqWriteNewFile(path, joined->dataRepresentation(), &reason))
                return;
        }
    } catch (const PdfError &error) {
        reason = error.description();
    }
    zqLogWarning(u"Failed to write combined PDF to "_s + path + u": "_s + reason);
    throw ZRExportError(ZRExportError::Case::pdfWrite, reason);
}

QByteArray ZRPdfExport::placeholderData()
{
    QFile file(u":/dk/export/Blank.pdf"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        zqLogWarning(u"Blank.pdf template not found in bundle"_s);
        return {};
    }
    return file.readAll();
}

void ZRPdfExport::exportPlaceholderPDF(const QString &path)
{
    const QByteArray data = placeholderData();
    QString reason = u"no placeholder"_s;
    if (!data.isEmpty() && zqWriteNewFile(path, data, &reason))
        return;
    zqLogWarning(u"Failed to copy placeholder PDF: "_s + reason);
    throw ZRExportError(ZRExportError::Case::pdfWrite, reason);
}
