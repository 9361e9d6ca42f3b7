// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentRowMarks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks which marks a document row shows: star, unpaid, unconfirmed or duplicate, with their
// images, heights and the number of days due. Facts about a document go into zqDocumentRowMarks
// together with the node's uid, the payment setting, the present time and a width. Several tests
// put the same facts through zqConfirmedImage, whose single image must agree with the marks. The
// present is this constant, so the ages of the bills do not depend on the day of the run.
const QDateTime now(QDate(2026, 3, 20), QTime(10, 0));

// The common starting point is a confirmed document, and a test changes just the facts it is
// about. Ten days ago gives 10 March, and a negative number gives a date in the future.
ZRDocumentRowFacts datedDaysAgo(int days)
{
    ZRDocumentRowFacts facts;
    facts.uid = u"doc"_s;
    facts.confirmed = true;
    facts.date = now.addDays(-days);
    return facts;
}

struct NotPaidCase {
    const char *name;
    int daysAgo;
    const char *image;
    // Whether the number of days stands beside the mark. If not, dueDays is not compared.
    bool countShown;
};

class NotPaidNodeTest : public testing::TestWithParam<NotPaidCase>
{
};

TEST_P(NotPaidNodeTest, TheMarkAgesWithTheBill)
{
    const NotPaidCase &c = GetParam();
    ZRDocumentRowFacts facts = datedDaysAgo(c.daysAgo);
    facts.star = true;
    facts.confirmed = false; // neither star nor unconfirmed marks show in this node
    // The payment setting is passed as false, yet the unpaid mark is expected: in this node it
    // does not depend on the setting.
    const ZRDocumentRowMarks marks = zqDocumentRowMarks(facts, zrNotPaidNodeUid, false, now, 300);
    EXPECT_TRUE(marks.unpaidVisible);
    EXPECT_EQ(marks.unpaidY, 31);
    EXPECT_EQ(marks.unpaidImage, QString::fromLatin1(c.image));
    EXPECT_EQ(marks.dueDaysVisible, c.countShown);
    if (c.countShown) {
        EXPECT_EQ(marks.dueDays, c.daysAgo);
    }
    EXPECT_FALSE(marks.starVisible);
    EXPECT_FALSE(marks.unconfirmedVisible);
    // The single image of the document follows the same thresholds.
    EXPECT_EQ(zqConfirmedImage(facts, zrNotPaidNodeUid, false, now), QString::fromLatin1(c.image));
}

