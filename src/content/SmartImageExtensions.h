// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>

// What the application adds to images. An image's size in points is its device-independent size (pixels
// divided by the device pixel ratio); its resolution follows from that. Plain functions; any thread.

// The resolution in dots per inch: pixel width x 72 / point width, rounded half away from zero; 72 for
// an image without pixels (or without width in points).
double smartDPI(const QImage &image);

// The image's size in points.
QSizeF smartPointSize(const QImage &image);

// The same pixels with size as their point size (the width sets the ratio) and the matching dots per
// metre, so that encoders write that resolution.
QImage smartImageWithPointSize(QImage image, QSizeF size);

// PNG data with the resolution in its pHYs chunk (39.3700787 x smartDPI pixels per metre, cut to a
// whole number); none when it cannot be encoded.
std::optional<QByteArray> smartDataForPNG(const QImage &image);
// JPEG data at quality (meant for > 0 ... 1; other values are logged and used, clamped to the encoder's
// range) with the resolution in its JFIF header, on white where the image is transparent.
std::optional<QByteArray> smartDataForJPG(const QImage &image, double quality);
// Pictures that declare more pixels than this are refused before they are decoded: a tiny file may
// declare any size. 2^28 pixels (1 GiB decoded) hold a 600-dpi A2 scan.
constexpr qint64 smartMaxImagePixels = qint64(1) << 28;

// The pixel size the bytes declare, read from the file's header without decoding; none when the bytes
// are no image.
std::optional<QSize> smartImageSizeOfData(const QByteArray &data);

// The number of colour components (1 grey, 3 colour, 4 CMYK) a JPEG file declares in its frame header;
// none when the bytes are no JPEG or no frame header is found.
std::optional<int> smartJPEGComponentCount(const QByteArray &data);

// An image decoded from PNG, JPEG, JPEG 2000 or any format Qt reads, with its point size from the file's
// resolution (72 dpi when the file gives none); none when the bytes are no image or declare more than
// smartMaxImagePixels. With maxDpi, a picture of a higher resolution is decoded at that one (its point
// size stays): text recognition needs no more, and a 600-dpi scan then costs a quarter of the memory.
std::optional<QImage> smartImageFromData(const QByteArray &data, std::optional<int> maxDpi = std::nullopt);

// The image turned by whole quarter turns, clockwise for positive degrees (the remainder of 360 divided
// by 90, truncated; 45 is no turn). Its point size turns with it: width and height exchange for odd
// quarter turns. No turn gives the image itself.
QImage smartImageWithRotation(const QImage &image, int degrees);
