// SPDX-License-Identifier: AGPL-3.0-or-later
// The feature script itself (the resource "dump02"), run through the application's script runtime.
#include "content/JavascriptFeaturesAPI.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "support/MinimalPdf.h"
#include "support/RecognisedReceiptPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace
{

SmartFoundDocument documentOfText(const QString &text)
{
    SmartFoundDocument document;
    document.source = u"pdf"_s;
    document.text = text;
    document.pages = QList<SmartFoundPage>{};
    return document;
}

JavascriptFeaturesLibrary library(bool preferMDY, const QList<int> &rates = {})
{
    JavascriptFeaturesLibrary library;
    library.currency = u"EUR"_s;
    QList<Decimal> decimals;
    for (int rate : rates)
        decimals.append(*Decimal::fromString(QString::number(rate)));
    library.settingsShare = JavascriptFeaturesLibrary::SharedSettings{decimals, preferMDY, 3};
    return library;
}

QVariantMap infoOf(const QString &text, bool preferMDY = false, const QList<int> &rates = {})
{
    JavascriptFeaturesAPI api;
    const std::optional<QVariantMap> result =
        api.parseFeatures(documentOfText(text), library(preferMDY, rates));
    if (!result || result->value(u"success"_s) != QVariant(true)) {
        ADD_FAILURE() << "no success for " << text.toStdString();
        return {};
    }
    return result->value(u"info"_s).toMap();
}

struct Expected {
    const char *name;
    const char *text;
    bool preferMDY;
    QVariant date;
    QVariant gross;
    QVariant tax;
    QVariant currency;
};

struct GrossCase {
    const char *name;
    const char *text;
    double gross;
};

void expectGross(std::initializer_list<GrossCase> cases)
{
    for (const GrossCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(infoOf(QString::fromUtf8(c.text)).value(u"gross"_s).toDouble(), c.gross);
    }
}

struct DateCase {
    const char *name;
    const char *text;
    qlonglong date; // yyyymmdd, 0 for none
};

void expectDate(std::initializer_list<DateCase> cases)
{
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(infoOf(QString::fromUtf8(c.text)).value(u"date"_s).toLongLong(), c.date);
    }
}

} // namespace

TEST(FeatureScriptTest, FindsDateGrossTaxAndCurrency)
{
    const QVariant none;
    for (const Expected &c : {
             Expected{"GermanInvoice",
                      "Muster GmbH\nRechnung Nr. RE-2023-17\nDatum: 24.12.2023\nFällig am: 07.01.2024\n"
                      "Nettobetrag 1.000,00\nMwSt. 19% von 1.000,00 190,00\nGesamtbetrag 1.190,00 €",
                      false,
                      20231224,
                      1190.0,
                      190.0,
                      u"EUR"_s},
             Expected{"EnglishThousands",
                      "Sample Ltd\nDate: 03/04/2023\nSubtotal 1,234.00\nVAT 20% 246.80\nTotal due £1,480.80",
                      false,
                      20230403,
                      1480.8,
                      246.8,
                      u"GBP"_s},
             Expected{"MonthFirstBySetting",
                      "Invoice date 03/04/2023\nTotal $12.50",
                      true,
                      20230304,
                      12.5,
                      none,
                      u"USD"_s},
             Expected{"MonthFirstByAnotherDate",
                      "Order 12/24/2023\nDate 01/02/2024\nTotal USD 20.00",
                      false,
                      20240102,
                      20.0,
                      none,
                      u"USD"_s},
             Expected{"IsoAndNamed",
                      "Beleg 2023-05-06\nSumme EUR 9,99",
                      false,
                      20230506,
                      9.99,
                      none,
                      u"EUR"_s},
             Expected{"GermanMonthName",
                      "Datum 5. März 2022\nZu zahlen 45,00 EUR",
                      false,
                      20220305,
                      45.0,
                      none,
                      u"EUR"_s},
             Expected{"EnglishMonthFirst",
                      "Issued December 24, 2023\nAmount due $7.00",
                      false,
                      20231224,
                      7.0,
                      none,
                      u"USD"_s},
             Expected{"ReceiptWithCashAndChange",
                      "SHOP SDN BHD\n25/12/18 13:45\nTOTAL INCL GST 9.00\nCASH 50.00\nCHANGE 41.00",
                      false,
                      20181225,
                      9.0,
                      none,
                      none},
             Expected{"ShortYearShopReceipt",
                      "25-12-18\nRM 3.50\nTOTAL RM 7.00",
                      false,
                      20181225,
                      7.0,
                      none,
                      u"MYR"_s},
             Expected{"TwoTaxRates",
                      "Datum 01.02.2024\nMwSt 19% auf 100,00 19,00\nMwSt 7% auf 50,00 3,50\nSumme 172,50 €",
                      false,
                      20240201,
                      172.5,
                      22.5,
                      u"EUR"_s},
             Expected{"DueDateIsNotTheDate",
                      "Due date 2024-03-01\nInvoice date 2024-02-01\nTotal 5.00 EUR",
                      false,
                      20240201,
                      5.0,
                      none,
                      u"EUR"_s},
             Expected{"NoValues", "Just some words", false, none, none, none, none},
         }) {
        SCOPED_TRACE(c.name);
        const QVariantMap info = infoOf(QString::fromUtf8(c.text), c.preferMDY);
        EXPECT_EQ(info.value(u"date"_s).toLongLong(), c.date.toLongLong());
        EXPECT_DOUBLE_EQ(info.value(u"gross"_s).toDouble(), c.gross.toDouble());
        EXPECT_DOUBLE_EQ(info.value(u"tax"_s).toDouble(), c.tax.toDouble());
        if (c.currency.isValid()) {
            EXPECT_EQ(info.value(u"currency"_s).toString(), c.currency.toString());
        }
    }
}

TEST(FeatureScriptTest, MonthNamesStandInAnyLetterCaseWithAnySeparator)
{
    expectDate({
        DateCase{"Upper", "SHOP\n25 DEC 2018\nTOTAL 5.00", 20181225},
        DateCase{"Lower", "25 dec 2018", 20181225},
        DateCase{"Slashes", "Date: 25/Dec/2018 10:11", 20181225},
        DateCase{"SlashesShortYear", "25/DEC/18", 20181225},
        DateCase{"Dashes", "Date: 25-DEC-2018", 20181225},
        DateCase{"DashesShortYear", "25-Dec-18 10:11", 20181225},
        DateCase{"Dots", "25.Dec.2018", 20181225},
        DateCase{"NoSeparator", "25DEC2018", 20181225},
        DateCase{"FullNameAndSuffix", "25th December 2018", 20181225},
        DateCase{"MonthFirstShortYear", "DEC 25, 18", 20181225},
        DateCase{"MonthFirstDashes", "Dec-25-2018", 20181225},
        DateCase{"MonthFirstSlashes", "DEC/25/2018", 20181225},
        DateCase{"MonthFirstNoComma", "December 25 2018", 20181225},
        DateCase{"Malay", "Tarikh: 25 Dis 2018", 20181225},
        DateCase{"MalayMarch", "05-MAC-18", 20180305},
        // The minutes of a time after a month and day are no year.
        DateCase{"MonthFirstThenTime", "Sale Dec 18 13:45", 0},
    });
}