// The values sit on both sides of every limit. The plain image lasts up to day 10, orange covers
// 11 to 14, and red starts at 15. The count appears from day 2, and a bill dated in the future
// looks like one of today.
INSTANTIATE_TEST_SUITE_P(Days,
                         NotPaidNodeTest,
                         testing::Values(NotPaidCase{"Today", 0, "ListUnpaid", false},
                                         NotPaidCase{"Yesterday", 1, "ListUnpaid", false},
                                         NotPaidCase{"TwoDays", 2, "ListUnpaid", true},
                                         NotPaidCase{"TenDays", 10, "ListUnpaid", true},
                                         NotPaidCase{"ElevenDays", 11, "ListUnpaidOrange", true},
                                         NotPaidCase{"FourteenDays", 14, "ListUnpaidOrange", true},
                                         NotPaidCase{"FifteenDays", 15, "ListUnpaidRed", true},
                                         NotPaidCase{"Future", -3, "ListUnpaid", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// In the recent imports node the duplicate status takes the place of the unconfirmed mark, even on
// a confirmed document, and it also displaces the unpaid mark although the setting is on. In other
// nodes the status has no effect, and the confirmed flag decides.
TEST(ZRDocumentRowMarksTest, DuplicateMarkOnlyInTheRecentImportsNode)
{
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        ZRDocumentRowFacts facts = datedDaysAgo(3);
        facts.confirmed = confirmed;
        facts.statusCode = zrDuplicateStatusCode;
        const ZRDocumentRowMarks recent = zqDocumentRowMarks(facts, zrRecentImportsNodeUid, true, now, 300);
        EXPECT_TRUE(recent.unconfirmedVisible);
        EXPECT_EQ(recent.unconfirmedImage, u"ListDuplicate"_s);
        EXPECT_EQ(recent.unconfirmedToolTipKey, u"list.tooltipDuplicate"_s);
        EXPECT_FALSE(recent.unpaidVisible);
        EXPECT_EQ(zqConfirmedImage(facts, zrRecentImportsNodeUid, true, now), u"ListDuplicate"_s);

        const ZRDocumentRowMarks elsewhere = zqDocumentRowMarks(facts, u"all"_s, false, now, 300);
        EXPECT_EQ(elsewhere.unconfirmedVisible, !confirmed);
        if (!confirmed) {
            EXPECT_EQ(elsewhere.unconfirmedImage, u"ListUnconfirmed"_s);
            EXPECT_EQ(elsewhere.unconfirmedToolTipKey, u"Unconfirmed"_s);
        }
    }
}

// A star alone sits at y 20. With a second mark it moves up to 10 and the other one takes 31.
TEST(ZRDocumentRowMarksTest, AStarStacksWithASecondMarkOnly)
{
    ZRDocumentRowFacts starred = datedDaysAgo(3);
    starred.star = true;
    ZRDocumentRowMarks alone = zqDocumentRowMarks(starred, u"all"_s, true, now, 300);
    EXPECT_TRUE(alone.starVisible);
    EXPECT_EQ(alone.starY, 10); // confirmed and unpaid: the unpaid mark is the second one
    EXPECT_TRUE(alone.unpaidVisible);
    EXPECT_EQ(alone.unpaidY, 31);

    // A payment date removes the unpaid mark, which leaves the star on its own.
    starred.hasPaymentDate = true;
    alone = zqDocumentRowMarks(starred, u"all"_s, true, now, 300);
    EXPECT_TRUE(alone.starVisible);
    EXPECT_EQ(alone.starY, 20);
    EXPECT_FALSE(alone.unpaidVisible);

    // Now the unconfirmed mark is the second one, so the star moves up again.
    starred.confirmed = false;
    const ZRDocumentRowMarks stacked = zqDocumentRowMarks(starred, u"all"_s, true, now, 300);
    EXPECT_EQ(stacked.starY, 10);
    EXPECT_EQ(stacked.unconfirmedY, 31);
}

TEST(ZRDocumentRowMarksTest, UnpaidMarkNeedsTheSettingNoDoctypeAndNoPaymentDate)
{
    struct Case {
        const char *name;
        // Three states: a missing settings record counts as switched off.
        std::optional<bool> showPayment;
        bool hasDoctype;
        bool hasPaymentDate;
        bool shown;
    };

    for (const Case &c : {Case{"Shown", true, false, false, true},
                          Case{"SettingOff", false, false, false, false},
                          Case{"NoSettingsRecord", std::nullopt, false, false, false},
                          Case{"PlainDocument", true, true, false, false},
                          Case{"Paid", true, false, true, false}}) {
        SCOPED_TRACE(c.name);
        // At 30 days the bill would be red in the unpaid node. In "all" the plain image is
        // expected, so the mark does not age there.
        ZRDocumentRowFacts facts = datedDaysAgo(30);
        facts.hasDoctype = c.hasDoctype;
        facts.hasPaymentDate = c.hasPaymentDate;
        EXPECT_EQ(zqDocumentRowMarks(facts, u"all"_s, c.showPayment, now, 300).unpaidVisible, c.shown);
        EXPECT_EQ(zqConfirmedImage(facts, u"all"_s, c.showPayment, now),
                  c.shown ? u"ListUnpaid"_s : QString());
    }
}

// Of a width of 320 the contact gets 280, and 180 when the currency is foreign. The other 100 go
// to the longer amount text.
TEST(ZRDocumentRowMarksTest, ForeignCurrencyLeavesMoreRoomForTheAmount)
{
    ZRDocumentRowFacts facts = datedDaysAgo(1);
    const int domestic = zqDocumentRowMarks(facts, u"all"_s, true, now, 320).contactWidth;
    facts.isDefaultCurrency = false;
    const int foreign = zqDocumentRowMarks(facts, u"all"_s, true, now, 320).contactWidth;
    EXPECT_EQ(domestic, 280);
    EXPECT_EQ(domestic - foreign, 100);
}

} // namespace
