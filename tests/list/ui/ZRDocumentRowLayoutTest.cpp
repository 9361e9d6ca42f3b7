// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentRowLayout.h"

#include "RowLayoutChecks.h"
#include "list/ui/ZRDocumentTableCellView.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks where a document row puts its date, title, amount and contact, and how it shortens them.
// The tests pass a row rectangle, the texts and the font metrics built here to
// ZRDocumentRowLayout::of, then examine the rectangles and strings it returns. Metrics come from
// the application's font, so the expectations are relations between parts and not pixel positions.
ZRDocumentRowLayout::Fonts fontsOf(const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    QFont small = font;
    small.setPointSizeF(font.pointSizeF() * 0.85);
    return {QFontMetrics(font), QFontMetrics(bold), QFontMetrics(small)};
}

TEST(ZRDocumentRowLayoutTest, NoTwoTextsMeetAtAnyWidthAndANarrowRowMovesTheDateDown)
{
    const ZRDocumentRowLayout::Fonts fonts = fontsOf(QApplication::font());
    // The texts are long on purpose, to crowd the row. The last value, the contact width, is a
    // placeholder that the loop replaces for every row width.
    const ZRDocumentRowLayout::Texts foreign{zrListDayText(QDate(2026, 12, 28)),
                                             u"Stationery and office supplies for the second floor of the "
                                             u"building in Market Street"_s,
                                             u"EUR\u00a01,047.00"_s,
                                             u"Bolt Hardware Wholesale"_s,
                                             u"no exchange rate yet"_s,
                                             0};

    struct Case {
        int width;
        bool dateDown;
    };

    for (const Case c :
         {Case{520, false}, Case{360, false}, Case{260, true}, Case{190, true}, Case{120, true}}) {
        SCOPED_TRACE(c.width);
        // The row starts at y 48, so a layout that ignored the row's own origin would be caught.
        const QRect row(0, 48, c.width, ZRDocumentTableCellView::rowHeight);
        ZRDocumentRowLayout::Texts texts = foreign;
        // Follows the row's width: 380 at 520, 50 at 190, and -20 at 120, so the narrowest case
        // also covers a negative width.
        texts.contactWidth = c.width - 140;
        const ZRDocumentRowLayout layout = ZRDocumentRowLayout::of(row, texts, fonts);
        EXPECT_EQ(layout.dateOnContactLine, c.dateDown);
        expectRowTextsApart(layout, row);
        // From the width of a list beside the detail in a window 800 pixels wide, the amount and the date
        // show whole, and the long title shows its start and an ellipsis.
        if (c.width < 190)
            continue;
        EXPECT_EQ(layout.amountText, foreign.amount);
        EXPECT_EQ(layout.dateText, foreign.date);
        // Dropping the last character removes the ellipsis, and what is left must be the beginning
        // of the full title.
        EXPECT_TRUE(layout.titleText.endsWith(u'…') && foreign.title.startsWith(layout.titleText.chopped(1)))
            << layout.titleText.toStdString();
    }
}

// At 190 the date has moved down to the contact line, so the title starts at the left edge of its
// line. Its rectangle is the same with and without a date.
TEST(ZRDocumentRowLayoutTest, ANarrowRowWithoutADateGivesItsTitleTheDatesRoomToo)
{
    const ZRDocumentRowLayout::Fonts fonts = fontsOf(QApplication::font());
    const QRect row(0, 0, 190, ZRDocumentTableCellView::rowHeight);
    const ZRDocumentRowLayout undated =
        ZRDocumentRowLayout::of(row, {{}, u"Corner Cafe Coffee"_s, u"EUR\u00a03.50"_s, {}, {}, 50}, fonts);
    const ZRDocumentRowLayout dated = ZRDocumentRowLayout::of(
        row,
        {zrListDayText(QDate(2026, 3, 28)), u"Corner Cafe Coffee"_s, u"EUR\u00a03.50"_s, {}, {}, 50},
        fonts);
    EXPECT_EQ(undated.title, dated.title);
    EXPECT_EQ(undated.title.left(), ZRDocumentTableCellView::titleLineRect(row).left());
    EXPECT_TRUE(undated.titleText.startsWith(u"Corner"_s)) << undated.titleText.toStdString();
}

// Any run of white space becomes one space, so " \r\n " between the words leaves a single gap. The
// row is 600 wide, which keeps the title from being shortened.
TEST(ZRDocumentRowLayoutTest, ATitleWithLineBreaksShowsOnOneLine)
{
    const ZRDocumentRowLayout layout = ZRDocumentRowLayout::of(
        QRect(0, 0, 600, ZRDocumentTableCellView::rowHeight),
        {u"2 Dec 2026"_s, u"Taxi\nAirport \r\n Hotel"_s, u"EUR\u00a012.00"_s, {}, {}, 460},
        fontsOf(QApplication::font()));
    EXPECT_EQ(layout.titleText, u"Taxi Airport Hotel"_s);
}

} // namespace
