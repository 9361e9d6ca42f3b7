// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ImageDrawing.h"

#include <gtest/gtest.h>

// Checks the text key made from a colour and the cache that keeps one tinted copy of a named image
// per colour.
TEST(ImageDrawingTest, ColourKeys)
{
    // Half alpha is 0.5 * 255 = 127.5, and the key ends in 7f, which is 127: the fraction is cut
    // off.
    EXPECT_EQ(zqColorKey(QColor::fromRgbF(1, 0, 0, 0.5f)), QStringLiteral("#ff00007f"));
    EXPECT_EQ(zqColorKey(QColor()), QStringLiteral("#00000000"));
}

TEST(ImageDrawingTest, TintedNamedImagesAreCachedPerColour)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(1, 1, QColor(0, 0, 0, 255));
    QPColorImageCache &cache = QPColorImageCache::sharedCache();
    // Tinting replaces the colour of the opaque pixel and leaves transparent ones transparent.
    const QImage red = cache.imageWithColor(image, QStringLiteral("test.dot"), Qt::red);
    cache.imageWithColor(image, QStringLiteral("test.dot"), Qt::blue);
    EXPECT_EQ(cache.cachedCount(QStringLiteral("test.dot")), 2);
    EXPECT_EQ(cache.imageWithColor(image, QStringLiteral("test.dot"), Qt::red), red);
    EXPECT_EQ(red.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(red.pixelColor(0, 0).alpha(), 0);
    // An image without a name has nothing to be found by again, so it is tinted but not stored.
    cache.imageWithColor(image, QString(), Qt::green);
    EXPECT_EQ(cache.cachedCount(QString()), 0);
}
