// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ImageOnColor.h"

#include <QPainter>

std::optional<QImage> imageOnColor(const QImage &image, const QColor &color)
{
    if (image.isNull() || !color.isValid())
        return std::nullopt;
    QImage result(image.size(), QImage::Format_RGB32);
    if (result.isNull())
        return std::nullopt; // the allocation failed
    result.setDevicePixelRatio(image.devicePixelRatio());
    QColor background = color;
    background.setAlpha(255);
    result.fill(background);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Device pixels one to one: the result has the image's own pixel size.
    painter.drawImage(QRectF(QPointF(0, 0), image.deviceIndependentSize()), image);
    painter.end();
    return result;
}
