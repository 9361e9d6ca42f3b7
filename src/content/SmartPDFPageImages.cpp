// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFPageImages.h"

#include "content/SmartImageExtensions.h"
#include "content/SmartPDFPage.h"
#include "content/SmartPDFPageError.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfError.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// Makes the images that text recognition and compression work on. For recognition, smartOCRImage()
// prefers the original picture and otherwise goes through ocrPageImage(), which settles the
// resolution, to smartPageImage(). For compression, optimizeImage() renders the page, brings the
// image down with smartImageTransform() if needed, encodes it as PNG and JPEG and keeps the
// smaller data. Pixel count and point size are handled apart: resampling changes the first and
// puts the second back. Rendering errors caught on the way are logged and become an empty
// optional.
QString dpiText(double dpi)
{
    return QString::number(dpi, 'f', 1);
}

} // namespace

QString smartText(SmartImageMetaMode mode)
{
    // In the order of the cases.
    static constexpr const char *names[] = {"undefined", "png", "jpg", "jpg2000", "tiff"};
    // The enum value is the index, so a case added to SmartImageMetaMode needs its name at the
    // same place; without it the access would run past the array.
    return QString::fromLatin1(names[int(mode)]);
}

QImage smartImageTransform(const QImage &image, int dpi)
{
    const QSizeF points = smartPointSize(image);
    // The point size is the basis, not the present pixel count: 612 x 792 points at 144 dpi give
    // 1224 x 1584 pixels.
    const double width = points.width() * dpi / 72.0;
    const double height = points.height() * dpi / 72.0;
    // Written as a negation so that NaN fails as well, and tested on the doubles before they are
    // cut to int.
    if (image.isNull() || !(width >= 1 && height >= 1) || width * height > double(PdfPage::maxRasterPixels)) {
        zqLogInfo(u"Error getting the image"_s);
        return image;
    }
    QImage target(int(width), int(height), QImage::Format_RGB32);
    if (target.isNull()) {
        zqLogInfo(u"Error getting the image"_s);
        return image;
    }
    // A new QImage has uninitialized pixels, and transparent parts of the source need a ground to
    // lie on.
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QImage source = image;
    source.setDevicePixelRatio(1);
    // The rectangle keeps the uncut size: a width of 595.5 is drawn over all 595 columns, with the
    // last half pixel falling outside.
    painter.drawImage(QRectF(0, 0, width, height), source);
    painter.end();
    // Only labels the pixels with the source's color space; setColorSpace() does not convert them.
    target.setColorSpace(image.colorSpace());
    return smartImageWithPointSize(target, points);
}

QImage imageToSize(const QImage &image, QSizeF size)
{
    if (image.isNull()) {
        zqLogWarning(u"No representation found"_s);
        return image;
    }
    return smartImageWithPointSize(image, size);
}

std::optional<QImage> smartPageImage(const SmartPDFPage &page, int dpi)
{
    try {
        return page.renderImage(dpi, PdfPage::Annotations::hidden);
    } catch (const SmartPDFPageError &error) {
        zqLogWarning(u"Failed to render page image: "_s + error.message());
        return std::nullopt;
    }
}

std::optional<QImage> ocrPageImage(const SmartPDFPage &page)
{
    // The page at its own aspect, not padded to a square: padding only adds paper the recognizer must
    // search, and pushes long pages past the raster limit.
    int dpi = smartOCRDpi;
    try {
        const QSizeF size = page.rotatedPageSize();
        const double pixels = size.width() * size.height() * (smartOCRDpi / 72.0) * (smartOCRDpi / 72.0);
        const double most = double(std::min(PdfPage::maxRasterPixels, smartOCRMaxPixels));
        // Pixels grow with the square of the resolution, hence the root. A page of 2000 x 2000
        // points has about 69.4 million pixels at 300 dpi; against a limit of 17,403,188 the
        // factor is about 0.5006, which gives 150 dpi. Rounding down keeps the result under the
        // limit.
        if (pixels > most)
            dpi = int(std::floor(smartOCRDpi * std::sqrt(most / pixels)));
    } catch (const PdfError &error) {
        zqLogWarning(u"Failed to render page image: "_s + error.detail());
        return std::nullopt;
    }
    // For an enormous page the rounding can end at 0, which is no resolution to render at.
    return smartPageImage(page, std::max(dpi, 1));
}

std::optional<QImage> smartOCRImage(const std::optional<QImage> &originalImage,
                                    SmartPDFPage *originalPage,
                                    int rotation)
{
    // The picture wins even when there is an original page too; the page is then not touched.
    if (originalImage) {
        zqLogDebug(u"Use original image with dpi="_s + dpiText(smartDPI(*originalImage)));
        return smartImageWithRotation(*originalImage, rotation);
    }
    if (originalPage) {
        zqLogDebug(u"Use original page"_s);
        try {
            const int before = originalPage->rotation();
            originalPage->setRotation(before + rotation);
            std::optional<QImage> image = ocrPageImage(*originalPage);
            originalPage->setRotation(before);
            return image;
        } catch (const PdfError &error) {
            zqLogWarning(u"Failed to render page image: "_s + error.detail());
            return std::nullopt;
        }
    }
    zqLogWarning(u"No matching original found"_s);
    return std::nullopt;
}

std::optional<SmartImageMeta> optimizeImage(const SmartPDFPage &page, const SmartPDFSqueezeMode &squeeze)
{
    QImage rendered;
    try {
        rendered = page.renderImage(squeeze.dpi(), PdfPage::Annotations::hidden);
    } catch (const SmartPDFPageError &error) {
        zqLogWarning(u"Error "_s + error.message());
        return std::nullopt;
    }
    return optimizeImage(rendered, &squeeze);
}

SmartImageMeta optimizeImage(const QImage &image, const SmartPDFSqueezeMode *squeeze, std::optional<QSizeF>)
{
    SmartImageMeta result{image, SmartImageMeta::notEncoded, SmartImageMetaMode::undefined};
    if (squeeze) {
        const double dpi = smartDPI(image);
        zqLogInfo(u"DPI "_s + dpiText(dpi) + u" > "_s + QString::number(squeeze->dpi()));
        const QImage working = dpi > squeeze->dpi() ? smartImageTransform(image, squeeze->dpi()) : image;
        const auto png = smartDataForPNG(working);
        // The preset holds quality as a percentage, and the encoder is given a fraction: 25
        // becomes 0.25.
        const auto jpg = smartDataForJPG(working, squeeze->quality() / 100.0);
        result.image = working;
        // Both encodings have to succeed. Otherwise the result is the working image with count
        // notEncoded and mode undefined.
        if (png && jpg) {
            QByteArray chosen;
            for (const auto &[mode, data] :
                 {std::pair(SmartImageMetaMode::png, *png), std::pair(SmartImageMetaMode::jpg, *jpg)}) {
                zqLogDebug(u"Size "_s + smartText(mode) + u" = "_s + QString::number(data.size()));
                // The count starts at the largest qint64, so PNG is taken first and JPEG replaces
                // it only when strictly smaller; at equal size PNG stays.
                if (data.size() < result.count) {
                    result.count = data.size();
                    result.mode = mode;
                    chosen = data;
                }
            }
            const auto decoded = smartImageFromData(chosen);
            // The decoded picture shows what the compression did to it. It gets the point size of
            // the working image back, so that the page does not change its dimensions.
            if (decoded)
                result.image = imageToSize(*decoded, smartPointSize(working));
        }
    }
    zqLogDebug(u"Result SmartImageMeta(count: "_s + QString::number(result.count) + u", mode: "_s
               + smartText(result.mode) + u')');
    return result;
}
