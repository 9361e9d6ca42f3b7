// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

// "#rrggbbaa" in lower-case hexadecimal, each sRGB component times 255 truncated.
QString zqColorKey(const QColor &color);

// Tinted copies of named images: the colour where the image is opaque, with the image's alpha. Kept for
// the life of the process. Main thread, like all drawing.
class QPColorImageCache
{
public:
    static QPColorImageCache &sharedCache();

    // An empty name tints every time and caches nothing.
    QImage imageWithColor(const QImage &image, const QString &name, const QColor &color);
    int cachedCount(const QString &name) const;

private:
    QHash<QString, QHash<QString, QImage>> m_cache;
};
