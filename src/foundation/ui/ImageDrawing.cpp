// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ImageDrawing.h"

#include <QPainter>

#include <cmath>

// Builds text keys for colours and tints images, keeping the results by name and then by colour
// and size. Pixels are not part of the key, so one name must stand for one picture at each size. A
// hit returns the stored copy; a miss paints a new one.
QString zqColorKey(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("#00000000");
    const QColor rgb = color.toRgb();
    const auto component = [](float value) {
        // The cast cuts the fraction off: 0.5 gives 127.5, then 127, written "7f". Small values
        // are padded to two digits, so the key's length is fixed.
        return QStringLiteral("%1").arg(int(value * 255), 2, 16, QLatin1Char('0'));
    };
    return QLatin1Char('#') + component(rgb.redF()) + component(rgb.greenF()) + component(rgb.blueF())
           + component(rgb.alphaF());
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
    // Keeps the fill only in proportion to the alpha of the image drawn next; that image's own
    // colours are dropped.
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
