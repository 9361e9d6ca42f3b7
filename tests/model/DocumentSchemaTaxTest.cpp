// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ModelTestSupport.h"
#include "foundation/ZqJSONString.h"
#include "model/DocumentSchema.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace Qt::StringLiterals;

namespace
{

// Checks a document's tax lines, which are kept as JSON text with the percent as key and the
// amount as number, apart from the document's total tax. Changing single lines leaves the total
// alone until zqTaxUpdateSum is called, while setTax with a rate changes both together. The exact
// amounts come back from zqTaxDetailsObject and taxForRate, the rounded ones from
// zqTaxDetailsList. The helpers build exact decimals from text and sort the lines, and dec needs
// text that parses because it dereferences the result unchecked.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

struct DocumentSchemaTaxTest : ModelFixture {
    DocumentSchema document = insert<DocumentSchema>();
};

// The lines sorted by percent and amount, so that comparisons do not depend on the order.
QList<TaxDetail> sortedList(QList<TaxDetail> list)
{
    // Percent decides first and the amount breaks ties. The ties matter where several keys all
    // read as percent 0.
    std::sort(list.begin(), list.end(), [](const TaxDetail &a, const TaxDetail &b) {
        return a.percent() != b.percent() ? a.percent() < b.percent() : a.amount() < b.amount();
    });
    return list;
}

} // namespace

// Readable failure output; found by the test framework through the argument's (global) namespace.
void PrintTo(const TaxDetail &detail, std::ostream *os)
{
    *os << detail.percent() << "% " << detail.amount().toString().toStdString();
}

TEST_F(DocumentSchemaTaxTest, LinesAreSetReplacedAndRemovedWithoutTouchingTax)
{
    // A total that matches no sum of the lines below, so any unwanted update would show in the
    // last check.
    document.setTax(dec("1"));
    document.zqSetTaxDetailWithPercent(19, dec("19.00"));
    document.zqSetTaxDetailWithPercent(7, dec("0.70"));
    EXPECT_EQ(document.zqTaxDetailsObject(), (ZqTaxDetails{{u"19"_s, dec("19")}, {u"7"_s, dec("0.7")}}));
    // Amounts are written as plain JSON numbers without trailing zeros: 19.00 becomes 19 and 0.70
    // becomes 0.7.
    EXPECT_EQ(document.taxDetailsJson(), u"{\"19\":19,\"7\":0.7}"_s);

    document.zqSetTaxDetailWithPercent(19, dec("20"));
    // A missing amount removes the line for that percent, here the one just replaced with 20; the
    // line for 7 stays.
    document.zqSetTaxDetailWithPercent(19, std::nullopt);
    EXPECT_EQ(document.zqTaxDetailsObject(), (ZqTaxDetails{{u"7"_s, dec("0.7")}}));
    EXPECT_EQ(document.tax(), dec("1"));
}

TEST_F(DocumentSchemaTaxTest, UpdateSumAddsTheLinesAndGivesZeroWithoutThem)
{
    document.zqSetTaxDetailWithPercent(19, dec("19.00"));
    document.zqSetTaxDetailWithPercent(7, dec("0.70"));
    document.zqTaxUpdateSum();
    EXPECT_EQ(document.tax(), dec("19.7"));

    // Clears the lines only. The total keeps 19.7 until the next zqTaxUpdateSum, which then gives
    // 0 and not null.
    document.removeAllTaxValues();
    EXPECT_EQ(document.taxDetailsJson(), u"{}"_s);
    EXPECT_EQ(document.tax(), dec("19.7"));
    document.zqTaxUpdateSum();
    EXPECT_EQ(document.tax(), dec("0"));
}

TEST_F(DocumentSchemaTaxTest, SetTaxForRateLeavesOneLineAndItsTax)
{
    document.zqSetTaxDetailWithPercent(19, dec("19"));
    // Unlike zqSetTaxDetailWithPercent, this drops the lines of all other rates, so the 19 percent
    // line is gone.
    document.setTax(dec("3.5"), 7);
    EXPECT_EQ(document.zqTaxDetailsObject(), (ZqTaxDetails{{u"7"_s, dec("3.5")}}));
    EXPECT_EQ(document.tax(), dec("3.5"));

    // Without an amount no line is left for any rate, and the total becomes 0 instead of staying
    // at 3.5.
    document.setTax(std::nullopt, 7);
    EXPECT_TRUE(document.zqTaxDetailsObject().empty());
    EXPECT_EQ(document.tax(), dec("0"));
}

