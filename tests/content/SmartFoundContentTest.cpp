// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartFoundContent.h"

#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Checks the JSON form of the found-content types in both directions. Values are built in code,
// encoded with toString or toData and decoded with from; the encoded text is compared as exact
// strings, so key order, spacing and escaping are all fixed here. Bad input or an unencodable
// number has to give an empty result, and the fixture's log recorder lets a test assert the
// warning that goes with it.
class SmartFoundContentTest : public testing::Test
{
protected:
    // Asks about everything recorded in the test so far, not only about the latest call.
    bool warnedThrownError() const
    {
        return !m_recorder.messages(ZqLogLevel_warning, QStringLiteral("Thrown error: ")).isEmpty();
    }

    // gtest builds a new fixture for each test, so each one starts with its own recorder.
    ZqLogRecorder m_recorder;
};

// A4 in points, width first. Only size is set; the exact strings below rely on the other fields
// staying absent.
SmartFoundPage a4Page()
{
    SmartFoundPage page;
    page.size = SmartFoundSize::fromSize(QSizeF(595, 842));
    return page;
}

} // namespace

TEST_F(SmartFoundContentTest, CompactPageLeavesAbsentFieldsOut)
{
    SmartFoundPage page = a4Page();
    EXPECT_EQ(page.toString(false), QStringLiteral(R"({"size":{"h":842,"w":595}})"));
    // An engaged empty list is not the same as an absent one: it is written as [], while an absent
    // list leaves no key at all.
    page.items = QList<SmartFoundItem>();
    EXPECT_EQ(page.toString(false), QStringLiteral(R"({"items":[],"size":{"h":842,"w":595}})"));
}

TEST_F(SmartFoundContentTest, PrettyFormSortsKeysAndKeepsSlashes)
{
    SmartFoundPage page = a4Page();
    page.items = QList<SmartFoundItem>{
        SmartFoundItem::make(QStringLiteral("Invoice"), QRectF(56.7, 102, 62.25, 11.5))};
    // Keys come out alphabetically at each level, so the rectangle given as x 56.7, y 102, w
    // 62.25, h 11.5 is written in the order h, w, x, y.
    EXPECT_EQ(page.toString(true), QStringLiteral(R"({
  "items" : [
    {
      "box" : {
        "h" : 11.5,
        "w" : 62.25,
        "x" : 56.7,
        "y" : 102
      },
      "text" : "Invoice"
    }
  ],
  "size" : {
    "h" : 842,
    "w" : 595
  }
})"));
    (*page.items)[0].text = QStringLiteral("12/2024");
    EXPECT_TRUE(page.toString(true).contains(QStringLiteral("\"12/2024\"")));
    // The compact form escapes the slash as \/ where the pretty form leaves it bare. Both are
    // valid JSON for the same string, so the decode in the next line gives 12/2024 again.
    EXPECT_TRUE(page.toString(false).contains(QStringLiteral(R"("12\/2024")")));
    EXPECT_EQ(SmartFoundPage::from(*page.toData(false))->items->at(0).text, QStringLiteral("12/2024"));
}

TEST_F(SmartFoundContentTest, EmptyDocumentRoundTrips)
{
    EXPECT_EQ(SmartFoundDocument().toString(false), QStringLiteral("{}"));
    const std::optional<SmartFoundDocument> decoded = SmartFoundDocument::from("{}");
    ASSERT_TRUE(decoded);
    // Each optional must be disengaged; a field decoded as an empty string or list would make this
    // expression true.
    EXPECT_FALSE(decoded->author || decoded->creator || decoded->source || decoded->text || decoded->pages);
    EXPECT_EQ(decoded->toString(false), QStringLiteral("{}"));
}

TEST_F(SmartFoundContentTest, UnknownFieldsAreCarriedThrough)
{
    const std::optional<SmartFoundPage> page = SmartFoundPage::from(R"({"items":[{"bl":3}]})");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->items->size(), 1);
    EXPECT_EQ(page->items->at(0).bl, 3.0);
    // The 3 was held as the double 3.0 and goes back out without a decimal point.
    EXPECT_EQ(page->toString(false), QStringLiteral(R"({"items":[{"bl":3}]})"));
}

TEST_F(SmartFoundContentTest, NullAndUnknownKeysDecodeAsAbsent)
{
    // Neither an explicit null nor a key without a matching field counts as an error, so the
    // decode succeeds and no warning is logged.
    const std::optional<SmartFoundPage> page = SmartFoundPage::from(R"({"dpi":null,"unknown":1})");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->size || page->items || page->fonts || page->dpi);
    EXPECT_FALSE(warnedThrownError());
}

TEST_F(SmartFoundContentTest, WrongTypesAndBadNumbersFailTheWholeDecode)
{
    // One bad value anywhere discards the whole page instead of just its field. The list covers
    // wrong types at several depths, numbers beyond the range of a double (about 1.8e308), roots
    // that are not objects, cut-off text, text that is no JSON, and empty input.
    const char *cases[] = {
        R"({"items":[{"text":5}]})",
        R"({"items":[{"box":{"x":"1"}}]})",
        R"({"items":[{"font":{"bold":1}}]})",
        R"({"items":{}})",
        R"({"size":[]})",
        R"({"dpi":1e400})",
        R"({"dpi":-1e999})",
        R"([])",
        R"("page")",
        R"({"size":{"h":842,)",
        "not json",
        "",
    };
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(SmartFoundPage::from(json));
        EXPECT_TRUE(warnedThrownError());
    }
    // The failure has to travel up from a field of an item through the page to the document.
    EXPECT_FALSE(SmartFoundDocument::from(R"({"pages":[{"items":[{"cf":true}]}]})"));
    EXPECT_FALSE(SmartFoundDocument::from(R"({"author":["Ann"]})"));
}

