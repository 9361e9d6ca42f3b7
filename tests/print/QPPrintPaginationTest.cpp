// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintPagination.h"

#include "print/QPPrintDocument.h"
#include "print/QPPrintDocumentSection.h"
#include "print/QPPrintRowLayout.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A section whose rows take the height under "h" and that answers a header row on every page; its
// break-before answer is recorded for every row it is asked about.
class FixedHeightSection : public QPPrintDocumentSection
{
public:
    // Round numbers let the page breaks be worked out by hand: rows may stand between 20 and 280
    // points from the top of the page.
    FixedHeightSection()
    {
        pageSize = QSizeF(200, 300);
        pageMargins = QPPrintMargins::margins(20); // 260 points of inner height
        setColumns({QPPrintColumn::columnWithIdentifier(u"text"_s)});
    }

    // While this is unset, pages get no header row and the whole inner height is left for data
    // rows.
    std::optional<double> headerHeight;
    // The hooks below are const, so what they record for the tests has to be mutable.
    mutable QList<int> askedBreakBefore;
    mutable int rejected = 0;

    std::optional<QVariantMap> headersForPageIndex(int) const override
    {
        if (!headerHeight)
            return std::nullopt;
        return QVariantMap{{u"text"_s, u"Header"_s}, {u"h"_s, *headerHeight}};
    }

    // The height comes from the values instead of the laid-out text, so that fonts have no
    // influence on where a page ends.
    std::optional<double> heightForRow(const QPPrintRow &row) const override
    {
        return row.values.value(u"h"_s).toDouble();
    }

    // A row without the key gives an invalid variant, which converts to false, so only rows marked
    // by a test ask for a break.
    bool shouldInsertPageBreakBeforeValues(const QVariantMap &values, const QPPrintPage &) const override
    {
        askedBreakBefore.append(values.value(u"n"_s).toInt());
        return values.value(u"breakBefore"_s).toBool();
    }

    void didRejectRow(const QPPrintRow &) const override { ++rejected; }

    void addRows(const QList<double> &heights)
    {
        // The number under "n" is the size of the list before the row is added, so it is the
        // position of the row, counted from zero over repeated calls as well.
        for (double height : heights)
            values.append({{u"text"_s, u"Row"_s}, {u"h"_s, height}, {u"n"_s, int(values.size())}});
    }
};

QList<QPPrintPage> render(const std::shared_ptr<QPPrintDocumentSection> &section)
{
    QPPrintDocument document;
    document.setSections({section});
    document.render();
    EXPECT_TRUE(document.completed());
    return document.pages();
}

// Header rows are left out of the count, so the expected lists add up to the number of placed data
// rows.
QList<int> dataRowsPerPage(const QList<QPPrintPage> &pages)
{
    QList<int> counts;
    for (const QPPrintPage &page : pages) {
        int count = 0;
        for (const QPPrintRow &row : page.rows)
            count += row.header ? 0 : 1;
        counts.append(count);
    }
    return counts;
}

TEST(QPPrintPaginationTest, HeaderRepeatsOnEveryPageAndRowsCountFromOne)
{
    auto section = std::make_shared<FixedHeightSection>();
    section->headerHeight = 20;
    section->addRows(QList<double>(10, 60)); // four rows of 60 under a header of 20 fill 260 points
    const QList<QPPrintPage> pages = render(section);
    ASSERT_EQ(pages.size(), 3);
    // The header and four rows come to 20 + 4 * 60 = 260 points, exactly the inner height, so a
    // row that ends right on the margin still fits. Ten rows then split into 4, 4 and 2.
    EXPECT_EQ(dataRowsPerPage(pages), (QList<int>{4, 4, 2}));
    for (const QPPrintPage &page : pages) {
        SCOPED_TRACE(page.index);
        ASSERT_FALSE(page.rows.isEmpty());
        EXPECT_TRUE(page.rows.first().header);
        EXPECT_EQ(page.rows.first().frame.top(), 20);
        // The header takes the first place in the row list, and the index of the data rows starts
        // again at 1 on every page.
        EXPECT_EQ(page.rows.at(1).index, 1);
        // The lower limit is the page height of 300 less the bottom margin of 20.
        EXPECT_LE(page.rows.last().frame.bottom(), 280);
    }
}