TEST_F(DocumentSchemaTaxTest, SetTaxForRateRoundsTheStoredTaxButNotTheLine)
{
    // The line keeps 1.005 as given, while the total is rounded to two places, giving 1.01.
    document.setTax(dec("1.005"), 19);
    EXPECT_EQ(document.taxForRate(19), dec("1.005"));
    EXPECT_EQ(document.tax(), dec("1.01"));
}

TEST_F(DocumentSchemaTaxTest, ListAndSumRoundWhileObjectAndLookupDoNot)
{
    document.zqSetTaxDetailWithPercent(19, dec("1.005"));
    document.zqSetTaxDetailWithPercent(7, dec("2.004"));
    // The list rounds each line by itself: 2.004 becomes 2 and 1.005 becomes 1.01. The stored
    // amounts stay exact, as the two reads below show.
    EXPECT_EQ(sortedList(document.zqTaxDetailsList()),
              (QList<TaxDetail>{TaxDetail(7, dec("2")), TaxDetail(19, dec("1.01"))}));
    EXPECT_EQ(document.zqTaxDetailsObject().at(u"19"_s), dec("1.005"));
    EXPECT_EQ(document.taxForRate(19), dec("1.005"));
    document.zqTaxUpdateSum();
    EXPECT_EQ(document.tax(), dec("3.01")); // the rounded lines, not 3.009 rounded
}

TEST_F(DocumentSchemaTaxTest, PercentKeysFollowTheKeyFormatter)
{
    const struct {
        double percent;
        const char *key;
    } cases[] = {{19, "19"}, {7.5, "7.5"}, {16.0, "16"}, {12.34567, "12.3457"}, {0, "0"}, {9.975, "9.975"}};

    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Setting the tax for a rate replaces all lines, so one document can serve every case
        // without being cleared in between.
        document.setTax(dec("1.25"), c.percent);
        EXPECT_EQ(document.zqTaxDetailsObject(), (ZqTaxDetails{{QString::fromLatin1(c.key), dec("1.25")}}));
        EXPECT_EQ(document.taxForRate(c.percent), dec("1.25"));
    }
}

// A rate with more than four fraction digits is stored under its rounded key; looking it up with the same
// rate must find that line again.
TEST_F(DocumentSchemaTaxTest, LookupOfARoundedRateFindsItsLine)
{
    document.zqSetTaxDetailWithPercent(12.34567, dec("4.2"));
    EXPECT_EQ(document.taxDetailsJson(), u"{\"12.3457\":4.2}"_s);
    EXPECT_EQ(document.taxForRate(12.34567), dec("4.2"));
    // Both rates format to the key "12.3457" and so share one line. The rate 12.3 has a key of its
    // own and finds nothing; there is no search for a near value.
    EXPECT_EQ(document.taxForRate(12.3457), dec("4.2"));
    EXPECT_EQ(document.taxForRate(12.3), std::nullopt);
}

TEST_F(DocumentSchemaTaxTest, SignedLookupFollowsTheDocumentKind)
{
    document.zqSetTaxDetailWithPercent(19, dec("19.99"));
    for (bool income : {false, true}) {
        SCOPED_TRACE(income);
        document.setCredit(income);
        // With the sign requested, the amount is negated unless the document is a credit: 19.99
        // stays for true and becomes -19.99 for false. The stored line is the same in both cases.
        EXPECT_EQ(document.taxForRate(19, true), income ? dec("19.99") : dec("-19.99"));
        EXPECT_EQ(document.taxForRate(19, false), dec("19.99"));
        // A missing line stays missing when the sign is requested; it does not turn into 0.
        EXPECT_EQ(document.taxForRate(7, true), std::nullopt);
    }
}

