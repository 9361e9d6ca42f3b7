// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRPdfExport.h"

#include "export/ZRDocumentTemplateRecord.h"
#include "export/ZRExportError.h"
#include "export/ZRExportFiles.h"
#include "export/ZRToken.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "platform/pdf/PdfComposer.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>

#include <memory>

using namespace Qt::StringLiterals;

// Builds the PDF files of an export in two ways: one path appends the pages of finished PDFs to
// the first readable one, the other redraws each document's pages through a PdfComposer with
// optional corner texts. Both skip input that does not parse, and both pad odd page counts for
// duplex. The result is composed in memory and handed to zqWriteNewFile in one go; a PdfError or a
// failed write ends in a logged reason and a thrown ZRExportError.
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
        // Read before the move below, which leaves item null for the first readable PDF.
        const int pages = item->pageCount();
        if (!joined) {
            // The first readable PDF becomes the joined document itself; later ones are copied
            // into it page by page, each inserted at the current end.
            joined = std::move(item);
        } else {
            for (int i = 0; i < pages; ++i)
                joined->insertPage(item->page(i), joined->pageCount());
        }
        // With 3 pages a blank becomes page 4, so the next item starts on page 5, a front side.
        // The last item is padded too.
        if (duplex && pages % 2 == 1)
            joined->insertPage(std::make_shared<PdfPage>(), joined->pageCount());
    }
    // This text stands when no item could be read; a failed write or a PdfError replaces it.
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
        // Empty bytes mean that there is no placeholder: exportPlaceholderPDF turns them into an
        // error, while pdfForPositions leaves the document out.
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

namespace
{

// Resolves the corner templates against one document. The result is the same for all its pages, so
// the caller asks once per document.
QList<PdfComposedText> cornerTexts(const DocumentSchema &document,
                                   const ZRPdfCornerTemplates &corners,
                                   const QRectF &content)
{
    const ZRDocumentTemplateRecord record(document);
    const QRectF top = ZRPdfExport::topCornerBox(content);
    const QRectF bottom = ZRPdfExport::bottomCornerBox(content);

    const struct {
        // A reference into corners, which outlives this local table.
        const QVariantList &templ;
        QRectF box;
        bool right;
    } placed[] = {
        {corners.topLeft, top, false},
        {corners.topRight, top, true},
        {corners.bottomLeft, bottom, false},
        {corners.bottomRight, bottom, true},
    };

    QList<PdfComposedText> texts;
    for (const auto &corner : placed) {
        if (corner.templ.isEmpty())
            continue;
        // A template that yields no text for this document leaves its corner empty, and the others
        // are still drawn.
        if (const std::optional<QString> text = ZRToken::stringForObject(record, corner.templ))
            texts.append({*text, corner.box, corner.right, 10});
    }
    return texts;
}

} // namespace

QSizeF ZRPdfExport::localePageSize()
{
    switch (QLocale().territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::Philippines:
    case QLocale::PuertoRico:
        return QPageSize(QPageSize::Letter).sizePoints();
    // A locale without a territory of its own in the list above, or with none set, gets A4.
    default:
        return QPageSize(QPageSize::A4).sizePoints();
    }
}

QRectF ZRPdfExport::contentRect(QSizeF pageSize)
{
    // On a page 595 points wide the width is 595 - 85.05 = 509.95, so the right edge lies at
    // 566.65 and leaves 28.35. On a height of 842 the area runs from 42.525 to 799.475, the same
    // margin at both ends.
    return QRectF(56.7, 42.525, pageSize.width() - 113.4 + 28.35, pageSize.height() - 85.05);
}

QRectF ZRPdfExport::topCornerBox(const QRectF &content)
{
    // The y axis points up, so y plus height is the upper edge of the content: with that edge at
    // 799.475 the box reaches up to 819.475, inside the top margin.
    return QRectF(content.x(), content.y() + content.height(), content.width(), 20);
}

QRectF ZRPdfExport::bottomCornerBox(const QRectF &content)
{
    // With the content starting at 42.525 the box spans 18.525 to 38.525, which leaves a gap of 4
    // points below the content.
    return QRectF(content.x(), content.y() - 24, content.width(), 20);
}

void ZRPdfExport::pdfForPositions(const QList<DocumentSchema> &documents,
                                  bool duplex,
                                  bool numbers,
                                  bool createPlaceholder,
                                  const QString &path,
                                  const ZRPdfCornerTemplates &corners,
                                  QSizeF pageSize,
                                  const std::atomic<bool> *cancel)
{
    // Without numbers the content area is the whole page, and neither a frame nor texts are passed
    // on.
    const QRectF content = numbers ? contentRect(pageSize) : QRectF(QPointF(0, 0), pageSize);
    QString reason;
    try {
        PdfComposer composer;
        for (const DocumentSchema &document : documents) {
            if (cancel && cancel->load())
                throw ZRExportError(ZRExportError::Case::cancelled, {});
            std::optional<QByteArray> data = document.zqAssetData();
            // The placeholder replaces only absent data; data that is present but empty is skipped
            // below.
            if (!data && createPlaceholder)
                data = placeholderData();
            if (!data || data->isEmpty())
                continue;
            std::unique_ptr<PdfDocument> source;
            try {
                source = std::make_unique<PdfDocument>(*data);
            } catch (const PdfError &error) {
                zqLogWarning(u"#export a document's PDF is left out: "_s + error.description());
                // One unreadable PDF costs only its own document; a PdfError from the drawing
                // further down ends the whole file.
                continue;
            }
            const int pages = source->pageCount();
            const QList<PdfComposedText> texts =
                numbers ? cornerTexts(document, corners, content) : QList<PdfComposedText>();
            for (int i = 0; i < pages; ++i)
                composer.addPage(source.get(),
                                 i,
                                 pageSize,
                                 content,
                                 numbers ? std::optional(content) : std::nullopt,
                                 texts);
            // The blank depends on this document's own page count, so 5 pages become 6 and the
            // next document begins on an odd page.
            if (duplex && pages % 2 == 1)
                composer.addBlankPage(pageSize);
        }
        // Nothing reaches the path before this point, so a cancel in the loop leaves no partial
        // file.
        if (zqWriteNewFile(path, composer.data(u"Dorvane"_s, u"Dorvane"_s), &reason))
            return;
    } catch (const PdfError &error) {
        reason = error.description();
    }
    zqLogWarning(u"Failed to create PDF context: "_s + reason);
    throw ZRExportError(ZRExportError::Case::pdfWrite, reason);
}
