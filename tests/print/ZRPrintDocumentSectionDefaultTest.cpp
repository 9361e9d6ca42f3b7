// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRPrintDocumentSectionDefault.h"

#include "print/QPPrintDocument.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

class ZRPrintDocumentSectionDefaultTest : public testing::Test
{
protected:
    ZRPrintDocumentSectionDefaultTest()
    {
        section->pageSize = QSizeF(595, 842);
        section->pageMargins = QPPrintMargins::marginsWithTop(20, 20, 40, 40);
        QPPrintColumn title = QPPrintColumn::columnWithIdentifier(u"title"_s);
        // The two columns get different font families, so that a test can tell whether a row style
        // kept the font of the column or replaced it.
        title.font = QFont(u"Liberation Sans"_s, 8);
        QPPrintColumn amount = QPPrintColumn::columnWithIdentifier(u"amount"_s, 70);
        amount.font = QFont(u"Liberation Serif"_s, 8);
        section->setColumns({title, amount});
        section->headers = {{u"type"_s, u"header"_s}, {u"title"_s, u"Title"_s}, {u"amount"_s, u"Amount"_s}};
    }

    void addRows(int count, bool summary)
    {
        for (int i = 0; i < count; ++i)
            section->values.append(
                {{u"type"_s, u"row"_s}, {u"title"_s, u"Receipt %1"_s.arg(i)}, {u"amount"_s, u"1.00"_s}});
        // The summary row has neither a type nor a title. Only the flag marks it.
        if (summary)
            section->values.append({{u"summary"_s, true}, {u"amount"_s, u"-9.00"_s}});
    }

    // The pages are returned by reference, which works because the document is a member of the
    // fixture and lives until the test ends.
    const QList<QPPrintPage> &render()
    {
        document.setSections({section});
        document.render();
        return document.pages();
    }

    std::shared_ptr<ZRPrintDocumentSectionDefault> section =
        std::make_shared<ZRPrintDocumentSectionDefault>();
    QPPrintDocument document;
};

TEST_F(ZRPrintDocumentSectionDefaultTest, TitleWidensOnlyTheFirstPagesTopMargin)
{
    EXPECT_EQ(section->pageMarginsForPageIndex(0)->top, 20);
    section->titleString = u"March"_s;
    // The title adds 30 points to the top margin of the first page: 20 + 30 = 50.
    EXPECT_EQ(section->pageMarginsForPageIndex(0)->top, 50);
    EXPECT_EQ(section->pageMarginsForPageIndex(1)->top, 20);
    // The stored margins must stay unchanged. If the method wrote its result back, the margin
    // would grow with each call and later pages would move down too.
    EXPECT_EQ(section->pageMargins.top, 20);
}

TEST_F(ZRPrintDocumentSectionDefaultTest, EveryPageStartsWithTheBoldHeaderAndEndsWithItsNumber)
{
    section->titleString = u"March"_s;
    addRows(200, false);
    const QList<QPPrintPage> &pages = render();
    ASSERT_GT(pages.size(), 2);
    for (const QPPrintPage &page : pages) {
        SCOPED_TRACE(page.index);
        const QPPrintRow &header = page.rows.first();
        EXPECT_TRUE(header.header);
        EXPECT_FALSE(header.backgroundColor.has_value());
        // The header row carries columns of its own in bold. The family must come through, so the
        // font is changed from that of the column and not built anew.
        for (const QPPrintColumn &column : *header.columns)
            EXPECT_TRUE(column.font->bold());
        EXPECT_EQ(header.columns->at(1).font->family(), u"Liberation Serif"_s);
        QStringList texts;
        for (const QPPrintCell &cell : page.cells)
            texts.append(cell.text);
        // Page indexes count from zero and printed page numbers from one.
        EXPECT_TRUE(texts.contains(u"Page %1"_s.arg(page.index + 1)));
        EXPECT_EQ(texts.contains(u"March"_s), page.index == 0);
        // A hairline under every row.
        EXPECT_EQ(page.frames.size(), page.rows.size());
    }
}

TEST_F(ZRPrintDocumentSectionDefaultTest, ValueRowsAlternateAndTheSummaryIsBoldAndPlain)
{
    addRows(3, true);
    const QList<QPPrintPage> &pages = render();
    ASSERT_EQ(pages.size(), 1);
    const QList<QPPrintRow> &rows = pages.first().rows;
    // The five rows are the header, three value rows and the summary.
    ASSERT_EQ(rows.size(), 5);
    // The darker grey comes first after the header, and the shades then alternate, so the first
    // and third value rows match.
    EXPECT_EQ(rows[1].backgroundColor, QColor::fromRgbF(0.9, 0.9, 0.9));
    EXPECT_EQ(rows[2].backgroundColor, QColor::fromRgbF(0.98, 0.98, 0.98));
    EXPECT_EQ(rows[3].backgroundColor, QColor::fromRgbF(0.9, 0.9, 0.9));
    const QPPrintRow &summary = rows[4];
    EXPECT_FALSE(summary.backgroundColor.has_value());
    for (const QPPrintColumn &column : *summary.columns) {
        EXPECT_TRUE(column.font->bold());
        // The summary takes the base font of the section for every column, while the header keeps
        // the family of each column.
        EXPECT_EQ(column.font->family(), section->baseFont.family());
    }
    // The page's own columns stay as they were for the rows above.
    EXPECT_FALSE(rows[3].columns->at(0).font->bold());
    // The lines belong to the header and the three value rows. The summary gets none.
    EXPECT_EQ(pages.first().frames.size(), 4);
}

// A variant holding the text "true" or the number 1 would also convert to true, so the type has to
// be checked before the value. Otherwise ordinary data under that key could turn a row into a
// summary.
TEST_F(ZRPrintDocumentSectionDefaultTest, SummaryNeedsABooleanTrue)
{
    EXPECT_TRUE(ZRPrintDocumentSectionDefault::isSummary({{u"summary"_s, true}}));
    EXPECT_FALSE(ZRPrintDocumentSectionDefault::isSummary({{u"summary"_s, u"true"_s}}));
    EXPECT_FALSE(ZRPrintDocumentSectionDefault::isSummary({{u"summary"_s, 1}}));
}

TEST_F(ZRPrintDocumentSectionDefaultTest, RowHeightIsCapped)
{
    // The height comes from the frame the row already has. It is limited to 160 points, so 400
    // becomes 160 and 30 stays as it is.
    QPPrintRow row;
    row.frame = QRectF(0, 0, 100, 400);
    EXPECT_EQ(section->heightForRow(row), 160);
    row.frame.setHeight(30);
    EXPECT_EQ(section->heightForRow(row), 30);
}

} // namespace
