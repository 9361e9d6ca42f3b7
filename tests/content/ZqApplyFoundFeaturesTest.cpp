// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZqApplyFoundFeatures.h"

#include "foundation/ZqCalendar.h"
#include "model/DocumentTestSupport.h"
#include "model/SettingsSchema.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace
{

// Checks how zqApplyFoundFeatures writes a map of found values into a document, and when it leaves
// the old ones alone. Each test starts from the filled document of ApplyFixture, passes a map, the
// document and the flag that skips the values, and then reads the fields back. Table tests build a
// new fixture per row, so no row sees what an earlier one wrote. Amounts are compared as Decimal
// through dec, which dereferences the parsed result, so its text must be a valid number.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A document of a EUR library with every value already set, so that each case shows what changes.
struct ApplyFixture : EuroLibraryFixture {
    DocumentSchema doc = insert<DocumentSchema>();
    SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    // Dates travel as day numbers of the form year, month, day: 20200101 is 1 January 2020. The
    // function days turns a date back into such a number.
    QDateTime before = *dateFromDays(20200101);

    ApplyFixture()
    {
        // With these two switched off, a found title or currency isn't taken over, so they are on
        // for every test that doesn't set them itself.
        settings.setSFeatureIdentifier(true);
        settings.setSFeatureCurrency(true);
        doc.setTitle(u"old title"_s);
        doc.setDate(before);
        doc.setGross(dec("1"));
        doc.setIban(u"old iban"_s);
        doc.setCurrencyCode(u"USD"_s);
        // Starts as true so that a run whose map has no usable "ocr" value shows up as a change to
        // false.
        doc.setOcr(true);
    }

    // Also made inside a test, one fresh document per table row.
    void TestBody() override {}

    // Gives the tax lines by rate, so a comparison doesn't depend on the order in which the
    // document lists them. If two lines had the same rate, emplace would keep the first.
    std::map<double, Decimal> taxLines() const
    {
        std::map<double, Decimal> lines;
        for (const TaxDetail &line : doc.zqTaxDetailsList())
            lines.emplace(line.percent(), line.amount());
        return lines;
    }
};

using ZqApplyFoundFeaturesTest = ApplyFixture;

// Builds one entry of the "taxes" list: the rate first, then the amount.
QVariantList pair(const QVariant &rate, const QVariant &amount)
{
    return {rate, amount};
}

} // namespace

TEST_F(ZqApplyFoundFeaturesTest, WritesEveryFoundValue)
{
    zqApplyFoundFeatures({{u"text"_s, u"ACME GmbH\nMusterstrasse 12\nRechnung"_s},
                          {u"ocr"_s, true},
                          {u"title"_s, u"R-4711"_s},
                          {u"date"_s, 20240305},
                          {u"gross"_s, 119.004},
                          {u"tax"_s, 19.0},
                          {u"taxRate"_s, 19},
                          {u"iban"_s, u"DE89370400440532013000"_s},
                          {u"currency"_s, u"CHF"_s}},
                         doc,
                         false);
    EXPECT_EQ(doc.content(), u"ACME GmbH\nMusterstrasse 12\nRechnung"_s);
    // The metadata is the start of the text in lower case with the line break as a blank: "ACME
    // GmbH" is 9 characters, the break makes 10 and "Mu" makes 12.
    EXPECT_EQ(doc.metaData(), u"acme gmbh mu"_s);
    EXPECT_TRUE(doc.ocr());
    EXPECT_EQ(doc.title(), u"R-4711"_s);
    EXPECT_EQ(days(doc.date()), 20240305);
    // The found 119.004 arrives as 119, so the third decimal place doesn't get into the document.
    EXPECT_EQ(doc.gross(), dec("119"));
    EXPECT_EQ(doc.tax(), dec("19"));
    // A single rate puts the whole tax amount on one line of that rate.
    EXPECT_EQ(taxLines(), (std::map<double, Decimal>{{19.0, dec("19")}}));
    EXPECT_EQ(doc.iban(), u"DE89370400440532013000"_s);
    EXPECT_EQ(doc.currencyCode(), u"CHF"_s);
}

