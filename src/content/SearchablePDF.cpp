// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SearchablePDF.h"

#include "content/CandidateReadings.h"
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFDocumentManagerGeneric.h"
#include "content/SmartPDFPage.h"
#include "content/SmartPDFPageImages.h"
#include "content/zqVisionOCR.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfError.h"

#include <QBuffer>
#include <QImageReader>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

QString producerName()
{
    const QString name = zqBundleName();
    const QString version = zqBundleVersion();
    return (name.isEmpty() ? u"App"_s : name) + u"/"_s + (version.isEmpty() ? u"0"_s : version);
}

// The image a picture's page shows at full resolution, and the one recognition reads, which is the same
// image unless the picture is finer than recognition needs.
struct PictureImages {
    QImage page;
    QImage recognition;
};

std::optional<PictureImages> pictureImages(const QByteArray &data)
{
    std::optional<QImage> recognition = smartImageFromData(data, smartOCRDpi);
    if (!recognition)
        return std::nullopt;
    if (smartImageSizeOfData(data) == recognition->size())
        return PictureImages{*recognition, *recognition};
    std::optional<QImage> page = smartImageFromData(data);
    if (!page)
        return std::nullopt;
    return PictureImages{*page, *recognition};
}

// Whether the JPEG file names a turn or a mirror of its pixels (EXIF orientation), which a PDF page would
// not apply to it.
bool namesATransformation(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).transformation() != QImageIOHandler::TransformationNone;
}

// The page of a picture. A JPEG of grey or colour samples, decoded at its full size and shown as stored,
// is put on the page as the file stands: no quality is lost and the PDF is no larger than the picture,
// where a lossless encoding of the decoded pixels would double a scan's size and take longer than
// reading its text. Other pictures (PNG, JPEG 2000, CMYK JPEGs, whose inverted samples readers tell apart
// unreliably) are encoded from their pixels.
std::shared_ptr<SmartPDFPage> pictureChosenPage(const QByteArray &data, const QImage &page)
{
    const std::optional<int> components = smartJPEGComponentCount(data);
    const bool asStored = (components == 1 || components == 3)
                          && smartImageSizeOfData(data) == std::optional(page.size())
                          && !namesATransformation(data);
    if (!asStored)
        return SmartPDFPage::fromImage(page);
    try {
        return std::make_shared<SmartPDFPage>(data, smartPointSize(page));
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf page from a JPEG as stored: "_s + error.detail());
        return SmartPDFPage::fromImage(page);
    }
}

bool hasWords(const std::optional<SmartFoundPage> &page)
{
    return page && page->items && !page->items->isEmpty();
}

} // namespace

PageRecognizer defaultPageRecognizer()
{
    return [](const QImage &image,
              std::optional<QSizeF> pointSize,
              const std::function<bool()> &cancelled) -> std::optional<SmartFoundPage> {
        QImage grey;
        std::optional<SmartFoundPage> page = zqVisionOCR::performSync(image, pointSize, cancelled, &grey);
        if (!page)
            return page;
        return CandidateReadings::added(grey, std::move(*page), {}, {}, cancelled);
    };
}

std::optional<SearchablePDF> makeSearchablePDF(const QByteArray &data,
                                               SearchableSource source,
                                               const PageRecognizer &recognize,
                                               const std::function<bool()> &cancelled)
{
    const auto isCancelled = [&] { return cancelled && cancelled(); };
    SearchablePDF result;
    // The page manager holds the working PDF with a record per page, which tells what to read a page from.
    SmartPDFDocumentManagerGeneric manager;
    manager.setPdfProducer(producerName());
    // A picture's one page with the image it is read from.
    std::optional<QImage> pictureRecognition;
    try {
        if (source == SearchableSource::pdf) {
            if (!manager.load(data))
                return std::nullopt;
            result.found = manager.pdfDoc().extractFoundWords(SearchablePDF::maxRecognisedPages);
        } else {
            const std::optional<PictureImages> images = pictureImages(data);
            if (!images)
                return std::nullopt;
            std::shared_ptr<SmartPDFPage> page = pictureChosenPage(data, images->page);
            if (!page)
                return std::nullopt;
            SmartPDFPageMeta meta;
            meta.originalImage = images->page;
            manager.insert(page, 0, meta);
            if (manager.pagesMeta().size() != 1)
                return std::nullopt;
            pictureRecognition = images->recognition;
            result.found.source = u"ocr"_s;
        }
    } catch (const PdfError &error) {
        zqLogWarning(u"#ocr The content could not be made a PDF: "_s + error.description());
        return std::nullopt;
    }
    result.found.text.reset();
    QList<SmartFoundPage> pages;
    SmartPDFDocument &document = manager.pdfDoc();
    const int pageCount = document.pageCount();
    for (int index = 0; index < pageCount && index < SearchablePDF::maxRecognisedPages; ++index) {
        if (isCancelled())
            return std::nullopt;
        const std::shared_ptr<SmartPDFPage> page = document.smartPage(index);
        const std::optional<SmartPDFPageMeta> meta = manager.pageMeta(index);
        if (!page || !meta)
            continue;
        // A scan's page is read as its record shows it, at the resolution recognition wants; a picture as
        // decoded.
        std::optional<QImage> image =
            pictureRecognition ? pictureRecognition
                               : smartOCRImage(meta->originalImage, meta->originalPage.get(), meta->rotation);
        if (!image)
            continue;
        const std::optional<QSizeF> pointSize =
            pictureRecognition ? std::nullopt : std::optional<QSizeF>(smartPointSize(*image));
        const std::optional<SmartFoundPage> found = recognize(*image, pointSize, isCancelled);
        if (!found)
            continue;
        pages.append(*found);
        if (!hasWords(found))
            continue;
        page->setTextRotation(page->rotation());
        page->setFoundPage(found);
        ++result.recognisedPages;
    }
    if (isCancelled())
        return std::nullopt;
    result.found.pages = pages;
    const std::optional<QByteArray> bytes = manager.pdfData();
    if (!bytes) {
        zqLogWarning(u"#ocr The searchable PDF could not be written"_s);
        return std::nullopt;
    }
    result.data = *bytes;
    // Read back from the written bytes: the text the list's search and a reader find.
    result.text = SmartPDFDocument::textOfData(result.data).value_or(QString());
    return result;
}