TEST_F(DocumentSchemaTaxTest, UnreadableTextWarnsAndCountsAsNoLines)
{
    // One bad value rejects the whole text: with "7" set to null, the valid line for 19 is not
    // returned either. An amount written as a string is refused as well, even though it reads as a
    // number.
    const char *texts[] = {
        "not json",
        "[19, 7]",
        "\"19\"",
        R"({"19":"19.00"})",
        R"({"19":19,"7":null})",
        R"({"19":1e200})",
        R"({19:19})", // JSON5 is not what the writer stores
        "",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        document.setTaxDetailsJson(QString::fromUtf8(text));
        // Set anew for each text, so the 0 checked below must come from zqTaxUpdateSum and not
        // from the round before.
        document.setTax(dec("5"));
        ZqLogRecorder log;
        EXPECT_TRUE(document.zqTaxDetailsObject().empty());
        EXPECT_TRUE(document.zqTaxDetailsList().isEmpty());
        EXPECT_EQ(document.zqTaxDetailsTypescript(), ZqJsonValue(ZqJsonValue::Object{}));
        document.zqTaxUpdateSum();
        EXPECT_EQ(document.tax(), dec("0"));
        const QStringList warnings =
            log.messages(ZqLogLevel_warning, u"#document Error decoding tax details: "_s);
        // The object, the list, the script value and the sum each decode the text for themselves
        // and warn once, which makes four. A cached result would change this count.
        EXPECT_EQ(warnings.size(), 4);
        EXPECT_EQ(document.taxDetailsJson(), QString::fromUtf8(text)); // a read never repairs the text
    }
}

TEST_F(DocumentSchemaTaxTest, NoTextIsNoLinesWithoutAWarning)
{
    ZqLogRecorder log;
    EXPECT_TRUE(document.zqTaxDetailsObject().empty());
    EXPECT_TRUE(document.zqTaxDetailsList().isEmpty());
    EXPECT_TRUE(log.messages(ZqLogLevel_warning).isEmpty());
}

TEST_F(DocumentSchemaTaxTest, WritingReplacesUnreadableTextWithTheNewStateOnly)
{
    document.setTaxDetailsJson(u"{broken"_s);
    // Nothing is salvaged from text that cannot be read; the new line becomes the entire content.
    document.zqSetTaxDetailWithPercent(7, dec("0.7"));
    EXPECT_EQ(document.taxDetailsJson(), u"{\"7\":0.7}"_s);
}

TEST_F(DocumentSchemaTaxTest, KeyThatIsNoNumberGivesPercentZero)
{
    // The key has to be a number in full: a leading blank or a trailing percent sign is enough to
    // give 0. Such lines are kept side by side and not merged, so three lines with percent 0 come
    // back.
    document.setTaxDetailsJson(uR"({"reduced":1.5," 7":2,"19":3,"7%":4})"_s);
    EXPECT_EQ(sortedList(document.zqTaxDetailsList()),
              (QList<TaxDetail>{TaxDetail(0, dec("1.5")),
                                TaxDetail(0, dec("2")),
                                TaxDetail(0, dec("4")),
                                TaxDetail(19, dec("3"))}));
}

TEST_F(DocumentSchemaTaxTest, AmountsKeepTheirExactDigits)
{
    // The amount for 7 has 34 significant digits, about twice what a double can carry. Passing
    // through a double anywhere between reading and writing would cut its tail off.
    document.setTaxDetailsJson(uR"({"19":19.99,"7":0.1000000000000000055511151231257827})"_s);
    EXPECT_EQ(document.zqTaxDetailsObject().at(u"7"_s), dec("0.1000000000000000055511151231257827"));
    EXPECT_EQ(zqJSONString(document.zqTaxDetailsTypescript(), false),
              u"{\"19\":19.99,\"7\":0.1000000000000000055511151231257827}"_s);
}

TEST_F(DocumentSchemaTaxTest, RecordCarriesTheLinesAsNumbers)
{
    document.zqSetTaxDetailWithPercent(19, dec("19.00"));
    document.zqSetTaxDetailWithPercent(7, dec("0.70"));
    const std::optional<ZqJsonValue> record = document.toJsonRecord();
    // Both this and the pointer check below stop the test early, because the values are
    // dereferenced right after.
    ASSERT_TRUE(record);
    const ZqJsonValue *details = record->find(u"taxDetails"_s);
    ASSERT_NE(details, nullptr);
    // The record must hold the lines as a JSON object with numbers, not as the stored text wrapped
    // in a string.
    EXPECT_EQ(zqJSONString(*details, false), u"{\"19\":19,\"7\":0.7}"_s);
    EXPECT_EQ(details->value(u"7"_s).toDouble(), 0.7);
}