TEST(FeatureScriptTest, ADateRunTogetherWithItsTimeIsFound)
{
    expectDate({
        DateCase{"FourDigitYear", "25/12/201813:45:10", 20181225},
        DateCase{"TwoDigitYear", "25/12/1813:45", 20181225},
        DateCase{"SingleDigitHour", "25-12-20189:45", 20181225},
        DateCase{"MonthName", "25 Dec 201813:45", 20181225},
        DateCase{"YearFirst", "2018-12-2513:45", 20181225},
        DateCase{"AfterTheTime", "13:45:1025/12/2018", 20181225},
        // A year split by a space, but not a short year before a time.
        DateCase{"SplitYear", "Date: 25/12/20 18", 20181225},
        DateCase{"ShortYearBeforeTime", "Date: 25/12/20 18:45", 20201225},
    });
}

TEST(FeatureScriptTest, DatesMisreadInPartAreStillFound)
{
    expectDate({
        // A number before the date that makes no date with it does not hide the date.
        DateCase{"NumberBefore", "ORD #50 -REG #19- 18/01/2018 10:27:03", 20180118},
        // Nor one that makes a date with it by the dash after it ("12- 06/03" as 12 June 2003).
        DateCase{"NumberBeforeThatMakesADate", "ORD #50 -REG #12- 06/03/2018 10:27:03", 20180306},
        DateCase{"NumberRunIntoTheDate", "No. 12-06/03/2018", 20180306},
        DateCase{"MixedSeparators", "Date: 25/12-2018", 20181225},
        DateCase{"OReadForZero", "Date: 25/12/2O18", 20181225},
        DateCase{"LReadForOne", "Date: 25/l2/2018", 20181225},
        // A date as printed wins over one put right.
        DateCase{"PrintedWins", "25/12-2017\n24/12/2018", 20181224},
        // The first separator read as a space.
        DateCase{"SpaceForTheFirstDash", "01:34PM 568017 05 02-18", 20180205},
        DateCase{"SpaceForTheFirstSlash", "Date 27 03/2018", 20180327},
        DateCase{"SecondSeparatorLost", "27/032018 No. CS-20242", 20180327},
    });
}

TEST(FeatureScriptTest, DatesOfEightDigitsWithoutSeparatorsAreFound)
{
    expectDate({
        DateCase{"DayFirst", "27032018 No. CS-20242", 20180327},
        DateCase{"YearFirst", "Date 20180304 10:15", 20180304},
        // Numbers of eight digits that are no day, or stand in a longer number, are no dates.
        DateCase{"NoDay", "Invoice 12345678", 0},
        DateCase{"InAPhoneNumber", "Tel 03-27032018", 0},
        DateCase{"AnAmount", "Total 27032018.00", 0},
    });
}

TEST(FeatureScriptTest, ATimePrintedWithDotsIsNoMonthFirstDate)
{
    // "12.17.26" reads only as month first (17 is no month); as a date it would turn the receipt's
    // day-first dates round.
    expectDate({
        DateCase{"BesideTheDate", "Date: 05/03/2018 12.17.26\nTotal 5.00", 20180305},
        DateCase{"OnItsOwnLine", "Date: 05/03/2018\nTime: 12.17.26\nTotal 5.00", 20180305},
        DateCase{"DottedDate", "05.03.18 12.17.26\nTotal 5.00", 20180305},
        DateCase{"BeforeTheDate", "12.17.26 05-03-2018\nTotal 5.00", 20180305},
    });
}

TEST(FeatureScriptTest, TheLabelledDateWinsWhateverItsLabel)
{
    expectDate({
        DateCase{"Date", "Valid until 31/12/2019\nDate: 25/12/2018", 20181225},
        DateCase{"Tarikh", "Member since 01/01/2015\nTarikh: 25/12/2018", 20181225},
        DateCase{"Dated", "Member since 01/01/2015\nDated 25.12.18", 20181225},
        DateCase{"DateMisread", "Member since 01/01/2015\nDale: 25/12/2018", 20181225},
        // Without a label the date with a time is the receipt's.
        DateCase{"NoLabel", "Member since 01/01/2015\n25/12/2018 13:45", 20181225},
    });
}

TEST(FeatureScriptTest, TotalsAreFoundUnderTheirManyLabels)
{
    expectGross({
        GrossCase{"GrandTotal",
                  "Sub Total 18.00\nService Charge 1.80\nGST 6% 1.19\nGrand Total 20.99",
                  20.99},
        GrossCase{"AmountDue", "Subtotal 10.00\nAmount Due 10.60", 10.6},
        GrossCase{"PaymentDue", "Subtotal 10.00\nSST 6% 0.60\nPayment Due RM 10.60", 10.6},
        GrossCase{"NettAmount", "Sub Total 20.00\nDiscount 2.00\nNett Amount 18.00", 18.0},
        GrossCase{"BillTotal", "Food 12.00\nDrinks 8.00\nBill Total 20.00", 20.0},
        GrossCase{"Jumlah", "Barang 4.00\nJUMLAH 4.00\nTunai 10.00\nBaki 6.00", 4.0},
        GrossCase{"JumlahBesar", "Jumlah 4.00\nCukai 0.24\nJumlah Besar 4.24", 4.24},
        GrossCase{"Abbreviated", "Coffee 12.00\nMember Disc 1.93\nTot. 10.07", 10.07},
        GrossCase{"TotalDiscountIsNoTotal", "Subtotal 50.00\nTotal Discount 5.00\nTotal 45.00", 45.0},
        GrossCase{"LabelAbove", "TOTAL\nRM 9.00\nCASH\n10.00", 9.0},
    });
}

TEST(FeatureScriptTest, TheTotalAfterARoundingLineIsThePaidOne)
{
    expectGross({
        GrossCase{"AfterStrongTotal",
                  "Total Incl GST 33.92\nRounding Adj -0.02\nTotal 33.90\nCash 50.00\nChange 16.10",
                  33.9},
        GrossCase{"TotalAfterAdjustment",
                  "Total 60.31\nRounding Adjustment 0.01\nTotal After Adjustment 60.30",
                  60.3},
        GrossCase{"RoundedUp", "Total 80.93\nRounding Adj 0.02\nTotal 80.95", 80.95},
    });
}

