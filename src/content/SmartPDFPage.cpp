// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFPage.h"

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPageError.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfError.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Copies a page through its own bytes and rasterises it for a pixel size, a resolution or a box to
// fit into. renderImage() turns dpi into pixels and hands over to renderBitmap(), which checks the
// sides before calling render(); thumbnail72DPI() calls render() itself. Those first two log a
// PdfError and throw a SmartPDFPageError instead, while clone() and thumbnail72DPI() log it and
// return a fallback.
SmartPDFPage::SmartPDFPage() = default;

std::unique_ptr<SmartPDFDocument> SmartPDFPage::singlePageDocument()
{
    auto document = std::make_unique<SmartPDFDocument>();
    document->insertPage(shared_from_this(), 0);
    return document;
}

std::shared_ptr<SmartPDFPage> SmartPDFPage::clone()
{
    std::shared_ptr<SmartPDFPage> copy;
    try {
        // Written out and read back, so that the copy shares nothing with this page and its document
        // keeps this very page object.
        const auto document = SmartPDFDocument::fromData(singlePageData());
        if (document)
            copy = document->smartPage(0);
    } catch (const PdfError &error) {
        zqLogDebug(QStringLiteral("#pdf clone: %1").arg(error.detail()));
    }
    // Reached without a copy after a PdfError and also when the document or its page came back
    // null. The fallback is this same object, so setters called on the result then change the
    // original.
    if (!copy) {
        zqLogDebug(QStringLiteral("Problems cloning page"));
        return shared_from_this();
    }
    // The setters for text, rotation and found page each redraw the layers, so the last call draws
    // them from the full set.
    copy->setWatermarkText(m_watermarkText);
    copy->setWatermarkForegroundColor(m_watermarkForegroundColor);
    copy->setWatermarkBackgroundColor(m_watermarkBackgroundColor);
    copy->setTextRotation(m_textRotation);
    copy->setFoundPage(m_foundPage);
    return copy;
}

QSizeF SmartPDFPage::rotatedPageSize() const
{
    const QSizeF size = mediaBox().size();
    // Holds for negative turns too: -90 % 180 is -90, not 0, so a 600 x 800 page becomes 800 x
    // 600.
    return rotation() % 180 == 0 ? size : size.transposed();
}

QImage SmartPDFPage::makeBitmap(double pixelsWide, double pixelsHigh)
{
    const double limit = double(PdfPage::maxRasterPixels);
    // Compared as doubles before the casts, since converting a value outside an integer's range is
    // undefined. The negated form also turns away NaN, for which every comparison is false.
    if (!(pixelsWide >= 1 && pixelsHigh >= 1 && pixelsWide <= limit && pixelsHigh <= limit))
        throw SmartPDFPageError(SmartPDFPageError::Case::cannotCreateBitmap);
    const qint64 width = qint64(pixelsWide);
    const qint64 height = qint64(pixelsHigh);
    if (width * height > PdfPage::maxRasterPixels)
        throw SmartPDFPageError(SmartPDFPageError::Case::cannotCreateBitmap);
    QImage bitmap(int(width), int(height), QImage::Format_RGBA8888);
    if (bitmap.isNull())
        throw SmartPDFPageError(SmartPDFPageError::Case::cannotCreateBitmap);
    bitmap.fill(Qt::white);
    return bitmap;
}

QImage SmartPDFPage::renderBitmap(double pixelsWide,
                                  double pixelsHigh,
                                  Annotations annotations,
                                  Overlay overlay) const
{
    const double limit = double(PdfPage::maxRasterPixels);
    if (!(pixelsWide >= 1 && pixelsHigh >= 1 && pixelsWide <= limit && pixelsHigh <= limit))
        throw SmartPDFPageError(SmartPDFPageError::Case::cannotCreateBitmap);
    try {
        return render(QSize(int(pixelsWide), int(pixelsHigh)), annotations, overlay);
    } catch (const PdfError &error) {
        zqLogWarning(QStringLiteral("#pdf renderBitmap: %1").arg(error.detail()));
        // Only the sides are checked above, not the area; a tooLarge from render() is reported
        // with the same case as a bad side.
        if (error.errorCase() == PdfError::Case::tooLarge)
            throw SmartPDFPageError(SmartPDFPageError::Case::cannotCreateBitmap);
        throw SmartPDFPageError(SmartPDFPageError::Case::cannotGetPageAndContext);
    }
}

QImage SmartPDFPage::renderImage(int dpi, Annotations annotations) const
{
    QSizeF size;
    try {
        size = rotatedPageSize();
    } catch (const PdfError &error) {
        zqLogWarning(QStringLiteral("#pdf renderImage: %1").arg(error.detail()));
        throw SmartPDFPageError(SmartPDFPageError::Case::cannotGetPageAndContext);
    }
    // A point is 1/72 inch: 595 x 842 points at 300 dpi become 2479 x 3508 pixels after
    // truncation. A dpi of 0 or less gives a size that renderBitmap() refuses.
    const double scale = dpi / 72.0;
    QImage image = renderBitmap(size.width() * scale, size.height() * scale, annotations);
    // The point size is the page size, so the image's resolution is the one asked for.
    image.setDevicePixelRatio(scale);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

QImage SmartPDFPage::thumbnail72DPI(QSizeF size) const
{
    const QSize pixels(std::max(1, int(std::clamp(size.width(), 1.0, 16384.0))),
                       std::max(1, int(std::clamp(size.height(), 1.0, 16384.0))));
    QImage thumbnail(pixels, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    try {
        const QSizeF page = rotatedPageSize();
        // The smaller ratio lets both sides fit: a 400 x 800 page in 100 x 100 pixels gives
        // min(0.25, 0.125), so it is drawn at 50 x 100 and starts 25 pixels from the left.
        const double scale = std::min(pixels.width() / page.width(), pixels.height() / page.height());
        // A page with both sides zero gives infinity here and leaves the thumbnail transparent.
        if (!std::isfinite(scale) || scale <= 0)
            return thumbnail;
        const QSize fitted(std::max(1, int(page.width() * scale)), std::max(1, int(page.height() * scale)));
        const QImage drawn = render(fitted);
        QPainter painter(&thumbnail);
        painter.drawImage(
            QPoint((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2),
            drawn);
    } catch (const PdfError &error) {
        zqLogWarning(QStringLiteral("#pdf thumbnail72DPI: %1").arg(error.detail()));
    }
    return thumbnail;
}
