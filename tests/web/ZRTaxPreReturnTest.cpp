// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZRTaxPreReturn.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the computation of an advance tax return from a list of documents: the year and period
// code from their dates, the numbered amounts from sales and purchases, and the property list
// written from the result. Small builders make documents with just the fields a case needs and
// leave the rest at their defaults. Amounts start as text and go through Decimal, so no binary
// rounding gets into the expected values.
Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// Noon keeps the calendar day the same even if a time zone conversion moves the time by some
// hours. The amounts and the currency stay at their defaults.
TaxPreReturnDocument dated(int year, int month, int day)
{
    TaxPreReturnDocument document;
    document.significantDate = QDateTime(QDate(year, month, day), QTime(12, 0));
    return document;
}

// The lines map a tax rate to the tax charged at that rate. Net and total tax are passed
// separately and not checked against the lines, so a case can leave part of the net uncovered by
// them.
TaxPreReturnDocument sale(const char *net, const char *tax, ZqTaxDetails lines)
{
    TaxPreReturnDocument document = dated(2026, 3, 10);
    document.credit = true;
    document.net = dec(net);
    document.tax = dec(tax);
    document.taxDetails = std::move(lines);
    return document;
}

// Leaves credit unset, which is what makes the document count as an expense and its tax go into
// field 66.
TaxPreReturnDocument purchase(const char *tax)
{
    TaxPreReturnDocument document = dated(2026, 3, 12);
    document.tax = dec(tax);
    return document;
}

// The period is the month's number, 41 to 44 for the quarters, or empty if the dates fit neither.
struct PeriodCase {
    const char *name;
    QDate first;
    QDate last;
    const char *year;
    const char *period;
};

// The whole map is compared, so a field too many fails a case just as a wrong amount does.
struct FieldsCase {
    const char *name;
    QList<TaxPreReturnDocument> documents;
    std::map<QString, QString> fields;
};

} // namespace

TEST(ZRTaxPreReturnTest, PeriodCodeIsTheMonthTheQuarterOrNone)
{
    // A single month wins over its quarter: 3 and 28 March give 3, not 41. 20 March and 2 April
    // lie only days apart but in two quarters, so the code is empty. Over a change of year the
    // latest date sets the year, 2026.
    const PeriodCase cases[] = {
        {"OneMonth", QDate(2026, 3, 3), QDate(2026, 3, 28), "2026", "3"},
        {"FirstQuarter", QDate(2026, 1, 5), QDate(2026, 3, 20), "2026", "41"},
        {"ThirdQuarter", QDate(2026, 7, 2), QDate(2026, 9, 30), "2026", "43"},
        {"FourthQuarter", QDate(2026, 11, 15), QDate(2026, 12, 10), "2026", "44"},
        {"TwoQuarters", QDate(2026, 3, 20), QDate(2026, 4, 2), "2026", ""},
        {"TwoYears", QDate(2025, 12, 28), QDate(2026, 1, 3), "2026", ""},
    };
    for (const PeriodCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Out of order on purpose: the earliest and latest dates count, not the list's order.
        const std::optional<TaxPreReturn> result =
            zrComputeTaxPreReturn({dated(c.last.year(), c.last.month(), c.last.day()),
                                   dated(c.first.year(), c.first.month(), c.first.day())},
                                  u"EUR"_s);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->year, QString::fromLatin1(c.year));
        EXPECT_EQ(result->period, QString::fromLatin1(c.period));
    }
}