// A feature script run again over a confirmed document of a revision-safe library finds new values; the
// document keeps its bookkeeping data and takes only what stays open (its text and IBAN).
TEST_F(ZqApplyFoundFeaturesTest, LockedDocumentKeepsItsBookkeepingData)
{
    // The fixture has the title and currency settings on, so in this test it is the lock that
    // keeps those two fields, not the settings.
    settings.setSRevisionSafetyMode(1);
    doc.setConfirmed(true);
    // The confirmed state is saved before the new values arrive; if that failed, the checks below
    // would say nothing about a confirmed document in the library.
    ASSERT_TRUE(main->save());
    zqApplyFoundFeatures({{u"text"_s, u"ACME GmbH"_s},
                          {u"title"_s, u"R-4711"_s},
                          {u"date"_s, 20240305},
                          {u"gross"_s, 119.0},
                          {u"iban"_s, u"DE89370400440532013000"_s},
                          {u"currency"_s, u"CHF"_s}},
                         doc,
                         false);
    EXPECT_EQ(doc.content(), u"ACME GmbH"_s);
    EXPECT_EQ(doc.iban(), u"DE89370400440532013000"_s);
    EXPECT_EQ(doc.title(), u"old title"_s);
    EXPECT_EQ(doc.date(), before);
    EXPECT_EQ(doc.gross(), dec("1"));
    EXPECT_EQ(doc.currencyCode(), u"USD"_s);
}

