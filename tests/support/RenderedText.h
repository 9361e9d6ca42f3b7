// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>

// Black lines of text on white, drawn at dpi: a stand-in for a scan, made in code so that tests and
// benchmarks need no image files. Each line starts at left (points) and lines are lineHeight apart.
inline QImage renderedTextImage(const QStringList &lines,
                                QSizeF pointSize,
                                int dpi = 300,
                                double fontPoints = 14,
                                QPointF topLeft = QPointF(36, 36),
                                double lineHeight = 22)
{
    const double scale = dpi / 72.0;
    QImage image(int(pointSize.width() * scale), int(pointSize.height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(fontPoints * scale));
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF baseline(topLeft.x() * scale, (topLeft.y() + fontPoints + i * lineHeight) * scale);
        painter.drawText(baseline, lines[i]);
    }
    painter.end();
    image.setDevicePixelRatio(image.width() / pointSize.width()); // the point size exactly, not rounded

    return image;
}

// Lines of text on an A4 page scanned at dpi in colour, as a JPEG file that names its resolution: at 600
// dpi 4960 x 7015 pixels, 139 MB decoded, as scanners and phones make them every day.
inline QByteArray scannedA4Jpeg(const QStringList &lines, int dpi)
{
    QImage image = renderedTextImage(lines, QSizeF(595.28, 841.89), dpi, 14);
    const int dotsPerMetre = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.setDevicePixelRatio(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return bytes;
}

// A PNG file of a picture of one colour, without a resolution of its own.
inline QByteArray plainPng(QSize pixels, QColor colour = Qt::white)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG file of a few bytes whose header declares width x height pixels: its pixel data would never
// decode, but a reader that trusts the header allocates for all of them.
inline QByteArray pngDeclaring(quint32 width, quint32 height)
{
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(value >> (24 - 8 * i));
        return bytes;
    };
    const auto chunk = [&](const QByteArray &type, const QByteArray &content) -> QByteArray {
        return bigEndian(quint32(content.size())) + type + content + bigEndian(crc32(type + content));
    };
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // An empty zlib stream: the decoder gives up at once, whatever the header said.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header)
           + chunk("IDAT", QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", {});
}
