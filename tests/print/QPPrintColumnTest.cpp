// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintColumn.h"

#include "print/QPPrintMargins.h"
#include "print/QPPrintPaper.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

QPPrintColumn fixed(double width)
{
    return QPPrintColumn::columnWithIdentifier(u"fixed"_s, width);
}

// Without a width argument the column keeps width 0, which marks it as flexible: the layout gives
// it a share of the space left over.
QPPrintColumn flexible(const QString &id)
{
    return QPPrintColumn::columnWithIdentifier(id);
}

// A 595-point page with 20-point margins leaves 555 points.
constexpr double innerWidth = 595 - 20 - 20;

// The fixed column takes 100 of the 555 points, and the remaining 455 are halved into 227.5 each.
TEST(QPPrintColumnTest, FlexibleColumnsShareWhatTheFixedOnesLeave)
{
    const QPPrintColumns laidOut =
        qpSetupColumns({flexible(u"a"_s), flexible(u"b"_s), fixed(100)}, innerWidth);
    ASSERT_EQ(laidOut.size(), 3);
    EXPECT_DOUBLE_EQ(laidOut[0].width, 227.5);
    EXPECT_DOUBLE_EQ(laidOut[1].width, 227.5);
    EXPECT_DOUBLE_EQ(laidOut[2].width, 100);
    EXPECT_DOUBLE_EQ(laidOut[0].x, 0);
    // Positions are rounded down to whole points while widths keep their fraction. The rounding
    // does not add up: the third column starts at 227.5 + 227.5 = 455, not at 227 + 227.5 rounded
    // down to 454.
    EXPECT_DOUBLE_EQ(laidOut[1].x, 227);
    EXPECT_DOUBLE_EQ(laidOut[2].x, 455);
}

TEST(QPPrintColumnTest, FixedColumnFirstShiftsTheOthers)
{
    const QPPrintColumns laidOut =
        qpSetupColumns({fixed(100), flexible(u"a"_s), flexible(u"b"_s)}, innerWidth);
    ASSERT_EQ(laidOut.size(), 3);
    EXPECT_DOUBLE_EQ(laidOut[0].x, 0);
    EXPECT_DOUBLE_EQ(laidOut[1].x, 100);
    // The exact position is 100 + 227.5 = 327.5, again rounded down.
    EXPECT_DOUBLE_EQ(laidOut[2].x, 327);
}

// The layout returns new columns, so the same list can be laid out again for another width. Width
// 0 in the original must survive, or the column would no longer count as flexible.
TEST(QPPrintColumnTest, LayoutCopiesAndKeepsTheOriginals)
{
    const QPPrintColumns columns{flexible(u"a"_s)};
    const QPPrintColumns laidOut = qpSetupColumns(columns, innerWidth);
    EXPECT_DOUBLE_EQ(columns[0].width, 0);
    EXPECT_DOUBLE_EQ(laidOut[0].width, innerWidth);
}

TEST(QPPrintColumnTest, ConstructorDefaults)
{
    const QPPrintColumn column = QPPrintColumn::columnWithIdentifier(u"amount"_s);
    EXPECT_EQ(column.textAlignment, QPPrintColumn::left);
    EXPECT_EQ(column.textColor, QColor(Qt::black));
    EXPECT_EQ(column.imageAlignment, Qt::AlignCenter);
    // Unset margins differ from margins of zero: a section fills in its own column margins only
    // where none are set.
    EXPECT_FALSE(column.margins.has_value());
    QPPrintColumn right = column;
    right.textAlignment = QPPrintColumn::right;
    EXPECT_EQ(right.qtTextAlignment(), Qt::AlignRight);
}

TEST(QPPrintMarginsTest, UnitsConvertToPoints)
{
    // Ten millimetres are 10 / 25.4 * 72 = 28.346 points, and one inch is 72 points.
    const QPPrintMargins mm = QPPrintMargins::marginsInMillimeters(10);
    EXPECT_DOUBLE_EQ(mm.left, 28.34645669291339);
    EXPECT_DOUBLE_EQ(mm.top, 28.34645669291339);
    EXPECT_DOUBLE_EQ(mm.bottom, 28.34645669291339);
    EXPECT_DOUBLE_EQ(mm.right, 28.34645669291339);
    EXPECT_EQ(QPPrintMargins::marginsInInches(1), QPPrintMargins::margins(72));
    // Four different numbers make a swapped side visible. The factory takes its arguments in
    // another order than the fields: 1, 2, 3, 4 end up as 4, 1, 3, 2.
    const QPPrintMargins sides = QPPrintMargins::marginsWithTop(1, 2, 3, 4);
    EXPECT_EQ(sides, (QPPrintMargins{4, 1, 3, 2}));
}

TEST(QPPrintPaperTest, SizeIsKeptPortraitWithItsLandscapeForm)
{
    QPPrintPaper paper;
    // The size is given in landscape on purpose: the setter turns it so that the shorter side
    // becomes the width.
    paper.setSize(QSizeF(842, 595));
    EXPECT_EQ(paper.size(), QSizeF(595, 842));
    EXPECT_EQ(paper.landscapeSize(), QSizeF(842, 595));
    EXPECT_FALSE(QPPrintPaper::defaultPaper().size().isEmpty());
}

} // namespace