TEST_F(ZqApplyFoundFeaturesTest, TaxLinesFromTheTaxesList)
{
    struct Case {
        const char *name;
        QVariantMap info;
        std::optional<Decimal> tax;
        std::map<double, Decimal> lines;
    };

    // Only the first two pairs can become lines: the third has a rate of 0 and the fourth an
    // amount of 0. Their amounts, 19.0 and 7.6, add up to the tax of 26.6 in the first case.
    const QVariantList taxes{pair(19, 19.0), pair(7, 7.6), pair(0, 3.0), pair(5, 0)};
    // The "tax" value decides first: when it is 0 or absent, neither the rate nor the list is
    // used. With a tax, "taxRate" comes before "taxes", so the pair of 7 and 1.0 leaves no line.
    // Entries that are too short or no list at all are passed over without stopping the pair after
    // them.
    const std::vector<Case> cases = {
        {"SkipsZeroRatesAndAmounts",
         {{u"tax"_s, 26.6}, {u"taxes"_s, taxes}},
         dec("26.6"),
         {{19, dec("19")}, {7, dec("7.6")}}},
        {"ZeroTaxWritesNothing", {{u"tax"_s, 0}, {u"taxRate"_s, 19}, {u"taxes"_s, taxes}}, std::nullopt, {}},
        {"RateWinsOverTheList",
         {{u"tax"_s, 19.0}, {u"taxRate"_s, 19}, {u"taxes"_s, QVariantList{pair(7, 1.0)}}},
         dec("19"),
         {{19, dec("19")}}},
        {"ShortAndForeignEntriesSkipped",
         {{u"tax"_s, 7.6},
          {u"taxes"_s,
           QVariantList{QVariantList{19}, QVariantList{}, u"x"_s, pair(u"7"_s, 7.6), pair(7, 7.6)}}},
         dec("7.6"),
         {{7, dec("7.6")}}},
        {"ListWithoutTaxIsNotRead", {{u"taxes"_s, taxes}}, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ApplyFixture can be created here because it overrides TestBody, which is pure virtual in
        // testing::Test.
        ApplyFixture fixture;
        zqApplyFoundFeatures(c.info, fixture.doc, false);
        // The fixture sets no tax, so an empty optional means that nothing was written.
        EXPECT_EQ(fixture.doc.tax(), c.tax);
        EXPECT_EQ(fixture.taxLines(), c.lines);
    }
}

// The last argument is true here. The settings for title and currency are on, so the flag alone
// keeps those fields, and the IBAN stays as well, unlike in a locked document.
TEST_F(ZqApplyFoundFeaturesTest, SkipValuesWritesOnlyTextAndFlag)
{
    zqApplyFoundFeatures({{u"text"_s, u"Foo Bar Baz"_s},
                          {u"title"_s, u"new"_s},
                          {u"gross"_s, 5},
                          {u"date"_s, 20240305},
                          {u"iban"_s, u"new iban"_s},
                          {u"currency"_s, u"CHF"_s}},
                         doc,
                         true);
    EXPECT_EQ(doc.content(), u"Foo Bar Baz"_s);
    // The text has 11 characters, fewer than the 12 the metadata took from the longer one, so it
    // goes in whole.
    EXPECT_EQ(doc.metaData(), u"foo bar baz"_s);
    EXPECT_FALSE(doc.ocr()); // no "ocr": false, even though it was true
    EXPECT_EQ(doc.title(), u"old title"_s);
    EXPECT_EQ(doc.date(), before);
    EXPECT_EQ(doc.gross(), dec("1"));
    EXPECT_EQ(doc.iban(), u"old iban"_s);
    EXPECT_EQ(doc.currencyCode(), u"USD"_s);
}

TEST_F(ZqApplyFoundFeaturesTest, WrongTypesLeaveFieldsAlone)
{
    // A day number with a fraction, a day number as text, and 31 February, which has the right
    // form but isn't a day of the calendar.
    for (const QVariant &date : {QVariant(20123.5), QVariant(u"20240305"_s), QVariant(20240231)}) {
        SCOPED_TRACE(date.toString().toStdString());
        // The same document serves all rows, since each must leave date, gross and title as they
        // were. The flag differs: an "ocr" of 1 is no boolean and counts as false, so it replaces
        // the true of the fixture.
        zqApplyFoundFeatures({{u"date"_s, date}, {u"gross"_s, u"12"_s}, {u"title"_s, 5}, {u"ocr"_s, 1}},
                             doc,
                             false);
        EXPECT_EQ(doc.date(), before);
        EXPECT_EQ(doc.gross(), dec("1"));
        EXPECT_EQ(doc.title(), u"old title"_s);
        EXPECT_FALSE(doc.ocr());
    }
    // A whole day number that arrives as a double is a day number.
    zqApplyFoundFeatures({{u"date"_s, 20240305.0}}, doc, false);
    EXPECT_EQ(days(doc.date()), 20240305);
}

TEST_F(ZqApplyFoundFeaturesTest, LibrarySettingsDecideTitleAndCurrency)
{
    struct Case {
        bool identifier;
        bool currency;
        QVariantMap info;
        const char *title;
        const char *code;
    };

    // With the currency setting off, the document gets the library's EUR: neither the found CHF
    // nor its former USD stays. With the setting on but nothing found, it gets EUR too. A title is
    // different: without a new one that may be used, the old one remains.
    for (const Case &c :
         {Case{false, false, {{u"title"_s, u"new"_s}, {u"currency"_s, u"CHF"_s}}, "old title", "EUR"},
          Case{true, true, {{u"title"_s, u"new"_s}, {u"currency"_s, u"CHF"_s}}, "new", "CHF"},
          Case{true, true, {}, "old title", "EUR"}}) {
        SCOPED_TRACE(testing::Message() << c.identifier << c.currency);
        ApplyFixture fixture;
        fixture.settings.setSFeatureIdentifier(c.identifier);
        fixture.settings.setSFeatureCurrency(c.currency);
        zqApplyFoundFeatures(c.info, fixture.doc, false);
        EXPECT_EQ(fixture.doc.title(), QString::fromLatin1(c.title));
        EXPECT_EQ(fixture.doc.currencyCode(), QString::fromLatin1(c.code));
    }
}
