// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRPageLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Checks the geometry of the page layout without drawing: which pages a display mode lays out and
// where, the fitting scale, the page at a point, and the mapping between page and view. A layout
// gets all its input when it is built (pages, mode, scale, viewport, current page) and is only
// queried afterwards. Page points have y running up, view points have y running down. Documents of
// several pages are copies of this one A4 page, so expected sizes can be worked out by hand.
const ZRPageGeometry a4{QRectF(0, 0, 595, 842), 0};

QList<ZRPageGeometry> pages(int count, const ZRPageGeometry &page = a4)
{
    return QList<ZRPageGeometry>(count, page);
}

struct ModeCase {
    const char *name;
    ZRPDFDisplayMode mode;
    // Counted from 0. The continuous modes lay out all pages whatever this is; the other two
    // choose their row by it.
    int currentPage;
    QList<int> laidOut;
};

class ZRPageLayoutModeTest : public testing::TestWithParam<ModeCase>
{
};

} // namespace

TEST_P(ZRPageLayoutModeTest, LaysOutThePagesOfTheMode)
{
    const ModeCase &c = GetParam();
    const ZRPageLayout layout(pages(5), c.mode, 0.5, QSizeF(800, 600), c.currentPage);
    EXPECT_EQ(layout.laidOutPages(), c.laidOut);
    // Pages of one row sit side by side, rows one below the other, none overlapping.
    for (qsizetype i = 1; i < c.laidOut.size(); ++i) {
        const QRectF before = layout.pageRect(c.laidOut[i - 1]);
        const QRectF after = layout.pageRect(c.laidOut[i]);
        EXPECT_FALSE(before.intersects(after));
        // In the two-up modes an odd index is the right half of a pair and shares its top with the
        // page before, as 3 does with 2. An even index starts a new row, and in the other modes
        // every page does.
        if (zrIsTwoUp(c.mode) && c.laidOut[i] % 2 == 1)
            EXPECT_DOUBLE_EQ(after.top(), before.top());
        else
            EXPECT_GT(after.top(), before.bottom());
    }
}

