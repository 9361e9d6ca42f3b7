// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRDecimalTransformer.h"

#include "foundation/ZRValueTransformerServices.h"

#include <QLocale>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how typed text becomes a Decimal and how a Decimal is shown again, for plain amounts,
// amounts with a currency and exchange rates. transformedValue goes from value to text and
// reverseTransformedValue from text to value. Both can draw on process-wide state: the default
// QLocale, the installed text finders and the library values. The fixture therefore sets a known
// locale before each of its tests and resets all three afterwards.
Decimal decimal(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

QVariant decimalValue(const char *text)
{
    return QVariant::fromValue(decimal(text));
}

// Answers a fixed currency and remembers what it was asked.
class FakeFinders : public ZRTextFinders
{
public:
    // Without a code the fake finds no currency, which leads the currency transformer to its
    // bare-number result.
    FakeFinders() = default;

    explicit FakeFinders(const QString &code)
        : m_code(code)
    {
    }

    std::optional<QString> firstCurrencyCodeInText(
        const QString &text,
        const std::optional<QString> &defaultCurrency) const override
    {
        m_text = text;
        m_defaultCurrency = defaultCurrency;
        return m_code;
    }

    std::optional<QDateTime> firstDateInText(const QString &, bool) const override { return std::nullopt; }

    bool validateIBAN(const QString &) const override { return false; }

    std::optional<QString> m_code;
    // Mutable because the finder's interface is const, yet the fake has to note its arguments for
    // the test to read afterwards.
    mutable QString m_text;
    mutable std::optional<QString> m_defaultCurrency;
};

class ZRDecimalTransformerTest : public testing::Test
{
protected:
    // The expected texts use a comma for groups and a point for decimals, so the locale must not
    // depend on the machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        // The finders and library values are global; left installed, they would reach the tests
        // that run later in the same process.
        ZRTextFinders::install(nullptr);
        ZRTransformerLibraryValues::install({});
    }

    // Made together with the fixture, before SetUp runs, so it holds the earlier default locale
    // that TearDown puts back.
    QLocale m_locale;
};

struct ParseCase {
    const char *name;
    const char *text;
    const char *expected; // nullptr: no value
};

// GoogleTest finds this by its name and signature and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

// Unlike the fixture above, this one sets no locale: the parse cases run under whatever default is
// in force.
class ZRDecimalTransformerParseTest : public testing::TestWithParam<ParseCase>
{
};

} // namespace

TEST_P(ZRDecimalTransformerParseTest, ReadsTypedNumber)
{
    const ParseCase &c = GetParam();
    // Two levels of absence are kept apart: an empty optional would mean that the input is
    // refused, while an invalid QVariant inside it means that the field holds no number.
    const auto value = ZRDecimalTransformer().reverseTransformedValue(QString::fromUtf8(c.text));
    ASSERT_TRUE(value.has_value()) << "number fields never refuse";
    if (!c.expected) {
        EXPECT_FALSE(value->isValid());
        return;
    }
    // The type is checked first, since value<Decimal>() on a variant of an unrelated type would
    // quietly give a default Decimal.
    ASSERT_EQ(value->metaType(), QMetaType::fromType<Decimal>());
    EXPECT_EQ(value->value<Decimal>(), decimal(c.expected));
}

