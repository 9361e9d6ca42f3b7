// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartImageExtensions.h"

#include "foundation/ZqLogger.h"
#include "platform/image/Jpeg2000Codec.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// The pixels-per-metre factor the PNG writer uses for an inch; not exactly 1 / 0.0254.
constexpr double pixelsPerMetrePerDpi = 39.3700787;

std::optional<QByteArray> encode(const QImage &image, const char *format, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return std::nullopt;
    return data;
}

QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.setColorSpace(image.colorSpace());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QRectF(QPointF(), image.deviceIndependentSize()), image);
    return flat;
}

// The image with its resolution as dots per metre, which Qt's PNG and JPEG writers store.
QImage withResolution(QImage image, int dotsPerMetre)
{
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

int jpegQuality(double quality)
{
    return int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
}

void checkQuality(double quality)
{
    if (quality <= 0 || quality > 1)
        zqLogWarning(u"Only values between >0 and <=1 allowed, received "_s + QString::number(quality));
}

} // namespace

double smartDPI(const QImage &image)
{
    const double points = smartPointSize(image).width();
    if (image.isNull() || !(points > 0))
        return 72;
    return std::round(image.width() * 72.0 / points);
}

QSizeF smartPointSize(const QImage &image)
{
    return image.isNull() ? QSizeF() : image.deviceIndependentSize();
}

QImage smartImageWithPointSize(QImage image, QSizeF size)
{
    if (image.isNull() || !(size.width() > 0) || !std::isfinite(size.width()))
        return image;
    const double ratio = image.width() / size.width();
    image.setDevicePixelRatio(ratio);
    const int dotsPerMetre = int(std::lround(ratio * 72 / 0.0254));
    return withResolution(std::move(image), dotsPerMetre);
}

std::optional<QByteArray> smartDataForPNG(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    return encode(withResolution(image, int(pixelsPerMetrePerDpi * smartDPI(image))), "png", -1);
}

std::optional<QByteArray> smartDataForJPG(const QImage &image, double quality)
{
    checkQuality(quality);
    if (image.isNull())
        return std::nullopt;
    const QImage flat = withResolution(onWhite(image), int(std::lround(smartDPI(image) / 0.0254)));
    return encode(flat, "jpeg", jpegQuality(quality));
}

std::optional<QSize> smartImageSizeOfData(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<QImage> smartImageFromData(const QByteArray &data, std::optional<int> maxDpi)
{
    // The JPEG 2000 codec keeps its own, lower bound on the pixels it decodes.
    if (Jpeg2000Codec::isJpeg2000(data)) {
        const auto decoded = Jpeg2000Codec::decode(data);
        if (!decoded)
            return std::nullopt;
        const double dpi = decoded->dpi.value_or(72);
        return smartImageWithPointSize(decoded->image, decoded->image.size() * (72 / dpi));
    }
    // A format that does not say its size before decoding stays within the reader's allocation limit.
    const std::optional<QSize> declared = smartImageSizeOfData(data);
    if (declared && qint64(declared->width()) * declared->height() > smartMaxImagePixels) {
        zqLogWarning(u"#image refused: the picture declares %1 x %2 pixels"_s.arg(declared->width())
                         .arg(declared->height()));
        return std::nullopt;
    }
    // Qt's own bound (128 MB decoded) refuses everyday 600-dpi scans; ours matches the pixels above.
    static const bool allocationLimitRaised = [] {
        QImageReader::setAllocationLimit(int(smartMaxImagePixels * 4 / (1024 * 1024)));
        return true;
    }();
    Q_UNUSED(allocationLimitRaised);
    // Qt leaves its screen default when the file names no resolution; such files are 72 dpi, as they
    // are everywhere else on the desktop.
    const QImage unnamed(1, 1, QImage::Format_RGB32);
    const auto pointSizeOf = [&](const QImage &image, QSize pixels) {
        const double dpi = image.dotsPerMeterX() * 0.0254;
        return QSizeF(pixels)
               * (72 / (image.dotsPerMeterX() == unnamed.dotsPerMeterX() || !(dpi > 0) ? 72 : dpi));
    };
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    std::optional<QSizeF> pointSize;
    // Only JPEG scales while it decodes; other readers (PNG) decode whole, scale afterwards and report
    // the resolution of the scaled image, which would make the picture's point size that much larger.
    if (maxDpi && declared && reader.format() == "jpeg"
        && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The resolution is known only from a decoded image; a thumbnail decode gives it cheaply, so that
        // the picture itself is decoded once, at the size needed.
        QBuffer probeBuffer;
        probeBuffer.setData(data);
        probeBuffer.open(QIODevice::ReadOnly);
        QImageReader probe(&probeBuffer);
        probe.setScaledSize(QSize(std::max(1, declared->width() / 8), std::max(1, declared->height() / 8)));
        const QImage thumbnail = probe.read();
        if (!thumbnail.isNull()) {
            pointSize = pointSizeOf(thumbnail, *declared);
            const QSizeF wanted = *pointSize * (*maxDpi / 72.0);
            if (wanted.width() < declared->width())
                reader.setScaledSize(wanted.toSize().expandedTo(QSize(1, 1)));
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (!pointSize)
        pointSize = pointSizeOf(image, image.size());
    const QSizeF wanted = *pointSize * (maxDpi ? *maxDpi / 72.0 : 1.0);
    if (maxDpi && wanted.width() < image.width() - 1)
        image = image.scaled(wanted.toSize().expandedTo(QSize(1, 1)),
                             Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return smartImageWithPointSize(image, *pointSize);
}

std::optional<int> smartJPEGComponentCount(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype size = data.size();
    qsizetype at = 2;
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF)
            return std::nullopt;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const qsizetype length = qsizetype(bytes[at + 2]) << 8 | bytes[at + 3];
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return at + 9 < size ? std::optional<int>(bytes[at + 9]) : std::nullopt;
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

QImage smartImageWithRotation(const QImage &image, int degrees)
{
    const int quarterTurns = (degrees % 360) / 90;
    zqLogDebug(u"level "_s + QString::number(quarterTurns));
    if (quarterTurns == 0)
        return image;
    int orientation = 0;
    int clockwise = 0;
    switch (quarterTurns) {
    case 1:
    case -3:
        orientation = 6; // right
        clockwise = 90;
        break;
    case 2:
    case -2:
        orientation = 3; // down
        clockwise = 180;
        break;
    default:
        orientation = 8; // left
        clockwise = 270;
        break;
    }
    zqLogDebug(u"orientation "_s + QString::number(orientation));
    if (image.isNull())
        return image;
    QImage turned = image.transformed(QTransform().rotate(clockwise));
    turned.setColorSpace(image.colorSpace());
    const bool odd = clockwise != 180;
    turned.setDotsPerMeterX(odd ? image.dotsPerMeterY() : image.dotsPerMeterX());
    turned.setDotsPerMeterY(odd ? image.dotsPerMeterX() : image.dotsPerMeterY());
    // The ratio stays, so the point size turns with the pixels instead of becoming the pixel size.
    turned.setDevicePixelRatio(image.devicePixelRatio());
    return turned;
}
