// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartPDFSqueezeMode.h"

#include <QImage>
#include <QSizeF>

#include <limits>
#include <optional>

class SmartPDFPage;

// The encoding of the data an image was decoded from.
enum class SmartImageMetaMode { undefined, png, jpg, jpg2000, tiff };

QString smartText(SmartImageMetaMode mode);

// An image with the byte count and encoding of the data it was decoded from.
struct SmartImageMeta {
    static constexpr qint64 notEncoded = std::numeric_limits<qint64>::max();

    QImage image;
    qint64 count = notEncoded;
    SmartImageMetaMode mode = SmartImageMetaMode::undefined;
};

// The images around a working PDF: what text recognition reads for a page, a page rendered at a
// resolution, and the compressed rendition of a page or image under a compression preset. Plain
// functions, on the caller's thread; a page must not be drawn elsewhere while they render it.

// A new image of the same point size whose bitmap has dpi (pixels = points x dpi / 72, cut), on white;
// the image itself when it cannot be resampled.
QImage smartImageTransform(const QImage &image, int dpi);
// The same pixels with size as their point size; the image itself when it has no pixels (a warning).
QImage imageToSize(const QImage &image, QSizeF size);

// The resolution text recognition reads pages and pictures at: finer print gains nothing from more.
constexpr int smartOCRDpi = 300;
// The most pixels text recognition reads a page at; a larger page is read at a lower resolution. A3 at
// 300 dpi: no print of a receipt or an invoice gains from more, and a poster-sized page would take
// minutes and half a gigabyte.
constexpr qint64 smartOCRMaxPixels = 3508LL * 4961;

// The page rendered at dpi without annotations; none when rendering fails (a warning).
std::optional<QImage> smartPageImage(const SmartPDFPage &page, int dpi);
// The image text recognition reads for a page: rendered at 300 dpi without annotations, at its own
// aspect, with the resolution lowered where 300 dpi would pass smartOCRMaxPixels.
std::optional<QImage> ocrPageImage(const SmartPDFPage &page);
// The image text recognition reads for a page record: its original image turned by the record's
// rotation, or else its original page rendered with that rotation added for the time of the rendering;
// none when the record has neither (a warning).
std::optional<QImage> smartOCRImage(const std::optional<QImage> &originalImage,
                                    SmartPDFPage *originalPage,
                                    int rotation);

// The page rendered at the preset's resolution and compressed; none when rendering fails.
std::optional<SmartImageMeta> optimizeImage(const SmartPDFPage &page, const SmartPDFSqueezeMode &squeeze);
// The image brought down to the preset's resolution (never up) and stored as the smaller of PNG and
// JPEG at the preset's quality; without a preset the image as it is.
SmartImageMeta optimizeImage(const QImage &image,
                             const SmartPDFSqueezeMode *squeeze,
                             std::optional<QSizeF> size = std::nullopt);