TEST(FeatureScriptTest, ATotalThatLostItsLastDigitIsCompletedByTheReceiptsOwnParts)
{
    expectGross({
        // Subtotal, service charge and tax make 343.97, and the rounding line 343.95.
        GrossCase{"ServiceChargeAndRounding",
                  "Sub Total 295.00\nService Charge 10% 29.50\nGST 6% 19.47\nRounding Adj -0.02\nTotal 343.9",
                  343.95},
        GrossCase{"ServiceCharge",
                  "Sub Total 105.00\nService Charge 10% 10.50\nGST 6% 6.93\nTotal 122.4",
                  122.43},
        GrossCase{"CashLessChange", "Total RM 30.9)\nCash 50.00\nChange 19.05", 30.95},
        // Nothing on the receipt makes it: the digit most often lost, a 0.
        GrossCase{"NoPartsMakeIt", "Item 170.00\nTotal 174.9\nThank you", 174.9},
        // A rate on a total line is no total.
        GrossCase{"RateIsNoTotal", "Coffee 5.90\nTotal Incl. 6.0% GST 5.90", 5.9},
    });
}

TEST(FeatureScriptTest, AServiceChargeIsPartOfTheTotalTheReceiptsPartsMake)
{
    // 122.48 is 122.43 with its 3 read as an 8.
    expectGross({
        GrossCase{"MisreadTotal",
                  "Sub Total 105.00\nService Charge 10% 10.50\nGST 6% 6.93\nTotal 122.48",
                  122.43},
        GrossCase{"TotalNotPrinted", "Sub Total 105.00\nSvc Chg 10.50\nGST 6% 6.93\nThank you", 122.43},
        // A charge as large as what it is charged on is no service charge.
        GrossCase{"NoShareOfTheSubtotal",
                  "Sub Total 50.00\nSvc Chg 5.00\nGST 6% 3.30\nSvc Chg Base 50.00",
                  58.3},
    });
}