// The last separator is taken as the decimal sign and earlier ones as grouping. In "1.234.567,89"
// the comma comes last, so the points drop out and 1234567.89 remains; by the same rule "1,234" is
// 1.234, not a thousand. Text around the number, such as a currency, is ignored. The case names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ZRDecimalTransformerParseTest,
                         testing::Values(ParseCase{"GermanGrouping", "1.234,56", "1234.56"},
                                         ParseCase{"EnglishGrouping", "1,234.56", "1234.56"},
                                         ParseCase{"SwissApostrophe", "1'234.56", "1234.56"},
                                         ParseCase{"BlankGrouping", "1 234,56", "1234.56"},
                                         ParseCase{"NoBreakSpaceGrouping", "1\u00a0234,56", "1234.56"},
                                         ParseCase{"CommaDecimal", "12,5", "12.5"},
                                         ParseCase{"LastSeparatorIsDecimal", "1,234", "1.234"},
                                         ParseCase{"ManyGroups", "1.234.567,89", "1234567.89"},
                                         ParseCase{"CurrencyBeforeNumber", "EUR 12,50", "12.50"},
                                         ParseCase{"CurrencyAfterNumber", "12,50 €", "12.5"},
                                         ParseCase{"Negative", "-5", "-5"},
                                         ParseCase{"ExplicitPlus", "+3", "3"},
                                         ParseCase{"Zero", "0", "0"},
                                         ParseCase{"LeadingZero", "0,50", "0.5"},
                                         ParseCase{"TrailingSeparator", "12.", "12"},
                                         ParseCase{"NoDigits", "abc", nullptr},
                                         ParseCase{"OnlySeparators", ".,", nullptr},
                                         ParseCase{"Empty", "", nullptr},
                                         ParseCase{"Blanks", "   ", nullptr}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZRDecimalTransformerTest, FormatsWithGroupingAndTwoDigits)
{
    struct Row {
        QVariant value;
        QString expected;
    };

    const ZRAmountTransformer amount;
    // Ties go to the even digit: 2.345 stays at 2.34, while 2.355 goes up to 2.36. Rounding comes
    // before grouping, so 999999.995 carries into a new group and shows as 1,000,000.00. The sign
    // is dropped when nothing but zeros remains, as with -0.001.
    for (const Row &row :
         {Row{decimalValue("1234.5"), u"1,234.50"_s},
          Row{decimalValue("-1234567.891"), u"-1,234,567.89"_s},
          Row{decimalValue("0"), u"0.00"_s},
          Row{decimalValue("2.345"), u"2.34"_s}, // half to even, as number formatters do
          Row{decimalValue("2.355"), u"2.36"_s},
          Row{decimalValue("-0.001"), u"0.00"_s},
          Row{decimalValue("123"), u"123.00"_s},
          Row{decimalValue("123456.7"), u"123,456.70"_s},
          Row{decimalValue("999999.995"), u"1,000,000.00"_s},
          Row{decimalValue("1234.125"), u"1,234.12"_s},
          // Mantissas beyond 64 bits.
          Row{decimalValue("18446744073709551616"), u"18,446,744,073,709,551,616.00"_s},
          Row{decimalValue("-12345678901234567890123.456"), u"-12,345,678,901,234,567,890,123.46"_s},
          Row{QVariant(42), u"42.00"_s},
          Row{QVariant(0.1), u"0.10"_s},
          Row{QVariant(), QString()}}) {
        SCOPED_TRACE(row.expected.toStdString());
        // An invalid value shows as a variant that holds an empty string, which is not the same as
        // an invalid variant.
        EXPECT_EQ(amount.transformedValue(row.value), QVariant(row.expected));
    }
}

// A typed amount is kept as it then shows: rounded as its text is, half to even.
TEST_F(ZRDecimalTransformerTest, TypedAmountsAreReadAsTheyShow)
{
    struct Row {
        const char *typed;
        const char *stored;
    };

    // A finder that knows no currency makes both transformers return a bare Decimal, so one
    // expected value serves for both.
    ZRTextFinders::install(std::make_shared<FakeFinders>());
    const ZRAmountTransformer amount;
    const ZRAmountMagicTransformer withCurrency;
    for (const Row &row : {Row{"1,234.567", "1234.57"},
                           Row{"2.345", "2.34"},
                           Row{"2.355", "2.36"},
                           Row{"-0.005", "0"},
                           Row{"12,5", "12.5"},
                           Row{"7", "7"}}) {
        SCOPED_TRACE(row.typed);
        const QString typed = QString::fromLatin1(row.typed);
        // Rounding happens on reading, not only on showing: "1,234.567" is stored as 1234.57.
        // "-0.005" is a tie that goes to the even 0, and the stored zero equals plain 0.
        EXPECT_EQ(amount.reverseTransformedValue(typed), QVariant::fromValue(decimal(row.stored)));
        EXPECT_EQ(withCurrency.reverseTransformedValue(typed), QVariant::fromValue(decimal(row.stored)));
        // Shown as the typed number showed.
        EXPECT_EQ(amount.transformedValue(*amount.reverseTransformedValue(typed)),
                  amount.transformedValue(QVariant::fromValue(*ZRDecimalTransformer::parseLenient(typed))));
    }
    // Exchange rates are not rounded when read: all six decimals are kept, although only five are
    // shown.
    EXPECT_EQ(ZRExchangeTransformer().reverseTransformedValue(u"1.234567"_s),
              QVariant::fromValue(decimal("1.234567")));
}