TEST_F(SmartFoundContentTest, NonFiniteNumbersFailTheEncoding)
{
    // JSON has no notation for infinity or NaN, so neither may reach the output.
    for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        SmartFoundPage page = a4Page();
        SmartFoundItem item = SmartFoundItem::make(QStringLiteral("x"), QRectF(1, 2, 3, 4));
        item.box->w = bad;
        page.items = QList<SmartFoundItem>{item};
        EXPECT_FALSE(page.toData(true));
        EXPECT_FALSE(page.toData(false));
        // toString falls back to the text that an empty page also gives. Only toData, with its
        // empty optional, tells a failure from a page without content.
        EXPECT_EQ(page.toString(true), QStringLiteral("{}"));
        EXPECT_TRUE(warnedThrownError());

        SmartFoundDocument document;
        // A single bad number inside one page empties the whole document's text as well.
        document.pages = QList<SmartFoundPage>{page};
        EXPECT_EQ(document.toString(false), QStringLiteral("{}"));
    }
}

TEST_F(SmartFoundContentTest, EveryFieldRoundTrips)
{
    SmartFoundFont font{QStringLiteral("Helvetica"), 12.5, true, false, true, false, true, false};
    SmartFoundItem item = SmartFoundItem::make(QStringLiteral("Total 12,50 €"), QRectF(1.25, 2, 30, 12));
    item.font = font;
    item.bl = 9.75;
    item.cf = 0.5;
    SmartFoundPage page = a4Page();
    page.items = QList<SmartFoundItem>{item};
    page.fonts = QList<SmartFoundFont>{font};
    page.dpi = 144;
    page.readings =
        QList<SmartFoundItem>{SmartFoundItem::make(QStringLiteral("Total 12.50"), QRectF(1, 2, 40, 12))};
    page.dateReadings =
        QList<SmartFoundItem>{SmartFoundItem::make(QStringLiteral("20.03.2018"), QRectF(1, 20, 40, 12))};
    // The text holds a line break and quotes, and an item holds a euro sign, so escaping and
    // non-ASCII characters take part in the round trip. The second page is empty on purpose.
    SmartFoundDocument document{{},
                                QStringLiteral("Ann"),
                                QStringLiteral("Writer"),
                                QStringLiteral("pdf"),
                                QStringLiteral("line one\nline \"two\""),
                                QList<SmartFoundPage>{page, SmartFoundPage()}};
    for (bool pretty : {false, true}) {
        SCOPED_TRACE(pretty);
        const std::optional<SmartFoundDocument> decoded = SmartFoundDocument::from(*document.toData(pretty));
        ASSERT_TRUE(decoded);
        // Both decoded forms are compared through the sorted pretty text, which covers all encoded
        // fields at once. The checks below then look at single values.
        EXPECT_EQ(decoded->toString(true), document.toString(true));
        EXPECT_EQ(decoded->pages->at(0).items->at(0).font->name, QStringLiteral("Helvetica"));
        // An optional equals false only when it holds false, so this also proves that a stored
        // false is not dropped as absent.
        EXPECT_EQ(decoded->pages->at(0).items->at(0).font->caps, false);
        EXPECT_EQ(decoded->pages->at(0).items->at(0).box->rect(), QRectF(1.25, 2, 30, 12));
        EXPECT_EQ(decoded->pages->at(0).readings->at(0).text, QStringLiteral("Total 12.50"));
        EXPECT_EQ(decoded->pages->at(0).dateReadings->at(0).text, QStringLiteral("20.03.2018"));
        EXPECT_EQ(decoded->pages->at(1).toString(false), QStringLiteral("{}"));
    }
}

TEST_F(SmartFoundContentTest, FeatureExtractionFollowsTheSameRules)
{
    SmartFoundFeature feature{SmartFoundBox::fromRect(QRectF(1, 2, 3, 4)),
                              0.75,
                              QStringLiteral("DE/12"),
                              QStringLiteral("vat")};
    // The nullopt at the end leaves no key in the expected string, just as absent fields of a page
    // do.
    SmartFoundExtraction extraction{{}, QList<SmartFoundFeature>{feature}, std::nullopt};
    EXPECT_EQ(
        extraction.toString(false),
        QStringLiteral(
            R"({"features":[{"box":{"h":4,"w":3,"x":1,"y":2},"score":0.75,"string":"DE\/12","type":"vat"}]})"));
    const auto decoded = SmartFoundExtraction::from(*extraction.toData(false));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->features->at(0).string, QStringLiteral("DE/12"));
    EXPECT_FALSE(SmartFoundExtraction::from(R"({"features":[{"score":"high"}]})"));
}

TEST_F(SmartFoundContentTest, BoxAndSizeConversions)
{
    // A conversion needs all its parts; one missing number gives no rectangle or size instead of a
    // zero in its place. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ((SmartFoundBox{1, 2, 3, std::nullopt}.rect()), std::nullopt);
    EXPECT_EQ((SmartFoundSize{842, std::nullopt}.size()), std::nullopt);
    EXPECT_EQ(SmartFoundSize::fromSize(QSizeF(595, 842)).size(), QSizeF(595, 842));
    const SmartFoundItem item = SmartFoundItem::make(QStringLiteral("a"), QRectF(1, 2, 3, 4));
    // make sets only text and box.
    EXPECT_FALSE(item.font || item.bl || item.cf);
}