// Pairs start at even indexes: current page 3 brings 2 along, while page 4, the last of five, has
// no partner.
INSTANTIATE_TEST_SUITE_P(
    Modes,
    ZRPageLayoutModeTest,
    testing::Values(
        ModeCase{"SinglePageShowsTheCurrentPage", ZRPDFDisplayMode::singlePage, 3, {3}},
        ModeCase{"SinglePageContinuousShowsAll", ZRPDFDisplayMode::singlePageContinuous, 3, {0, 1, 2, 3, 4}},
        ModeCase{"TwoUpShowsTheCurrentPair", ZRPDFDisplayMode::twoUp, 3, {2, 3}},
        ModeCase{"TwoUpLastPageAlone", ZRPDFDisplayMode::twoUp, 4, {4}},
        ModeCase{"TwoUpContinuousShowsAllPairs", ZRPDFDisplayMode::twoUpContinuous, 0, {0, 1, 2, 3, 4}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRPageLayoutTest, FitScaleFitsTheWidthWhenContinuousAndTheWholePageOtherwise)
{
    const QSizeF viewport(800, 600);
    const double continuous =
        ZRPageLayout::fitScale(pages(3), ZRPDFDisplayMode::singlePageContinuous, viewport, 0);
    // One page and a gap on either side fill the width of 800; the gap is not scaled, and the
    // height plays no part.
    EXPECT_NEAR(continuous * 595 + 2 * ZRPageLayout::pageGap, 800, 1e-9);
    const double single = ZRPageLayout::fitScale(pages(3), ZRPDFDisplayMode::singlePage, viewport, 0);
    // The height is the tighter side here, 600 / 842 being about 0.71 against 800 / 595, about
    // 1.34, so the page and the gaps above and below it fill 600.
    EXPECT_NEAR(single * 842 + 2 * ZRPageLayout::pageGap, 600, 1e-9);
    const double twoUp = ZRPageLayout::fitScale(pages(3), ZRPDFDisplayMode::twoUpContinuous, viewport, 0);
    // Two pages need three gaps: left, between and right.
    EXPECT_NEAR(twoUp * 2 * 595 + 3 * ZRPageLayout::pageGap, 800, 1e-9);
    // Puts the fitted scale back into a layout: the whole height of the page has to lie inside the
    // viewport.
    const ZRPageLayout fitted(pages(3), ZRPDFDisplayMode::singlePage, single, viewport, 0);
    EXPECT_LE(fitted.pageRect(0).bottom(), viewport.height());
    EXPECT_GE(fitted.pageRect(0).top(), 0);
}

TEST(ZRPageLayoutTest, ScaleIsClampedAndActualSizeIsOnePixelPerPoint)
{
    EXPECT_DOUBLE_EQ(ZRPageLayout(pages(1), ZRPDFDisplayMode::singlePage, 1000, QSizeF(100, 100), 0).scale(),
                     ZRPageLayout::maxScale);
    // A scale of 0 would leave pages without any size, so it is raised to the lower limit.
    EXPECT_DOUBLE_EQ(ZRPageLayout(pages(1), ZRPDFDisplayMode::singlePage, 0, QSizeF(100, 100), 0).scale(),
                     ZRPageLayout::minScale);
    const ZRPageLayout actual(pages(1), ZRPDFDisplayMode::singlePageContinuous, 1.0, QSizeF(100, 100), 0);
    // The viewport of 100 x 100 is far smaller than the page and must not shrink it.
    EXPECT_EQ(actual.pageRect(0).size(), QSizeF(595, 842));
}

TEST(ZRPageLayoutTest, PageForPointFindsThePageOrTheNearestBesideThem)
{
    const ZRPageLayout layout(pages(3), ZRPDFDisplayMode::singlePageContinuous, 0.5, QSizeF(800, 600), 0);
    const QRectF second = layout.pageRect(1);
    EXPECT_EQ(layout.pageAt(second.center(), false), 1);
    // Level with the second page but 50 to its right, so inside no page: the strict lookup finds
    // nothing, the nearest lookup finds page 1.
    const QPointF beside(second.right() + 50, second.center().y());
    EXPECT_EQ(layout.pageAt(beside, false), std::nullopt);
    EXPECT_EQ(layout.pageAt(beside, true), 1);
    EXPECT_EQ(layout.pageAt(QPointF(10, -500), true), 0);
    // Without pages there is no nearest one either, so the result is empty even though the nearest
    // was asked for.
    EXPECT_EQ(ZRPageLayout({}, ZRPDFDisplayMode::singlePage, 1, QSizeF(800, 600), 0).pageAt(QPointF(), true),
              std::nullopt);
}

// For a box 200 wide and 100 high, the point (x, y) is shown at (x, 100 - y) unturned, (y, x) at
// 90, (200 - x, y) at 180 and (100 - y, 200 - x) at 270. So (10, 20) lands at (10, 80), (20, 10),
// (190, 20) and (80, 190).
struct RotationCase {
    const char *name;
    int rotation;
    QPointF pagePoint;    // in the media box (0, 0, 200, 100), y up
    QPointF expectedView; // at scale 1, relative to the page's top left corner as shown
};

class ZRPageLayoutRotationTest : public testing::TestWithParam<RotationCase>
{
};

TEST_P(ZRPageLayoutRotationTest, MapsPagePointsToTheTurnedPageAndBack)
{
    const RotationCase &c = GetParam();
    const ZRPageGeometry page{QRectF(0, 0, 200, 100), c.rotation};
    const ZRPageLayout layout({page}, ZRPDFDisplayMode::singlePageContinuous, 1.0, QSizeF(50, 50), 0);
    const QRectF rect = layout.pageRect(0);
    // A quarter turn swaps the sides: at 90 and 270 the page takes up 100 x 200.
    EXPECT_EQ(rect.size(), page.displaySize());
    const QPointF view = layout.pageToView(0, c.pagePoint);
    // Measured from the page's own corner, so the result does not depend on where the layout
    // places the page in the view.
    EXPECT_NEAR(view.x() - rect.left(), c.expectedView.x(), 1e-9);
    EXPECT_NEAR(view.y() - rect.top(), c.expectedView.y(), 1e-9);
    // The way back starts from the view point just computed and has to end at the original page
    // point.
    const QPointF back = layout.viewToPage(0, view);
    EXPECT_NEAR(back.x(), c.pagePoint.x(), 1e-9);
    EXPECT_NEAR(back.y(), c.pagePoint.y(), 1e-9);
}

// The page's top left corner (0, 100) and a point near its lower left (10, 20), as each rotation shows
// them: turned clockwise, the top left corner goes to the top right, then the bottom right, then the
// bottom left.
INSTANTIATE_TEST_SUITE_P(
    Rotations,
    ZRPageLayoutRotationTest,
    testing::Values(RotationCase{"TopLeftUnturned", 0, QPointF(0, 100), QPointF(0, 0)},
                    RotationCase{"InnerUnturned", 0, QPointF(10, 20), QPointF(10, 80)},
                    RotationCase{"TopLeftAt90", 90, QPointF(0, 100), QPointF(100, 0)},
                    RotationCase{"InnerAt90", 90, QPointF(10, 20), QPointF(20, 10)},
                    RotationCase{"TopLeftAt180", 180, QPointF(0, 100), QPointF(200, 100)},
                    RotationCase{"InnerAt180", 180, QPointF(10, 20), QPointF(190, 20)},
                    RotationCase{"TopLeftAt270", 270, QPointF(0, 100), QPointF(0, 200)},
                    RotationCase{"InnerAt270", 270, QPointF(10, 20), QPointF(80, 190)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRPageLayoutTest, MediaBoxesAwayFromTheOriginMapToTheirOwnCorners)
{
    const ZRPageGeometry page{QRectF(100, 50, 200, 100), 0};
    const ZRPageLayout layout({page}, ZRPDFDisplayMode::singlePageContinuous, 2.0, QSizeF(50, 50), 0);
    const QRectF rect = layout.pageRect(0);
    // The box reaches from y = 50 to y = 150, so its top left corner is (100, 150). If the box's
    // origin were not subtracted, the result would be 200 off in x at scale 2.
    EXPECT_EQ(layout.pageToView(0, QPointF(100, 150)), rect.topLeft());
    EXPECT_EQ(layout.pageToView(0, QPointF(300, 50)), rect.bottomRight());
    // In page space the rectangle's top() of 50 is its lower edge; after the flip the result must
    // still be an upright rectangle with a positive height.
    EXPECT_EQ(layout.pageToView(0, QRectF(100, 50, 200, 100)), rect);
}

TEST(ZRPageLayoutTest, RowsStepByTheirPageCount)
{
    const ZRPageLayout twoUp(pages(5), ZRPDFDisplayMode::twoUp, 1, QSizeF(800, 600), 0);
    // Rows of two start at 0, 2 and 4. Page 3 belongs to the row at 2, page 4 is already in the
    // last row, and page 1 is in the first, so nothing follows the one or precedes the other.
    EXPECT_EQ(twoUp.rowStart(3), 2);
    EXPECT_EQ(twoUp.nextRowStart(3), 4);
    EXPECT_EQ(twoUp.nextRowStart(4), std::nullopt);
    EXPECT_EQ(twoUp.previousRowStart(1), std::nullopt);
    const ZRPageLayout single(pages(5), ZRPDFDisplayMode::singlePage, 1, QSizeF(800, 600), 0);
    // With one page to a row, the neighbours are simply the next and the previous page.
    EXPECT_EQ(single.nextRowStart(3), 4);
    EXPECT_EQ(single.previousRowStart(3), 2);
}