namespace
{

// An amount transformer whose pattern shows three fraction digits.
template <typename Amount> class ThreeDigits : public Amount
{
public:
    // Overriding the pattern is enough to change both the shown digits and the rounding of typed
    // text. The base is a template parameter so that the plain and the currency transformer can be
    // tested alike.
    QString myFormatString() const override { return u"#,##0.000"_s; }
};

} // namespace

TEST_F(ZRDecimalTransformerTest, TypedAmountsAreReadAtTheDigitsTheirPatternShows)
{
    struct Row {
        const char *typed;
        const char *stored;
        const char *shown;
    };

    ZRTextFinders::install(std::make_shared<FakeFinders>());
    const ThreeDigits<ZRAmountTransformer> amount;
    const ThreeDigits<ZRAmountMagicTransformer> withCurrency;
    // The tie rule now applies at the third digit: 1234.5675 goes up to 1234.568 because 7 is odd,
    // and 2.0005 goes down to 2.000 because 0 is even.
    for (const Row &row : {Row{"1,234.5675", "1234.568", "1,234.568"},
                           Row{"2.0005", "2", "2.000"},
                           Row{"0,1235", "0.124", "0.124"}}) {
        SCOPED_TRACE(row.typed);
        const QString typed = QString::fromLatin1(row.typed);
        EXPECT_EQ(amount.reverseTransformedValue(typed), decimalValue(row.stored));
        EXPECT_EQ(withCurrency.reverseTransformedValue(typed), decimalValue(row.stored));
        EXPECT_EQ(amount.transformedValue(decimalValue(row.stored)),
                  QVariant(QString::fromLatin1(row.shown)));
    }
}

TEST_F(ZRDecimalTransformerTest, NonNumberShowsNothing)
{
    // The text "12" is not converted, although it looks like a number: a string variant gives an
    // invalid result.
    EXPECT_FALSE(ZRDecimalTransformer().transformedValue(u"12"_s).isValid());
}

TEST_F(ZRDecimalTransformerTest, FollowsLocaleSeparators)
{
    // Replaces the locale from SetUp before anything is formatted; TearDown restores the earlier
    // one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ZRAmountTransformer().transformedValue(decimalValue("-1234.5")), QVariant(u"-1.234,50"_s));
    EXPECT_EQ(ZRExchangeTransformer().transformedValue(decimalValue("1.0825")), QVariant(u"1,08250"_s));
}

TEST_F(ZRDecimalTransformerTest, LocaleDigitsReplaceTheLatinOnesButNotTheSign)
{
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    // The expected text is put together from the locale's own sign, digits and decimal point. 5
    // and 0 are converted one by one because the second decimal of 1234.50 is a padding zero.
    const QString expected = arabic.negativeSign() + arabic.toString(1234) + arabic.decimalPoint()
                             + arabic.toString(5) + arabic.toString(0);
    EXPECT_EQ(ZRDecimalTransformer::formatNumber(decimal("-1234.5"), 2, true, arabic), expected);
    // The overload that takes symbols gathered beforehand must give the same text as the one that
    // takes the locale.
    EXPECT_EQ(ZRDecimalTransformer::formatNumber(decimal("-1234.5"),
                                                 2,
                                                 true,
                                                 ZRDecimalTransformer::NumberSymbols::of(arabic)),
              expected);
}

