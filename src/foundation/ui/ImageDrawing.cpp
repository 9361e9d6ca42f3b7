// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ImageDrawing.h"

#include <QPainter>

#include <cmath>

QString zqColorKey(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("#00000000");
    const QColor rgb = color.toRgb();
    const auto component = [](float value) {
        return QStringLiteral("%1").arg(int(value * 255), 2, 16, QLatin1Char('0'));
    };
    return QLatin1Char('#') + component(rgb.redF()) + component(rgb.greenF()) + component(rgb.blueF())
           + component(rgb.alphaF());
}

QRectF zqProportionalRect(const QSizeF &imageSize, const QRectF &target, bool scale)
{
    const float a = float(imageSize.width() / imageSize.height());
    const float b = float(target.width() / target.height());
    QSizeF fitted =
        b < a ? QSizeF(target.width(), target.width() / a) : QSizeF(target.height() * a, target.height());
    if (!scale) {
        fitted.setWidth(std::isnan(fitted.width()) ? imageSize.width()
                                                   : std::min(fitted.width(), imageSize.width()));
        fitted.setHeight(std::isnan(fitted.height()) ? imageSize.height()
                                                     : std::min(fitted.height(), imageSize.height()));
    }
    const QPointF origin =
        target.topLeft()
        + QPointF((target.width() - fitted.width()) * 0.5, (target.height() - fitted.height()) * 0.5);
    const QRectF exact(origin, fitted);
    // Integral: the smallest whole-pixel rectangle holding it.
    return QRectF(QPointF(std::floor(exact.left()), std::floor(exact.top())),
                  QPointF(std::ceil(exact.right()), std::ceil(exact.bottom())));
}

void zqDrawTiled(QPainter &painter, const QImage &image, const QRectF &target, double capWidth)
{
    const double o = float(capWidth);
    const double iw = image.width();
    const double ih = image.height();
    const double x = target.x();
    const double y = target.y();
    const double w = target.width();
    const double h = target.height();
    painter.drawImage(QRectF(x, y, o, h), image, QRectF(0, 0, o, ih));
    const double s = iw - 2 * o;
    const double available = w - 2 * o;
    double position = x + o;
    if (s > 0) {
        const int n = int(available / s);
        for (int i = 0; i < n; ++i, position += s)
            painter.drawImage(QRectF(position, y, s, h), image, QRectF(o, 0, s, ih));
        const double r = available - n * s;
        if (r > 0)
            painter.drawImage(QRectF(position, y, r, h), image, QRectF(o, 0, r, ih));
    }
    painter.drawImage(QRectF(x + w - o, y, o, h), image, QRectF(iw - o, 0, o, ih));
}

QImage zqImageWithAlpha(const QImage &image, double opacity)
{
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, image);
    return result;
}

QPColorImageCache &QPColorImageCache::sharedCache()
{
    static QPColorImageCache cache;
    return cache;
}

QImage QPColorImageCache::imageWithColor(const QImage &image, const QString &name, const QColor &color)
{
    const QString tintKey = zqColorKey(color) + QLatin1Char('-')
                            + QStringLiteral("{%1, %2}").arg(image.width()).arg(image.height());
    if (!name.isEmpty()) {
        const auto images = m_cache.constFind(name);
        if (images != m_cache.cend() && images->contains(tintKey))
            return images->value(tintKey);
    }
    QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, image);
    painter.end();
    if (!name.isEmpty())
        m_cache[name].insert(tintKey, tinted);
    return tinted;
}

int QPColorImageCache::cachedCount(const QString &name) const
{
    return int(m_cache.value(name).size());
}