TEST(QPPrintPaginationTest, RowThatFitsOnlyAnEmptyPageIsPlacedBelowTheHeaderClipped)
{
    // 250 points fit the 260 of an empty page but not the 240 below the header: without the guarantee the
    // row would move on to the next page for ever.
    auto section = std::make_shared<FixedHeightSection>();
    section->headerHeight = 20;
    section->addRows({250, 250, 30});
    const QList<QPPrintPage> pages = render(section);
    // The third row would fit an empty page easily, but the second has already used up its page,
    // so the third starts a new one.
    EXPECT_EQ(dataRowsPerPage(pages), (QList<int>{1, 1, 1}));
    // The header covers 20 to 40, so the row reaches from 40 to 290 and runs 10 points into the
    // bottom margin.
    EXPECT_GT(pages.first().rows.last().frame.bottom(), 280);
}

TEST(QPPrintPaginationTest, RowTallerThanThePageIsRejectedAndTheNextGoesOnTheSamePage)
{
    auto section = std::make_shared<FixedHeightSection>();
    // The row of 400 fits not even an empty page of 260 points. It has to be dropped, since moving
    // it on would never end, and the rows around it take 100 points of one page.
    section->addRows({50, 400, 50});
    const QList<QPPrintPage> pages = render(section);
    EXPECT_EQ(dataRowsPerPage(pages), (QList<int>{2}));
    EXPECT_EQ(section->rejected, 1);
}

TEST(QPPrintPaginationTest, BreakBeforeIsNeverAskedForTheFirstRowOfAPage)
{
    auto section = std::make_shared<FixedHeightSection>();
    section->addRows({50, 50, 50});
    // The mark on the very first row must have no effect, because a break there would leave an
    // empty page.
    section->values[0].insert(u"breakBefore"_s, true);
    section->values[2].insert(u"breakBefore"_s, true);
    const QList<QPPrintPage> pages = render(section);
    EXPECT_EQ(dataRowsPerPage(pages), (QList<int>{2, 1}));
    EXPECT_FALSE(section->askedBreakBefore.contains(0));
    // Row 2 is asked about once, on the first page. After the break it is the first row of the
    // second page and is placed without a second question, which would otherwise answer true again
    // and again.
    EXPECT_EQ(section->askedBreakBefore, (QList<int>{1, 2}));
}

TEST(QPPrintPaginationTest, NullValuesAndNarrowColumnsMakeNoCell)
{
    // The narrow column keeps 14 - 2 - 2 = 10 points between its margins, which is too little for
    // a cell.
    const QPPrintColumns columns =
        qpSetupColumns({QPPrintColumn::columnWithIdentifier(u"null"_s, 100, QPPrintMargins::margins(2)),
                        QPPrintColumn::columnWithIdentifier(u"narrow"_s, 14, QPPrintMargins::margins(2)),
                        QPPrintColumn::columnWithIdentifier(u"text"_s, 100, QPPrintMargins::margins(2))},
                       300);
    const QFont font(u"Liberation Sans"_s, 8);
    QList<QPPrintCell> cells;
    const double height =
        QPPrintRowLayout::layoutRow({{u"null"_s, QVariant::fromValue(nullptr)}, {u"narrow"_s, u"x"_s}},
                                    columns,
                                    false,
                                    font,
                                    &cells);
    EXPECT_TRUE(cells.isEmpty());
    // A row without cells still takes the minimum height, so an empty row remains visible as a
    // row.
    EXPECT_EQ(height, QPPrintRowLayout::minimumRowHeight);

    const double withText =
        QPPrintRowLayout::layoutRow({{u"text"_s, u"Receipt"_s}}, columns, false, font, &cells);
    ASSERT_EQ(cells.size(), 1);
    // The third column starts at 100 + 14 = 114, and the cell begins inside its left margin of 2.
    // Columns that make no cell still take up their width.
    EXPECT_EQ(cells.first().frame.x(), 114 + 2);
    EXPECT_GE(withText, QPPrintRowLayout::minimumRowHeight);
}

TEST(QPPrintPaginationTest, LongTextWrapsIntoATallerRow)
{
    const QPPrintColumns columns =
        qpSetupColumns({QPPrintColumn::columnWithIdentifier(u"text"_s, 60, QPPrintMargins::margins(2))}, 60);
    const QFont font(u"Liberation Sans"_s, 8);
    // Without a list for the cells the call only measures, so the same function serves for the
    // height alone.
    const double oneLine =
        QPPrintRowLayout::layoutRow({{u"text"_s, u"Short"_s}}, columns, false, font, nullptr);
    const double wrapped = QPPrintRowLayout::layoutRow(
        {{u"text"_s, u"A long description of a receipt that cannot stand on one line"_s}},
        columns,
        false,
        font,
        nullptr);
    // The text has 60 - 2 - 2 = 56 points to stand in, so it must take several lines. The factor
    // of two rules out a small difference in height that has nothing to do with wrapping.
    EXPECT_GT(wrapped, oneLine * 2);
}

} // namespace
