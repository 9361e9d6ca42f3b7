// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRRasterCache.h"

// A hash of rasters, a list of pages by last use and a running byte total describe the same
// contents, so each insertion, removal and clearing changes all three. Reading a raster also moves
// its page to the recent end.
ZRRasterCache::ZRRasterCache(qint64 byteLimit)
    : m_byteLimit(byteLimit)
{
}

QImage ZRRasterCache::raster(int page)
{
    const auto found = m_rasters.constFind(page);
    if (found == m_rasters.constEnd())
        return {};
    touch(page);
    return *found;
}

void ZRRasterCache::insert(int page, const QImage &raster)
{
    if (const auto found = m_rasters.constFind(page); found != m_rasters.constEnd()) {
        m_bytes -= found->sizeInBytes();
        m_rasters.remove(page);
        m_recency.removeOne(page);
    }
    // The older raster is already gone by now, so a null or oversized one leaves the page without
    // any.
    if (raster.isNull() || raster.sizeInBytes() > m_byteLimit)
        return;
    while (m_bytes + raster.sizeInBytes() > m_byteLimit && !m_recency.isEmpty()) {
        const int oldest = m_recency.takeFirst();
        m_bytes -= m_rasters.take(oldest).sizeInBytes();
    }
    m_rasters.insert(page, raster);
    m_recency.append(page);
    m_bytes += raster.sizeInBytes();
}

void ZRRasterCache::clear()
{
    m_rasters.clear();
    m_recency.clear();
    m_bytes = 0;
}

void ZRRasterCache::touch(int page)
{
    m_recency.removeOne(page);
    m_recency.append(page);
}
