// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ImageOnColor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Two pixels: left transparent, right half-transparent blue.
QImage transparentAndHalfBlue()
{
    // This format keeps colour and alpha apart, so the left pixel is still red under its zero
    // alpha. Code that ignored the alpha would show that red.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 0, 255, 128));
    return image;
}

// Blending rounds, so each colour channel may be off by one; the alpha must be exactly 255.
bool near(const QColor &actual, const QColor &expected)
{
    return std::abs(actual.red() - expected.red()) <= 1 && std::abs(actual.green() - expected.green()) <= 1
           && std::abs(actual.blue() - expected.blue()) <= 1 && actual.alpha() == 255;
}

} // namespace

TEST(ImageOnColorTest, DrawsTheImageOnAnOpaqueBackground)
{
    // An alpha of 128 weighs the blue by 128/255 and the background by 127/255. On white that
    // gives red and green 127 and blue 255, on black only blue 128. The last background has alpha
    // 40 but must act as full red, giving red 127 and blue 128.
    const struct {
        const char *name;
        QColor background;
        QColor left;
        QColor right;
    } cases[] = {
        {"White", Qt::white, Qt::white, QColor(127, 127, 255)},
        {"Black", Qt::black, Qt::black, QColor(0, 0, 128)},
        {"HalfTransparentRedCountsAsOpaque", QColor(255, 0, 0, 40), QColor(255, 0, 0), QColor(127, 0, 128)},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> result = imageOnColor(transparentAndHalfBlue(), c.background);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->hasAlphaChannel());
        ASSERT_EQ(result->size(), QSize(2, 1));
        EXPECT_TRUE(near(result->pixelColor(0, 0), c.left)) << result->pixelColor(0, 0).name().toStdString();
        EXPECT_TRUE(near(result->pixelColor(1, 0), c.right)) << result->pixelColor(1, 0).name().toStdString();
    }
}

TEST(ImageOnColorTest, KeepsThePixelSizeOfAHighResolutionImage)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Marks the last pixel. Drawn at its logical size of 20 by 10, the image would no longer have
    // green in this corner.
    image.setPixelColor(39, 19, Qt::green);
    image.setDevicePixelRatio(2);
    const std::optional<QImage> result = imageOnColor(image, Qt::white);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), QSize(40, 20));
    EXPECT_EQ(result->devicePixelRatio(), 2);
    EXPECT_EQ(result->pixelColor(39, 19), QColor(Qt::green));
    EXPECT_EQ(result->pixelColor(0, 0), QColor(Qt::white));
}

TEST(ImageOnColorTest, GivesNothingForANullImageOrAnInvalidColour)
{
    EXPECT_FALSE(imageOnColor(QImage(), Qt::white));
    EXPECT_FALSE(imageOnColor(transparentAndHalfBlue(), QColor()));
}
