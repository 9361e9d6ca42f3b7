// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRRasterCache.h"

#include <gtest/gtest.h>

namespace
{

// Checks a page cache bounded in bytes through its public calls: which pages outlive an insert
// beyond the limit, and what byteCount() reports after a replacement or a removal.
QImage raster(int side)
{
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(ZRRasterCacheTest, DropsThePagesUsedLongestAgoToStayWithinItsBytes)
{
    const qint64 one = raster(10).sizeInBytes();
    // Room for exactly three 10 by 10 rasters of 400 bytes each, so the fourth insert has to push
    // one out.
    ZRRasterCache cache(3 * one);
    cache.insert(0, raster(10));
    cache.insert(1, raster(10));
    cache.insert(2, raster(10));
    EXPECT_FALSE(cache.raster(0).isNull()); // page 0 is now the newest use
    cache.insert(3, raster(10));
    EXPECT_TRUE(cache.contains(0));
    EXPECT_FALSE(cache.contains(1));
    EXPECT_TRUE(cache.contains(2));
    EXPECT_TRUE(cache.contains(3));
    EXPECT_EQ(cache.byteCount(), 3 * one);
}

TEST(ZRRasterCacheTest, ANewRasterReplacesThePagesOldOneAndOversizeIsNotKept)
{
    const qint64 one = raster(10).sizeInBytes();
    ZRRasterCache cache(2 * one);
    cache.insert(0, raster(10));
    cache.insert(0, raster(5));
    EXPECT_EQ(cache.raster(0).size(), QSize(5, 5));
    EXPECT_EQ(cache.byteCount(), raster(5).sizeInBytes());
    // A 40 by 40 raster takes 6400 bytes against a limit of 800; it is turned away and page 0
    // stays.
    cache.insert(1, raster(40));
    EXPECT_FALSE(cache.contains(1));
    EXPECT_TRUE(cache.contains(0));
    // A null image takes the page's entry out along with its bytes.
    cache.insert(0, QImage());
    EXPECT_FALSE(cache.contains(0));
    EXPECT_EQ(cache.byteCount(), 0);
}