TEST_F(ZRDecimalTransformerTest, ExchangeRateHasFiveDigits)
{
    EXPECT_EQ(ZRExchangeTransformer().transformedValue(decimalValue("1234.123456")),
              QVariant(u"1,234.12346"_s));
    // The trailing zero of "1,08250" makes no difference to the comparison with 1.0825.
    EXPECT_EQ(ZRExchangeTransformer().reverseTransformedValue(u"1,08250"_s),
              QVariant::fromValue(decimal("1.0825")));
}

TEST_F(ZRDecimalTransformerTest, AmountWithCurrencyAsksFinderWithLibraryCurrency)
{
    // The test keeps its own shared pointer to the finder, so that it can read below what the
    // transformer asked.
    const auto finders = std::make_shared<FakeFinders>(u"EUR"_s);
    ZRTextFinders::install(finders);
    // The first of the two library values supplies the default currency; the second is left empty,
    // as this test does not need it.
    ZRTransformerLibraryValues::install({[] { return std::optional<QString>(u"CHF"_s); }, {}});

    const auto value = ZRAmountMagicTransformer().reverseTransformedValue(u"EUR 12,50"_s);
    ASSERT_TRUE(value.has_value());
    // With a currency found, the result is a map of number and code instead of a bare Decimal, so
    // callers have to handle both forms.
    const QVariantMap map = value->toMap();
    EXPECT_EQ(map.value(u"value"_s).value<Decimal>(), decimal("12.50"));
    EXPECT_EQ(map.value(u"currencyCode"_s), QVariant(u"EUR"_s));
    // The finder gets the whole typed text, not just what is left beside the number. CHF is handed
    // over only as the default; the code in the map is the finder's answer, EUR.
    EXPECT_EQ(finders->m_text, u"EUR 12,50"_s);
    EXPECT_EQ(finders->m_defaultCurrency, u"CHF"_s);
}

TEST_F(ZRDecimalTransformerTest, AmountWithoutFoundCurrencyIsBareNumber)
{
    ZRTextFinders::install(std::make_shared<FakeFinders>());
    EXPECT_EQ(ZRAmountMagicTransformer().reverseTransformedValue(u"12,50"_s),
              QVariant::fromValue(decimal("12.5")));
    // Without digits there is no number to return, so the result is present but holds an invalid
    // variant.
    EXPECT_EQ(ZRAmountMagicTransformer().reverseTransformedValue(u"EUR"_s), QVariant());
}

TEST_F(ZRDecimalTransformerTest, AmountMapShowsItsValue)
{
    const QVariantMap map{{u"value"_s, decimalValue("12.5")}, {u"currencyCode"_s, u"EUR"_s}};
    // The way back accepts both forms that reading can give, the map and the bare number. From the
    // map only the value is shown, without its currency code.
    EXPECT_EQ(ZRAmountMagicTransformer().transformedValue(map), QVariant(u"12.50"_s));
    EXPECT_EQ(ZRAmountMagicTransformer().transformedValue(decimalValue("3")), QVariant(u"3.00"_s));
}

TEST_F(ZRDecimalTransformerTest, DefaultCurrencyStandsBeforeAmount)
{
    ZRTransformerLibraryValues::install({[] { return std::optional<QString>(u"EUR"_s); }, {}});
    const ZRAmountDefaultCurrencyTransformer transformer;
    // A no-break space joins code and number, so the two are not parted at a line end.
    EXPECT_EQ(transformer.transformedValue(decimalValue("12.5")), QVariant(u"EUR\u00a012.50"_s));
    // No value still shows the code and its blank, whereas a value that is not a number, as below,
    // gives empty text without the code.
    EXPECT_EQ(transformer.transformedValue(QVariant()), QVariant(u"EUR\u00a0"_s));
    EXPECT_EQ(transformer.transformedValue(u"abc"_s), QVariant(QString()));
}
