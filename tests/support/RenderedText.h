// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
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
