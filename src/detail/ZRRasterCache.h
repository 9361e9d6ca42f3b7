// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QList>

// The rendered pages of one document, at most one raster per page, within a bound of bytes: inserting
// beyond it drops the pages used longest ago. A page keeps its older raster until a new one replaces it,
// so the view can draw it scaled while the sharp one is made. Main thread.
class ZRRasterCache
{
public:
    static constexpr qint64 defaultByteLimit = qint64(96) << 20;

    explicit ZRRasterCache(qint64 byteLimit = defaultByteLimit);

    // The raster of the page, which counts as used now; a null image when there is none.
    QImage raster(int page);

    bool contains(int page) const { return m_rasters.contains(page); }

    // A raster larger than the whole bound is not kept.
    void insert(int page, const QImage &raster);
    void clear();

    qint64 byteCount() const { return m_bytes; }

    qint64 byteLimit() const { return m_byteLimit; }

    QList<int> pages() const { return m_rasters.keys(); }

private:
    void touch(int page);

    qint64 m_byteLimit;
    qint64 m_bytes = 0;
    QHash<int, QImage> m_rasters;
    QList<int> m_recency; // least recently used first
};
