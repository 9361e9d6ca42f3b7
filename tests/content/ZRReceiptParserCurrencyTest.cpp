// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRReceiptParserCurrency.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how ZRReceiptParserCurrency finds currencies in text and settles on one code. findInText
// returns the matches, hands each to an optional callback, and leaves the chosen code in the
// parser, where currencyCode reads it. The table covers single texts, and the tests after it cover
// ties, reuse of a parser, the OCR flag and the reported ranges.
struct CurrencyCase {
    const char *name;
    const char *text;
    const char *defaultCurrency; // nullptr: none
    const char *expected;        // nullptr: nothing found
};

// Makes gtest print the case name in place of the struct's bytes; it is found through the
// namespace of CurrencyCase.
void PrintTo(const CurrencyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZRReceiptParserCurrencyCaseTest : public testing::TestWithParam<CurrencyCase>
{
};

// Keeps a missing value apart from an empty one: nullptr becomes nullopt. The literals hold signs
// such as €, so they are decoded as UTF-8.
std::optional<QString> optionalText(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// A match without a code is listed as "-" and not skipped, so the positions still line up with the
// matches.
QStringList codesOf(const QList<ZRCurrencyMatch> &matches)
{
    QStringList codes;
    for (const ZRCurrencyMatch &m : matches)
        codes.append(m.currencyCode.value_or(u"-"_s));
    return codes;
}

} // namespace

TEST_P(ZRReceiptParserCurrencyCaseTest, SettlesOnCode)
{
    const CurrencyCase &c = GetParam();
    ZRReceiptParserCurrency parser;
    parser.findInText(QString::fromUtf8(c.text), false, optionalText(c.defaultCurrency));
    EXPECT_EQ(parser.currencyCode(), optionalText(c.expected));
}

// A dollar sign takes the default if that is a dollar currency, such as CAD or AUD, and otherwise
// means USD; the yen sign does the same with CNY and JPY. Letter codes must not touch another
// letter, not even Ä or λ, but may touch a digit, while symbols count anywhere. The longest key
// wins at one position, so "$a" is AUD even with CAD as default. The default does not stand in
// when the text has no currency.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRReceiptParserCurrencyCaseTest,
    testing::Values(CurrencyCase{"CodeAfterAmount", "Total 12,50 EUR", nullptr, "EUR"},
                    CurrencyCase{"DollarReadAsDefaultDollar", "Price: $ 9.99", "CAD", "CAD"},
                    CurrencyCase{"DollarWithOtherDefaultIsUsd", "Price: $ 9.99", "EUR", "USD"},
                    CurrencyCase{"DollarDefaultComparedExactly", "Price: $ 9.99", "cad", "USD"},
                    CurrencyCase{"UsDollarKeyConsumesSign", "US$ 5", "CAD", "USD"},
                    CurrencyCase{"EurosFound", "Euros 4", nullptr, "EUR"},
                    CurrencyCase{"EuroUpperCaseFound", "EURO 4", nullptr, "EUR"},
                    CurrencyCase{"EuropeIsNoCurrency", "EUROPE", nullptr, nullptr},
                    CurrencyCase{"NeuroIsNoCurrency", "Neuro", nullptr, nullptr},
                    CurrencyCase{"CodeAfterNonAsciiLetterIsNoCurrency", "ÄEUR 5", nullptr, nullptr},
                    CurrencyCase{"CodeBeforeNonAsciiLetterIsNoCurrency", "5 EURö", nullptr, nullptr},
                    CurrencyCase{"CodeBesideGreekLetterIsNoCurrency", "λUSD", nullptr, nullptr},
                    CurrencyCase{"CodeBesideDigitIsCurrency", "5EUR", nullptr, "EUR"},
                    CurrencyCase{"SymbolBetweenLettersFound", "ab€cd", nullptr, "EUR"},
                    CurrencyCase{"PoundBetweenLetters", "x£y", nullptr, "GBP"},
                    CurrencyCase{"YenWithYuanDefault", "¥ 1200", "CNY", "CNY"},
                    CurrencyCase{"YenWithOtherDefault", "¥ 1200", "EUR", "JPY"},
                    CurrencyCase{"DeutscheMark", "DM 100", nullptr, "DEM"},
                    CurrencyCase{"SwissFrancAnyCase", "sFr 12", nullptr, "CHF"},
                    CurrencyCase{"DollarAfterNumber", "5$", "AUD", "AUD"},
                    CurrencyCase{"DollarBeforeNumber", "$5", "AUD", "AUD"},
                    CurrencyCase{"AustralianPrefix", "A$ 20", nullptr, "AUD"},
                    CurrencyCase{"LongerKeyWinsAtOnePosition", "$a 10", "CAD", "AUD"},
                    CurrencyCase{"NoCurrency", "12,50", "EUR", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRReceiptParserCurrencyTest, TieGoesToCodeThatReachedCountFirst)
{
    ZRReceiptParserCurrency parser;
    const QList<ZRCurrencyMatch> found =
        parser.findInText(u"EUR 10, USD 5, USD 7, EUR 3"_s, false, std::nullopt);
    EXPECT_EQ(codesOf(found), (QStringList{u"EUR"_s, u"USD"_s, u"USD"_s, u"EUR"_s}));
    // Both codes end with two matches. USD gets its second at the third match and EUR at the
    // fourth, so USD wins, although EUR is both first and last in the text.
    EXPECT_EQ(parser.currencyCode(), u"USD"_s);
}

TEST(ZRReceiptParserCurrencyTest, TextWithoutCurrencyClearsEarlierCode)
{
    ZRReceiptParserCurrency parser;
    parser.findInText(u"12 €"_s, false, std::nullopt);
    ASSERT_EQ(parser.currencyCode(), u"EUR"_s);
    // The same parser is used again on purpose: the EUR from the first text must not survive, and
    // the EUR passed as default must not replace it.
    EXPECT_TRUE(parser.findInText(u"nothing here"_s, false, u"EUR"_s).isEmpty());
    EXPECT_EQ(parser.currencyCode(), std::nullopt);
}

TEST(ZRReceiptParserCurrencyTest, OcrFlagChangesNothing)
{
    const QString text = u"EUR 10, $ 3, ¥ 4"_s;
    // Two parsers are used so that neither run can see a code left by the other. The text includes
    // $ and ¥, the signs whose reading depends on the default.
    ZRReceiptParserCurrency plain;
    ZRReceiptParserCurrency ocr;
    EXPECT_EQ(plain.findInText(text, false, u"CAD"_s), ocr.findInText(text, true, u"CAD"_s));
    EXPECT_EQ(plain.currencyCode(), ocr.currencyCode());
}

TEST(ZRReceiptParserCurrencyTest, BlockSeesEveryMatchWithRange)
{
    ZRReceiptParserCurrency parser;
    QList<ZRTextRange> ranges;
    QStringList codes;
    const QString text = u"Summe 12,50 € oder 13 USD"_s;
    // The callback gets the whole text each time, together with the range of the match. Its
    // results are read right after this call, so it has to run before findInText returns.
    parser.findInText(text,
                      false,
                      std::nullopt,
                      [&](const QString &seen, ZRTextRange range, const auto &code) {
                          EXPECT_EQ(seen, text);
                          ranges.append(range);
                          codes.append(code.value_or(u"-"_s));
                      });
    // Offset and length count QString characters: "Summe 12,50 " takes 12, so € is at 12 with
    // length 1, although it is three bytes in UTF-8. USD follows at 22.
    EXPECT_EQ(ranges, (QList<ZRTextRange>{{12, 1}, {22, 3}}));
    EXPECT_EQ(codes, (QStringList{u"EUR"_s, u"USD"_s}));
}