// A sign read from the noise of a scan does not outweigh the currency the receipt names.
TEST(FeatureScriptTest, AStraySignYieldsToTheCurrencyTheReceiptNames)
{
    struct CurrencyCase {
        const char *name;
        const char *text;
        const char *currency;
    };

    for (const CurrencyCase &c : {
             CurrencyCase{"StrayYenBeforeTheCode", "¥ KEDAI MAJU SDN BHD\nTOTAL RM 7.00", "MYR"},
             CurrencyCase{"StrayYenBesideTwoCodes", "¥ ¥ SHOP\nRM 3.50\nTOTAL RM 7.00", "MYR"},
             CurrencyCase{"SignsAloneDecide", "Coffee £3.00\nTotal £7.00", "GBP"},
             CurrencyCase{"SignBackingTheCode", "Total $ 9.00 USD", "USD"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(infoOf(QString::fromUtf8(c.text)).value(u"currency"_s).toString(),
                  QString::fromLatin1(c.currency));
    }
}

TEST(FeatureScriptTest, TotalsWithACurrencySignOrCode)
{
    expectGross({
        GrossCase{"CodeGlued", "TOTAL:RM12.40\nCASH:RM20.00\nCHANGE:RM7.60", 12.4},
        GrossCase{"CodeAfter", "Coffee 3.00\nTOTAL 9.00 MYR", 9.0},
        GrossCase{"IsoCode", "Coffee 3.00\nTotal MYR 12.40", 12.4},
        GrossCase{"SignGlued", "Coffee $3.00\nTOTAL$8.20", 8.2},
        GrossCase{"Thousands", "TOTAL : RM 1,234.50", 1234.5},
    });
}

// The training tools' view of a text: every total candidate the script weighed, by value, with its
// features.
QMap<double, QVariantMap> totalCandidatesOf(const QString &text, const QVariantMap &training = {})
{
    JavascriptFeaturesAPI api;
    QVariantMap options = training;
    options.insert(u"reportCandidates"_s, true);
    const std::optional<QVariantMap> result =
        api.parseFeatures(documentOfText(text), library(false), options);
    QMap<double, QVariantMap> byValue;
    if (!result || result->value(u"success"_s) != QVariant(true)) {
        ADD_FAILURE() << "no success for " << text.toStdString();
        return byValue;
    }
    const QVariantMap candidates = result->value(u"info"_s).toMap().value(u"candidates"_s).toMap();
    for (const QVariant &candidate : candidates.value(u"total"_s).toList())
        byValue.insert(candidate.toMap().value(u"value"_s).toDouble(),
                       candidate.toMap().value(u"features"_s).toMap());
    return byValue;
}

TEST(FeatureScriptTest, ReceiptsWithARoundingLineArePaidInStepsOfFiveCents)
{
    // Whether the rounded value or the printed cents are the total is the scorer's to weigh (cash is
    // rounded, cards are not); the rounded value is always one of the totals it weighs.
    struct RoundedCase {
        const char *name;
        const char *text;
        double printed;
        double paid;
    };

    const RoundedCase cases[] = {
        // The total before rounding, with its adjustment.
        {"Adjustment", "Sub Total 106.10\nRounding -0.02\nTotal (RM) 112.47", 112.47, 112.45},
        // The last digit misread; the adjustment gives no step, so the nearest step.
        {"MisreadTotal", "Rounding -0.02\nTotal (RM) 112.46", 112.46, 112.45},
        // The adjustment itself was not read as an amount.
        {"UnreadAdjustment", "Total Sales 80.91\nRounding -001\nTotal 80.91", 80.91, 80.9},
    };
    for (const RoundedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<double, QVariantMap> candidates = totalCandidatesOf(QString::fromUtf8(c.text));
        ASSERT_TRUE(candidates.contains(c.printed));
        EXPECT_EQ(candidates.value(c.printed).value(u"roundedPaid"_s).toInt(), 0);
        ASSERT_TRUE(candidates.contains(c.paid));
        EXPECT_EQ(candidates.value(c.paid).value(u"roundedPaid"_s).toInt(), 1);
    }
    expectGross({
        // A total that is a step stays.
        GrossCase{"AlreadyAStep", "Rounding 0.00\nTotal 55.10", 55.1},
        // No rounding line: the cents stand as printed, and no rounded value is weighed.
        GrossCase{"NoRoundingLine", "Total 112.46", 112.46},
    });
    EXPECT_FALSE(totalCandidatesOf(u"Total 112.46"_s).contains(112.45));
}

TEST(FeatureScriptTest, TheCandidatesAreChosenByTheWeightsGiven)
{
    // A label the weights make worth nothing loses to the largest amount; the script's own weights let
    // the label win.
    const QString text = u"Coffee 12.00\nMember Disc 1.93\nTot. 10.07"_s;
    EXPECT_DOUBLE_EQ(infoOf(text).value(u"gross"_s).toDouble(), 10.07);
    JavascriptFeaturesAPI api;
    const QVariantMap onlySize{
        {u"candidateWeights"_s,
         QVariantMap{{u"total"_s, QVariantMap{{u"largest"_s, 1}}}, {u"date"_s, QVariantMap{}}}}};
    const std::optional<QVariantMap> result =
        api.parseFeatures(documentOfText(text), library(false), onlySize);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->value(u"info"_s).toMap().value(u"gross"_s).toDouble(), 12.0);
    // Every candidate is reported with the features it was scored on.
    const QMap<double, QVariantMap> candidates = totalCandidatesOf(text);
    ASSERT_TRUE(candidates.contains(10.07));
    EXPECT_EQ(candidates.value(10.07).value(u"weakLabel"_s).toInt()
                  + candidates.value(10.07).value(u"strongLabel"_s).toInt(),
              1);
    EXPECT_EQ(candidates.value(12.0).value(u"largest"_s).toInt(), 1);
}

namespace
{

// A recognised page of two lines, "Date 20/03/2013" and "Total 12.58", with further readings of them
// (each a text with its line's box).
SmartFoundDocument recognisedReceipt(const QStringList &dateReadings, const QStringList &totalReadings)
{
    SmartFoundPage page = recognisedReceiptPage(u"20/03/2013"_s, u"12.58"_s, 0.6);
    QList<SmartFoundItem> readings;
    for (const QString &text : dateReadings)
        readings.append(SmartFoundItem::make(text, QRectF(20, 40, 210, 12)));
    for (const QString &text : totalReadings)
        readings.append(SmartFoundItem::make(text, QRectF(20, 100, 180, 12)));
    for (SmartFoundItem &item : readings)
        item.cf = 0.9;
    if (!readings.isEmpty())
        page.readings = readings;
    SmartFoundDocument document;
    document.source = u"ocr"_s;
    document.pages = QList<SmartFoundPage>{page};
    return document;
}

// The receipt of recognisedReceiptPage() ("Date 20/03/2013", "Total 12.58") with more words, read with the
// same confidence.
SmartFoundDocument recognisedReceiptWith(QList<SmartFoundItem> more)
{
    SmartFoundPage page = recognisedReceiptPage(u"20/03/2013"_s, u"12.58"_s, 0.6);
    for (SmartFoundItem &item : more)
        item.cf = 0.6;
    page.items->append(more);
    SmartFoundDocument document;
    document.source = u"ocr"_s;
    document.pages = QList<SmartFoundPage>{page};
    return document;
}

// The info of the script for document, with its candidates and the regions it would read again.
QVariantMap reportedInfo(const SmartFoundDocument &document, const QVariantMap &weights = {})
{
    QVariantMap options{{u"reportCandidates"_s, true}, {u"reportRegions"_s, true}};
    if (!weights.isEmpty())
        options.insert(u"candidateWeights"_s, weights);
    JavascriptFeaturesAPI api;
    const std::optional<QVariantMap> result = api.parseFeatures(document, library(false), options);
    if (!result || result->value(u"success"_s) != QVariant(true)) {
        ADD_FAILURE() << "no success";
        return {};
    }
    return result->value(u"info"_s).toMap();
}

// The features of the candidates of kind ("date", "total") by their value.
QMap<double, QVariantMap> candidatesOf(const QVariantMap &info, const QString &kind)
{
    QMap<double, QVariantMap> byValue;
    for (const QVariant &candidate : info.value(u"candidates"_s).toMap().value(kind).toList())
        byValue.insert(candidate.toMap().value(u"value"_s).toDouble(),
                       candidate.toMap().value(u"features"_s).toMap());
    return byValue;
}

} // namespace

TEST(FeatureScriptTest, TheLinesOfTheBestCandidatesAreNamedForASecondReading)
{
    const QVariantMap info = reportedInfo(recognisedReceipt({}, {}));
    QList<QRectF> regions;
    for (const QVariant &region : info.value(u"regions"_s).toList()) {
        const QVariantMap box = region.toMap();
        regions.append(QRectF(box.value(u"x"_s).toDouble(),
                              box.value(u"y"_s).toDouble(),
                              box.value(u"w"_s).toDouble(),
                              box.value(u"h"_s).toDouble()));
    }
    // The whole line of each, label and value; the date's marked as one.
    EXPECT_EQ(regions, (QList<QRectF>{QRectF(20, 40, 210, 12), QRectF(20, 100, 180, 12)}));
    const QVariantList marked = info.value(u"regions"_s).toList();
    EXPECT_TRUE(marked.value(0).toMap().value(u"date"_s).toBool());
    EXPECT_FALSE(marked.value(1).toMap().value(u"date"_s).toBool());
    // Without readings no candidate says anything of them.
    const QVariantMap date = candidatesOf(info, u"date"_s).value(20130320);
    EXPECT_EQ(date.value(u"readingsDiffer"_s).toInt(), 0);
    EXPECT_EQ(date.value(u"reread"_s).toInt(), 0);
    EXPECT_EQ(candidatesOf(info, u"date"_s).size(), 1);
}

TEST(FeatureScriptTest, TheBestDatesLineAndTheTwoBestTotalsLinesAreNamedForASecondReading)
{
    // Two dates and three totals: the first date's line, and the lines of the two totals ranked best.
    const QVariantMap info =
        reportedInfo(recognisedReceiptWith({SmartFoundItem::make(u"Printed"_s, QRectF(20, 140, 40, 12)),
                                            SmartFoundItem::make(u"21/03/2013"_s, QRectF(150, 140, 80, 12)),
                                            SmartFoundItem::make(u"Cash"_s, QRectF(20, 120, 40, 12)),
                                            SmartFoundItem::make(u"20.00"_s, QRectF(150, 120, 50, 12)),
                                            SmartFoundItem::make(u"Change"_s, QRectF(20, 130, 40, 8)),
                                            SmartFoundItem::make(u"7.42"_s, QRectF(150, 130, 50, 8))}));
    QList<double> tops;
    for (const QVariant &region : info.value(u"regions"_s).toList())
        tops.append(region.toMap().value(u"y"_s).toDouble());
    ASSERT_EQ(candidatesOf(info, u"date"_s).size(), 2);
    ASSERT_GE(candidatesOf(info, u"total"_s).size(), 3);
    ASSERT_EQ(tops.size(), 3);
    EXPECT_EQ(tops[0], 40); // the date labelled "Date"
    EXPECT_FALSE(tops.contains(140));
}

TEST(FeatureScriptTest, TheTotalsLinesReadAgainAreThoseTheRulesRankFirstWhateverTheWeights)
{
    // A total, the cash and the change given: the total's line and one more, also where the weights of a
    // training run rank the cash and the change first.
    const SmartFoundDocument document =
        recognisedReceiptWith({SmartFoundItem::make(u"Cash"_s, QRectF(20, 120, 40, 12)),
                               SmartFoundItem::make(u"20.00"_s, QRectF(150, 120, 50, 12)),
                               SmartFoundItem::make(u"Change"_s, QRectF(20, 140, 40, 12)),
                               SmartFoundItem::make(u"7.42"_s, QRectF(150, 140, 50, 12))});
    const auto totalTops = [&](const QVariantMap &weights) {
        QList<double> tops;
        for (const QVariant &region : reportedInfo(document, weights).value(u"regions"_s).toList())
            if (!region.toMap().value(u"date"_s).toBool())
                tops.append(region.toMap().value(u"y"_s).toDouble());
        return tops;
    };
    const QVariantMap payment{{u"cashLabel"_s, 50}, {u"changeLabel"_s, 50}, {u"weakLabel"_s, -50}};
    const QVariantMap weights{{u"total"_s, payment},
                              {u"totalRecognised"_s, payment},
                              {u"date"_s, QVariantMap()}};
    const QList<double> ruled = totalTops({});
    ASSERT_EQ(ruled.size(), 2);
    EXPECT_EQ(ruled.first(), 100); // the total's line
    EXPECT_EQ(totalTops(weights), ruled);
    // The weights still choose the total.
    EXPECT_DOUBLE_EQ(reportedInfo(document, weights).value(u"gross"_s).toDouble(), 20);
}

TEST(FeatureScriptTest, LinesThatLookLikeADateButGaveNoneAreNamedForASecondReading)
{
    // The tops of the regions named for a page whose date line reads date, with a line "Printed" and
    // printed at 140.
    const auto tops = [](const QString &date, const QString &printed) {
        SmartFoundPage page = recognisedReceiptPage(date, u"12.58"_s, 0.6);
        page.items->append({SmartFoundItem::make(u"Printed"_s, QRectF(20, 140, 40, 12)),
                            SmartFoundItem::make(printed, QRectF(150, 140, 80, 12))});
        SmartFoundDocument document;
        document.source = u"ocr"_s;
        document.pages = QList<SmartFoundPage>{page};
        QList<double> result;
        for (const QVariant &region : reportedInfo(document).value(u"regions"_s).toList())
            result.append(region.toMap().value(u"y"_s).toDouble());
        std::sort(result.begin(), result.end());
        return result;
    };
    // No date read whole: the line labelled "Date" and the one whose numbers stand as a date's, beside
    // the total's line.
    EXPECT_EQ(tops(u"20/03/%%18"_s, u"21/03/2o%8"_s), (QList<double>{40, 100, 140}));
    // A date read whole beside its label: nothing more.
    EXPECT_EQ(tops(u"20/03/2018"_s, u"21/03/2o%8"_s), (QList<double>{40, 100}));
    // A date read whole without a label: the first line that looks like a date besides.
    EXPECT_EQ(tops(u"20/03/%%18"_s, u"21/03/2018"_s), (QList<double>{40, 100, 140}));
}

TEST(FeatureScriptTest, FurtherReadingsOfALineJoinItsCandidatesWithTheirAgreement)
{
    const SmartFoundDocument document = recognisedReceipt(
        {u"Date 20/03/2018"_s, u"Date 20/03/2018"_s, u"Date 20/03/2013"_s, u"Date 2O/O3/2018"_s},
        {u"Total 12.50"_s, u"Total 12.58"_s});
    const QVariantMap info = reportedInfo(document);
    const QMap<double, QVariantMap> dates = candidatesOf(info, u"date"_s);
    // The page's own reading, which one further reading agrees with.
    ASSERT_TRUE(dates.contains(20130320));
    EXPECT_EQ(dates.value(20130320).value(u"reread"_s).toInt(), 0);
    EXPECT_DOUBLE_EQ(dates.value(20130320).value(u"readingsAgree"_s).toDouble(), 0.25);
    // The day only further readings give is a candidate of the same line, once, with its agreement
    // (letters read for digits are put right in a reading as in the line) and its best confidence.
    ASSERT_TRUE(dates.contains(20180320));
    EXPECT_EQ(dates.size(), 2);
    EXPECT_EQ(dates.value(20180320).value(u"reread"_s).toInt(), 1);
    EXPECT_DOUBLE_EQ(dates.value(20180320).value(u"readingsAgree"_s).toDouble(), 0.75);
    EXPECT_NEAR(dates.value(20180320).value(u"rereadConfidence"_s).toDouble(), 0.9, 1e-6);
    EXPECT_EQ(dates.value(20180320).value(u"dateLabel"_s).toInt(), 1);
    const QMap<double, QVariantMap> totals = candidatesOf(info, u"total"_s);
    ASSERT_TRUE(totals.contains(12.5));
    EXPECT_EQ(totals.value(12.5).value(u"reread"_s).toInt(), 1);
    EXPECT_EQ(totals.value(12.5).value(u"strongLabel"_s).toInt()
                  + totals.value(12.5).value(u"weakLabel"_s).toInt(),
              1);
    EXPECT_DOUBLE_EQ(totals.value(12.58).value(u"readingsAgree"_s).toDouble(), 0.5);
    EXPECT_EQ(totals.value(12.58).value(u"readingsDiffer"_s).toInt(), 0);

    // The weights decide between the readings: made to trust the further readings, they choose them.
    const QVariantMap trustReadings{{u"date"_s, QVariantMap{{u"readingsAgree"_s, 4}}},
                                    {u"total"_s, QVariantMap{{u"reread"_s, 4}}}};
    const QVariantMap chosen = reportedInfo(document, trustReadings);
    EXPECT_EQ(chosen.value(u"date"_s).toLongLong(), 20180320);
    EXPECT_DOUBLE_EQ(chosen.value(u"gross"_s).toDouble(), 12.5);
    // A line read again that none of its readings agree with says so.
    const QVariantMap differ =
        candidatesOf(reportedInfo(recognisedReceipt({u"Date 21/03/2018"_s}, {})), u"date"_s).value(20130320);
    EXPECT_EQ(differ.value(u"readingsDiffer"_s).toInt(), 1);
}

TEST(FeatureScriptTest, AReadingMadeForTheDateWeighsTheDateAlone)
{
    // The date's line and the total's read once more for the date ("Total 12.50" stands where a line
    // that may hold the date was read), as the page's further readings of the date's.
    SmartFoundDocument document = recognisedReceipt({}, {});
    SmartFoundItem dateLine = SmartFoundItem::make(u"Date 20/03/2018 9.99"_s, QRectF(20, 40, 210, 12));
    SmartFoundItem totalLine = SmartFoundItem::make(u"Total 12.50"_s, QRectF(20, 100, 180, 12));
    dateLine.cf = totalLine.cf = 0.9;
    (*document.pages)[0].dateReadings = QList<SmartFoundItem>{dateLine, totalLine};
    const QVariantMap info = reportedInfo(document);
    // The date they read is a candidate, and they are the date's readings.
    const QMap<double, QVariantMap> dates = candidatesOf(info, u"date"_s);
    ASSERT_TRUE(dates.contains(20180320));
    EXPECT_EQ(dates.value(20180320).value(u"reread"_s).toInt(), 1);
    EXPECT_EQ(dates.value(20130320).value(u"readingsDiffer"_s).toInt(), 1);
    // No amount they read is a candidate, and the total's line counts as read no more than once.
    const QMap<double, QVariantMap> totals = candidatesOf(info, u"total"_s);
    EXPECT_FALSE(totals.contains(12.5));
    EXPECT_FALSE(totals.contains(9.99));
    ASSERT_TRUE(totals.contains(12.58));
    EXPECT_EQ(totals.value(12.58).value(u"readingsDiffer"_s).toInt(), 0);
    EXPECT_DOUBLE_EQ(totals.value(12.58).value(u"readingsAgree"_s).toDouble(), 0);
    // Read as further readings of every kind, the same texts give both amounts.
    (*document.pages)[0].readings = (*document.pages)[0].dateReadings;
    (*document.pages)[0].dateReadings.reset();
    const QMap<double, QVariantMap> asReadings = candidatesOf(reportedInfo(document), u"total"_s);
    EXPECT_TRUE(asReadings.contains(12.5));
    EXPECT_TRUE(asReadings.contains(9.99));
    EXPECT_EQ(asReadings.value(12.58).value(u"readingsDiffer"_s).toInt(), 1);
}

TEST(FeatureScriptTest, RecognisedTotalsAreChosenWithWeightsAndStumpsOfTheirOwn)
{
    // The page reads 12.58, a further reading of its line 12.50.
    const SmartFoundDocument document = recognisedReceipt({}, {u"Total 12.50"_s});
    const QVariantMap trustReadings{{u"reread"_s, 4}};
    const QVariantMap distrustReadings{{u"reread"_s, -4}};

    struct Case {
        const char *name;
        QVariantMap weights;
        double gross;
    };

    for (const Case &c : {
             Case{"TheCommonWeights", {{u"total"_s, trustReadings}}, 12.5},
             Case{"TheirOwnWeights",
                  {{u"total"_s, trustReadings}, {u"totalRecognised"_s, distrustReadings}},
                  12.58},
             // Each stump adds the step of its side of the threshold.
             Case{"AStump",
                  {{u"total"_s, trustReadings},
                   {u"totalRecognised"_s, distrustReadings},
                   {u"totalRecognisedStumps"_s, QVariantList{QVariantList{u"reread"_s, 0.5, 0, 9}}}},
                  12.5},
             Case{"AStepBelowItsThreshold",
                  {{u"total"_s, trustReadings},
                   {u"totalRecognised"_s, QVariantMap{}},
                   {u"totalRecognisedStumps"_s, QVariantList{QVariantList{u"reread"_s, 0.5, 9, 0}}}},
                  12.58},
         }) {
        SCOPED_TRACE(c.name);
        QVariantMap weights = c.weights;
        weights.insert(u"date"_s, QVariantMap{});
        EXPECT_DOUBLE_EQ(reportedInfo(document, weights).value(u"gross"_s).toDouble(), c.gross);
    }
    // A text layer's totals keep the common weights.
    const QVariantMap largest{{u"largest"_s, 4}};
    const QVariantMap smallest{{u"largest"_s, -4}};
    EXPECT_DOUBLE_EQ(
        reportedInfo(documentOfText(u"Total 10.00\nTotal 20.00"_s),
                     {{u"total"_s, largest}, {u"totalRecognised"_s, smallest}, {u"date"_s, QVariantMap{}}})
            .value(u"gross"_s)
            .toDouble(),
        20.0);
}

TEST(FeatureScriptTest, ATotalInclusiveOfTaxIsFoundWithItsFirstLettersMisread)
{
    // The recognizer often loses the start of a line cut by the edge of the scan.
    const QVariantMap info = infoOf(u"Total Sales (Excluding GST) 76.32\nTotal GST 4.58\n"_s
                                    u"clusive of GST) : 80.90\nTotal Qty 1 12.00"_s);
    EXPECT_DOUBLE_EQ(info.value(u"gross"_s).toDouble(), 80.9);
}

TEST(FeatureScriptTest, TheTotalFollowsFromPaymentOrTaxSummaryWhereItsOwnLineWasMisread)
{
    expectGross({
        // No change given: the cash handed over is the total.
        GrossCase{"CashWithoutChange",
                  "Total Qty 2 52.00\nSub-Total 52.00\nTOTAL = 55.1 0\nCASH 55.10\nCHANGE 0.00",
                  55.1},
        // What was handed over less the change decides between two totals, also with "change" misread
        // and printed beside "cash".
        GrossCase{"MisreadCashChange", "Total 30.00\nTotal 28.60\nCASH 100.00\nCASH SHANGE 71.40", 28.6},
        // The nets of the tax summary and their tax.
        GrossCase{"TaxSummary",
                  "Sub Total 169.00\nNet Total\nTax Summary Amount Tax\nSR GST 6% 165.00 9.90",
                  174.9},
        // The subtotal without tax, the tax and the rounding, where the total's line was lost.
        GrossCase{"SubtotalTaxAndRounding",
                  "Total Qty. 1 26.00\nSUB-TOTAL (EX) : 26.00\nTOTAL TAX : 1.56\nROUNDING : -0.01\n"
                  "AMOUNT TAX\nSR 6.00 26.00 1.56\nTOTAL : 26.00 1.56",
                  27.55},
    });
}

TEST(FeatureScriptTest, ATotalMisreadInOneDigitIsPutRightByTheReceiptsOwnParts)
{
    expectGross({
        // The subtotal and the tax make 54.50; a 5 read as 6.
        GrossCase{"SubtotalAndTax",
                  "Total Sales (Excluding GST) 51.42\nTotal GST 3.08\nTotal Sales (Inclusive of GST) 64.50",
                  54.5},
        // The same with the subtotal's point lost: 5142 is 51.42 on a receipt that prints cents.
        GrossCase{"SubtotalWithoutItsPoint",
                  "Total Qty: 7 51.42\nTotal Sales (Excluding GST) 5142\nDiscount 0.00\nTotal GST 3.08\n"
                  "Rounding 0.00\nTotal Sales (Inclusive of GST) 64.50",
                  54.5},
        // No change given: the cash handed over is the total; a 1 read as 4.
        GrossCase{"ExactCash", "Sub-Total 16.98\nTOTAL 48.00\nCASH 18.00\nCHANGE 0.00", 18.0},
        // A receipt with a rounding line pays in steps of 0.05: 144.68 and 8.68 make 153.35 paid.
        GrossCase{"Rounded", "SUB-TOTAL 144.68\nTOTAL TAX 8.68\nROUNDING\nTOTAL 953.35", 153.35},
        // Two digits apart is no misread of one.
        GrossCase{"TwoDigitsApart", "Sub Total 51.42\nGST 3.08\nTotal 74.60", 74.6},
        // 2 and 5 are not confused: the printed total stands.
        GrossCase{"NoConfusion", "Sub Total 21.42\nGST 3.08\nTotal 54.50", 54.5},
        // The subtotal's label two lines above its amount, a line of smudges between.
        GrossCase{"LabelAboveSmudges", "SUB-TOTAL ay\nspat\n144.68\nTotal GST 8.68\nTOTAL 163.36", 153.36},
        // A total printed twice is no misread.
        GrossCase{"PrintedTwice", "Sub Total 51.42\nGST 3.08\nTotal 64.50\nTotal Rounded 64.50", 64.5},
        // The change given could not be read: the cash handed over is the total; a 0 read as 8.
        GrossCase{"ChangeUnread", "Total Sales (Inclusive GST) RM 11.48\nCASH RM 11.40\nCHANGE RM 00", 11.4},
        // Change was given: the cash is no total, though one digit apart from it.
        GrossCase{"ChangeGiven", "TOTAL RM 10.00\nCASH RM 70.00\nCHANGE RM 60.00", 10.0},
    });
}

TEST(FeatureScriptTest, TotalsWithTheirPointReadAsASpaceAndTotalsApartFromTheTax)
{
    expectGross({
        // "10 00" on the total's line is 10.00, where nothing else on the receipt gives the total.
        GrossCase{"SpaceForThePoint", "Coffee 4.00\nCake 6.00\nGRAND TOTAL 10 00 :", 10.0},
        // The point lost altogether.
        GrossCase{"PointLost", "Coffee 4.00\nCake 6.00\nGRAND TOTAL 1000", 10.0},
        // The same reading confirmed by the subtotal and the cash less the change, with the cash standing
        // twice as the largest amount (text recognition of a real receipt).
        GrossCase{
            "SpaceForThePointAmongSmudges",
            "Beer : 02 i 10.00 0.00 - 10.00 ZRL\nrea eae hu SUB TOTAL 10.00\nee eee GRAND TOTAL 10 00 :\n"
            "er 8.\n: Saree SH 20,00 MYR\nee CASH Ml 20.00\neter: CHANGE DUE 10.00 ;\n"
            "ZRL:0% GOODS:10.00 TAX: 6.00",
            10.0},
        // A quantity and a count on other lines are no total.
        GrossCase{"QuantityIsNoTotal", "Total Qty 2 10\nTOTAL 7.50\nCASH 10.00\nCHANGE 2.50", 7.5},
        // The net amount below the tax line is what is paid, not the amount before the tax.
        GrossCase{"NetAmountBelowTheTax",
                  "Item 1 14.73\nItem 2 12.72\nGST (6%) 2.86\nNet Amt : 53.55",
                  53.55},
        // A tax with its rate is no total, though the prices include it; a total inclusive of the tax
        // with its rate is one.
        GrossCase{"IncludedTaxWithItsRate", "Ribs 559.53\n(Inclusive) GST 6% 33.57\nTotal: 593.10", 593.1},
        GrossCase{"TotalInclusiveOfTheRate",
                  "Item 133.49\nGST 6% 8.01\nTotal (Inclusive GST 6%) 141.50",
                  141.5},
        // Above the tax it is the amount before it.
        GrossCase{"NetAmountAboveTheTax", "Net Amt 50.00\nGST 6% 3.00\nTotal 53.00", 53.0},
    });
}

TEST(FeatureScriptTest, TheTotalRowOfATaxSummaryIsNotThePaidTotal)
{
    expectGross({
        // The total's own line misread; the summary's total row repeats the subtotal.
        GrossCase{"ColumnTitles",
                  "Total Qty. : 2 52.00\nSUB-TOTAL (EX) : 52.00\nTOTAL TAX : 3.12\nROUNDING -0.02\n"
                  "TOTAL = 2 ) Ss 55.1 0\nCASH 55.10\nCHANGE 0.00\nAMOUNT. TAX\nSR 6.00 52.00 3.12\n"
                  "TOTAL ; 52.00 3.12",
                  55.1},
        // A total with two amounts outside a tax summary (a quantity column) stays a total.
        GrossCase{"NoSummary", "Total 2 14.00\nThank you", 14.0},
    });
}

TEST(FeatureScriptTest, AYearMisreadOutOfRangeIsPutRight)
{
    for (const auto &[name, text, date] : {
             std::tuple{"SevenForOne", "Date: 10/03/2078 5:41:06\nTotal 5.00", 20180310LL},
             std::tuple{"NineForOne", "18 Mar 2098 18:25\nTotal 5.00", 20180318LL},
             // A date printed as it can be wins over a repaired one.
             std::tuple{"CleanDateWins", "01/01/2098 10:00\n02/02/2019 10:00\nTotal 5.00", 20190202LL},
             // A year that no single confusion makes plausible is no date.
             std::tuple{"Unrepairable", "Date 10/03/5555\nTotal 5.00", 0LL},
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(infoOf(QString::fromUtf8(text)).value(u"date"_s).toLongLong(), date);
    }
}

TEST(FeatureScriptTest, ATaxSummaryRowWithItsRateAsAPlainNumberGivesTheTaxAndTheNet)
{
    // Rate, net and tax, the tax being the rate of the net.
    const QVariantMap info = infoOf(u"Item 144.68\nGST SUMMARY\nCode Rate Amount Tax\nSR 6.00 144.68 8.68\n"_s
                                    u"TOTAL 153.36"_s);
    EXPECT_DOUBLE_EQ(info.value(u"tax"_s).toDouble(), 8.68);
    EXPECT_DOUBLE_EQ(info.value(u"taxRate"_s).toDouble(), 6);
    EXPECT_DOUBLE_EQ(info.value(u"gross"_s).toDouble(), 153.36);
    // Three amounts that do not make a rate of a net are no tax row.
    EXPECT_FALSE(infoOf(u"Item 144.68\nSR 6.00 144.68 9.99\nTOTAL 154.67"_s).contains(u"taxRate"_s));
}

TEST(FeatureScriptTest, ATaxSummaryRowWhoseRateWasMisreadGivesTheTaxAndTheNet)
{
    // A tax code, the net and the tax, which is 6 % of the net; the rate read as 68.
    const QVariantMap info = infoOf(u"Item 106.10\nSR 68 106.10 6.37\nTOTAL 112.47"_s);
    EXPECT_DOUBLE_EQ(info.value(u"tax"_s).toDouble(), 6.37);
    EXPECT_DOUBLE_EQ(info.value(u"taxRate"_s).toDouble(), 6);
    // A tax that is no known rate of the net, or a line of words, is no such row.
    EXPECT_FALSE(infoOf(u"Item 100.00\nAB 100.00 3.33\nTOTAL 103.33"_s).contains(u"tax"_s));
    EXPECT_FALSE(infoOf(u"Item 106.10\nTotal Sales 68 106.10 6.37\nTOTAL 112.47"_s).contains(u"tax"_s));
}

TEST(FeatureScriptTest, AMadeTotalThatATotalLineReadsOneDigitApartSaysSo)
{
    struct Case {
        const char *name;
        const char *text;
        double made;
        int near;
    };

    for (const Case &c : {
             // The subtotal and the tax make 54.50, which the total line reads with its 5 as a 6.
             Case{"Misread", "Sub Total 51.42\nGST 3.08\nTotal 64.50", 54.5, 1},
             // A 2 is not read for a 5.
             Case{"NoConfusion", "Sub Total 21.42\nGST 3.08\nTotal 54.50", 24.5, 0},
             // The cash less the change, a 8 read as a 6.
             Case{"CashLessChange", "Total 36.60\nCash 50.00\nChange 11.40", 38.6, 1},
         }) {
        SCOPED_TRACE(c.name);
        const QMap<double, QVariantMap> totals =
            candidatesOf(reportedInfo(documentOfText(QString::fromUtf8(c.text))), u"total"_s);
        ASSERT_TRUE(totals.contains(c.made));
        EXPECT_EQ(totals.value(c.made).value(u"madeNearPrinted"_s).toInt(), c.near);
    }
}

TEST(FeatureScriptTest, TaxLinesGiveRatesAndAmounts)
{
    const QVariantMap two = infoOf(u"MwSt 19% auf 100,00 19,00\nMwSt 7% auf 50,00 3,50\nSumme 172,50 €"_s);
    EXPECT_EQ(two.value(u"taxes"_s).toList(), (QVariantList{QVariantList{19, 19}, QVariantList{7, 3.5}}));
    EXPECT_FALSE(two.contains(u"taxRate"_s));
    const QVariantMap one = infoOf(u"VAT 20% 2.00\nTotal 12.00"_s);
    EXPECT_EQ(one.value(u"taxRate"_s).toDouble(), 20.0);
    // A rate without a tax word counts only when the library knows it and the line holds net and tax.
    const QString table = u"B 4% 10,00 0,40\nSumme 10,40"_s;
    EXPECT_EQ(infoOf(table, false, {4}).value(u"tax"_s).toDouble(), 0.4);
    EXPECT_FALSE(infoOf(table, false, {19}).contains(u"tax"_s));
}

TEST(FeatureScriptTest, IbanMustCarryARightCheckNumber)
{
    struct Case {
        const char *text;
        const char *iban;
    };

    for (const Case &c : {Case{"IBAN: DE89 3704 0044 0532 0130 00 BIC COBADEFFXXX", "DE89370400440532013000"},
                          Case{"IBAN DE89370400440532013000", "DE89370400440532013000"},
                          Case{"Konto GB29 NWBK 6016 1331 9268 19", "GB29NWBK60161331926819"},
                          Case{"IBAN: DE88 3704 0044 0532 0130 00", ""},
                          Case{"AT61 1904 3002 3457 3201", "AT611904300234573201"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(infoOf(QString::fromUtf8(c.text)).value(u"iban"_s).toString(), QString::fromUtf8(c.iban));
    }
}

TEST(FeatureScriptTest, IdentifierBecomesTheTitle)
{
    EXPECT_EQ(infoOf(u"Rechnung Nr. RE-2023-17\nSumme 1,00 €"_s).value(u"title"_s).toString(),
              u"RE-2023-17"_s);
    EXPECT_EQ(infoOf(u"Invoice No: INV0042"_s).value(u"title"_s).toString(), u"INV0042"_s);
    EXPECT_FALSE(infoOf(u"Rechnung an Herrn Muster"_s).contains(u"title"_s));
}

TEST(FeatureScriptTest, MaxPagesLimitsThePagesRead)
{
    SmartFoundDocument document;
    QList<SmartFoundPage> pages;
    for (int i = 0; i < 3; ++i) {
        SmartFoundPage page;
        page.items = QList<SmartFoundItem>{
            SmartFoundItem::make(i == 2 ? u"2024-01-02"_s : u"Seite"_s, QRectF(72, 100, 60, 12))};
        pages.append(page);
    }
    document.pages = pages;
    JavascriptFeaturesAPI api;
    JavascriptFeaturesLibrary two = library(false);
    two.settingsShare->featurePages = 2;
    EXPECT_FALSE(api.parseFeatures(document, two)->value(u"info"_s).toMap().contains(u"date"_s));
    EXPECT_EQ(api.parseFeatures(document, library(false))->value(u"info"_s).toMap().value(u"date"_s).toInt(),
              20240102);
}

TEST(FeatureScriptTest, DamagedInputIsNoSuccess)
{
    // The script is handed a JSON text; one that is no object ends in no success, not in values.
    JavascriptFeaturesAPI api;
    const std::optional<QVariantMap> result = api.call(u"swiftParseFeatures"_s, {u"[1"_s, QVariantMap()});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value(u"success"_s), QVariant(false));
    EXPECT_FALSE(result->contains(u"info"_s));
    EXPECT_EQ(api.call(u"swiftParseFound"_s, {u"null"_s, QVariantMap()})->value(u"success"_s),
              QVariant(false));
}

TEST(FeatureScriptTest, FoundBoxesLandOnThePrintedValues)
{
    // Words of two lines of a real page, the amount and the date standing apart from their labels.
    const QByteArray pdf = MinimalPdf::build({MinimalPdf::Page{
        QRectF(0, 0, 595, 842),
        0,
        MinimalPdf::text(72, 700, 12, "Date") + MinimalPdf::text(300, 700, 12, "24.12.2023")
            + MinimalPdf::text(72, 680, 12, "Total") + MinimalPdf::text(300, 680, 12, "12,50")
            + MinimalPdf::text(72, 660, 12, "IBAN DE89370400440532013000"),
        {}}});
    const std::unique_ptr<SmartPDFDocument> document = SmartPDFDocument::fromData(pdf);
    ASSERT_TRUE(document);
    const SmartFoundPage words = document->smartPage(0)->extractFoundWords();
    QHash<QString, QRectF> wordBoxes;
    for (const SmartFoundItem &item : *words.items)
        wordBoxes.insert(*item.text, *item.box->rect());

    JavascriptFeaturesAPI api;
    const std::optional<QVariantMap> result =
        api.parseFeaturesFromPdfPage(document->smartPage(0).get(), std::nullopt);
    ASSERT_TRUE(result.has_value());
    const QVariantList found = result->value(u"info"_s).toMap().value(u"found"_s).toList();
    QHash<QString, QRectF> foundBoxes;
    for (const QVariant &record : found) {
        const QVariantMap map = record.toMap();
        const QVariantMap box = map.value(u"box"_s).toMap();
        foundBoxes.insert(map.value(u"type"_s).toString(),
                          QRectF(box.value(u"x"_s).toDouble(),
                                 box.value(u"y"_s).toDouble(),
                                 box.value(u"w"_s).toDouble(),
                                 box.value(u"h"_s).toDouble()));
    }
    ASSERT_EQ(found.size(), 3);
    const auto near = [](const QRectF &a, const QRectF &b) {
        return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01
               && std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
    };
    EXPECT_TRUE(near(foundBoxes.value(u"amount"_s), wordBoxes.value(u"12,50"_s)));
    EXPECT_TRUE(near(foundBoxes.value(u"day"_s), wordBoxes.value(u"24.12.2023"_s)));
    EXPECT_TRUE(near(foundBoxes.value(u"iban"_s), wordBoxes.value(u"DE89370400440532013000"_s)));
    // Top-left origin in page points: the amount's line is below the date's.
    EXPECT_GT(foundBoxes.value(u"amount"_s).y(), foundBoxes.value(u"day"_s).y());
    EXPECT_NEAR(foundBoxes.value(u"amount"_s).x(), 300, 1);
    EXPECT_GT(foundBoxes.value(u"amount"_s).bottom(), 842 - 680 - 1);
    EXPECT_LT(foundBoxes.value(u"amount"_s).top(), 842 - 680);
}
