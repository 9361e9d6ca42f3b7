// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeIcons.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drawn pixels of an icon rendered at a size; none for an icon that failed to load.
int inkedPixels(const QIcon &icon, int size)
{
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return image.size() == QSize(size, size) ? inked : 0;
}

TEST(ZRTreeIconsTest, EveryNodeImageIsDrawnAfreshAtEverySize)
{
    // Every image name the tree gives its nodes, and one it does not know.
    for (const QString &name : {u"HomeTemplate"_s,
                                u"UnconfirmedTemplate"_s,
                                u"UnpaidTemplate"_s,
                                u"StarMarkTemplate"_s,
                                u"EmptyTemplate"_s,
                                u"RecentTemplate"_s,
                                u"TrashTemplate"_s,
                                u"FolderTemplate"_s,
                                u"folder.badge.gearshape"_s,
                                u"ProviderTemplate"_s,
                                u"CategoryTemplate"_s,
                                u"TagTemplate"_s,
                                u"Action"_s,
                                u"NoSuchImage"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = zrTreeIcon(name);
        ASSERT_FALSE(icon.isNull());
        const int small = inkedPixels(icon, 18);
        const int large = inkedPixels(icon, 54);
        EXPECT_GT(small, 0);
        EXPECT_GT(large, small);
        // A bitmap icon lists the sizes it holds and is scaled up beyond them; a drawing lists none.
        EXPECT_TRUE(icon.availableSizes().isEmpty()) << "a scalable drawing, not fixed bitmaps";
    }
}

} // namespace