TEST(ZRTaxPreReturnTest, FieldsRoundTheTaxBasesDown)
{
    // The base is worked out from the tax: 19.99 / 0.19 is 105.21, cut to 105. Field 35 takes the
    // net that fields 81 and 86 leave over: 1000.40 less 100 is 900.40, cut to 900. Tax at another
    // rate, such as 10 percent, goes into field 36 with its base in 35. Field 66 adds up the
    // purchases, 3.80 + 1.20 = 5,00. Bases are whole numbers, while taxes have two places and a
    // decimal comma. Without sales only field 66 remains.
    const FieldsCase cases[] = {
        {"NineteenPercentOfNineteen",
         {sale("100.00", "19.00", {{u"19"_s, dec("19.00")}})},
         {{u"81"_s, u"100"_s}, {u"35"_s, u"0"_s}, {u"36"_s, u"0,00"_s}, {u"66"_s, u"0,00"_s}}},
        {"BaseOfNineteenNinetyNineIsRoundedDown",
         {sale("105.21", "19.99", {{u"19"_s, dec("19.99")}})},
         {{u"81"_s, u"105"_s}, {u"35"_s, u"0"_s}, {u"36"_s, u"0,00"_s}, {u"66"_s, u"0,00"_s}}},
        {"OtherRatesTakeTheRest",
         {sale("1000.40", "19.00", {{u"19"_s, dec("19.00")}})},
         {{u"81"_s, u"100"_s}, {u"35"_s, u"900"_s}, {u"36"_s, u"0,00"_s}, {u"66"_s, u"0,00"_s}}},
        {"SevenAndNineteen",
         {sale("200.00", "26.00", {{u"19"_s, dec("19.00")}, {u"7"_s, dec("7.00")}}),
          purchase("3.80"),
          purchase("1.20")},
         {{u"81"_s, u"100"_s},
          {u"86"_s, u"100"_s},
          {u"35"_s, u"0"_s},
          {u"36"_s, u"0,00"_s},
          {u"66"_s, u"5,00"_s}}},
        {"TaxAtAnotherRate",
         {sale("100.00", "10.00", {{u"10"_s, dec("10.00")}})},
         {{u"35"_s, u"100"_s}, {u"36"_s, u"10,00"_s}, {u"66"_s, u"0,00"_s}}},
        {"NoSales", {purchase("19.00")}, {{u"66"_s, u"19,00"_s}}},
    };
    for (const FieldsCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TaxPreReturn> result = zrComputeTaxPreReturn(c.documents, u"EUR"_s);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->fields, c.fields);
    }
}

TEST(ZRTaxPreReturnTest, NoDocumentsOrNoDatesGiveNothing)
{
    EXPECT_FALSE(zrComputeTaxPreReturn({}, u"EUR"_s));
    // A document with no date gives no period, so the result is empty and not a return full of
    // zeros.
    EXPECT_FALSE(zrComputeTaxPreReturn({TaxPreReturnDocument()}, u"EUR"_s));
}

TEST(ZRTaxPreReturnTest, ForeignAmountsAreConvertedOrRefused)
{
    TaxPreReturnDocument foreign = sale("100.00", "19.00", {{u"19"_s, dec("19.00")}});
    foreign.currencyCode = u"USD"_s;
    foreign.exchangeRate = dec("0.5");
    // Names no currency and is still summed without a rate, so it counts as being in the currency
    // passed to the computation.
    const TaxPreReturnDocument local = sale("100.00", "19.00", {{u"19"_s, dec("19.00")}});
    const std::optional<TaxPreReturn> mixed = zrComputeTaxPreReturn({local, foreign}, u"EUR"_s);
    ASSERT_TRUE(mixed);
    // 19.00 EUR plus 19.00 USD at 0.5 is 28.50 EUR of tax, on a base of 150.
    EXPECT_EQ(mixed->fields.at(u"81"_s), u"150"_s);
    // Shows that the net is converted as well: 100 + 50 less the base of 150 leaves 0, whereas an
    // unconverted net would leave 50.
    EXPECT_EQ(mixed->fields.at(u"35"_s), u"0"_s);

    // Only the rate is taken away; the currency stays USD. The sum must then be refused as a
    // whole, not made with an assumed rate of 1.
    foreign.exchangeRate.reset();
    // Caught by hand so that the error's case name and message can be checked. FAIL covers a call
    // that returns normally.
    try {
        zrComputeTaxPreReturn({local, foreign}, u"EUR"_s);
        FAIL() << "a sum over currencies without a rate must not be made";
    } catch (const ZRTaxPreReturnError &error) {
        EXPECT_EQ(error.caseName(), u"missingExchangeRate"_s);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST(ZRTaxPreReturnTest, PropertyListCarriesTheReturn)
{
    const TaxPreReturn preReturn{u"2026"_s, u"41"_s, {{u"81"_s, u"100"_s}, {u"66"_s, u"5,00"_s}}};
    const QString plist = QString::fromUtf8(zrTaxPreReturnPropertyList(preReturn));
    // Looks for single pieces, so the order of the keys and the indentation may change without
    // breaking the test.
    for (const char *expected : {"<key>Ersteller</key>",
                                 "<string>Dorvane</string>",
                                 "<key>UStVA</key>",
                                 "<key>Berichtigung</key>",
                                 "<false/>",
                                 "<key>81</key>",
                                 "<string>100</string>",
                                 "<key>66</key>",
                                 "<string>5,00</string>",
                                 "<key>Veranlagungsjahr</key>",
                                 "<string>2026</string>",
                                 "<key>Voranmeldungszeitraum</key>",
                                 "<string>41</string>"})
        EXPECT_TRUE(plist.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_TRUE(plist.startsWith(u"<?xml"_s));
}
