// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/pdf/PdfImageSamples.h"
#include "platform/pdf/PdfObject.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>

class PdfPage;

// One picture a PDF page carries: the stored bytes of a JPEG or JPEG 2000 image, or a bitmap decoded
// from raw samples (or from a JPEG whose declared colour space could be applied).
struct EmbeddedImage {
    enum class Kind { jpg, raw };

    Kind kind = Kind::jpg;
    QByteArray data; // jpg: the image stream's bytes as stored
    QImage image;    // raw: the bitmap
    // raw from samples: how the samples lay; empty for a decoded JPEG.
    std::optional<PdfRawImageLayout> layout;
    // raw: the colour space the PDF declares.
    std::optional<PdfColorSpace> colorSpace;
};

// The "Filter" entry of a stream dictionary as names: one name gives one, an array its names in order;
// none for any other value or no entry.
std::optional<QStringList> embeddedImageFilterNames(const PdfObject &dictionary);

// The numbers of a PDF array, reals and integers as reals in order, other elements skipped; none when
// the object is no array.
std::optional<QList<double>> embeddedImageNumbers(const PdfObject *array);

// The colour space a "ColorSpace" object describes; throws RawDecodingError (unknownColorSpace,
// corruptColorSpace, noLookupTable).
PdfColorSpace decodeEmbeddedColorSpace(const PdfObject &object);

// The bitmap of a raw image stream: its dictionary, colour space and samples checked against each
// other. Throws RawDecodingError.
EmbeddedImage decodeRawEmbeddedImage(const PdfObject &stream);

// One XObject entry as an image: none when it is no image (a form, anything but an image stream).
// Throws RawDecodingError, or PDFReadError::cannotCopyData when the stream data could not be read.
std::optional<EmbeddedImage> decodeEmbeddedImage(const PdfObject &xobject);

// Hands every image of the page's XObject resources to extractor with its resource name, in the file's
// order, one level deep (images inside forms are not visited). An image that cannot be decoded is
// logged and skipped. Throws PDFReadError when the page itself cannot be read (no page dictionary, no
// resources); a page without XObjects has no images and is no error.
void extractImages(const PdfPage &page,
                   const std::function<void(const EmbeddedImage &image, const QString &name)> &extractor);
