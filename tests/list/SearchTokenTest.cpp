// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/SearchToken.h"

#include "foundation/ZRRegex.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

// Checks how search text is cut into tokens, using a table of inputs with the tokens expected for
// each, then the shared regular expression and the raw values of operators and signs. Each table
// row becomes one parameterised test that compares the whole vector, so the order and number of
// tokens count as well as their content. The printers make a failing comparison readable. gtest
// finds them through the namespace of the printed type, so the one for SearchToken stands outside
// the anonymous namespace.
void PrintTo(const SearchToken &token, std::ostream *out)
{
    *out << '{' << token.value.toStdString() << " domain=" << token.domain.value_or(u"-"_s).toStdString()
         << " neg=" << token.isNegated << " phrase=" << token.isPhrase
         << " op=" << (token.comparison ? SearchToken::rawValue(*token.comparison).toStdString() : "-")
         << " sign=" << (token.sign ? SearchToken::rawValue(*token.sign).toStdString() : "-") << '}';
}

namespace
{

using Op = SearchToken::ComparisonOperator;
using Sign = SearchToken::Sign;

// The defaults describe a plain word, so a table row names just what differs from one. An empty
// pair of braces in a row stands for an absent domain or comparison.
SearchToken token(const QString &value,
                  std::optional<QString> domain = std::nullopt,
                  bool negated = false,
                  bool phrase = false,
                  std::optional<Op> comparison = std::nullopt,
                  std::optional<Sign> sign = std::nullopt)
{
    // The values follow the order of SearchToken's own fields. Negated and phrase are both bool,
    // so swapping them would still compile and quietly change what the rows expect.
    return {value, std::move(domain), negated, phrase, comparison, sign};
}

// The name also becomes the suffix of the generated test, so it has to be unique in the table and
// free of blanks and punctuation.
struct TokensCase {
    const char *name;
    QString text;
    std::vector<SearchToken> tokens;
};

// Without this, gtest would describe the parameter by its raw bytes.
void PrintTo(const TokensCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class SearchTokensTest : public ::testing::TestWithParam<TokensCase>
{
};

TEST_P(SearchTokensTest, CutsAndReadsTheTerms)
{
    EXPECT_EQ(SearchToken::tokens(GetParam().text), GetParam().tokens);
}

// Built from its code point, because a literal no-break space would look like an ordinary blank in
// the source.
const QString nbsp = QString(QChar(0x00a0));

// A domain needs text on both sides of the first colon: "a:b:c" gives domain a with value b:c,
// while "x:" and ":x" stay plain words. An operator counts only behind an earlier term, so ">=
// 100" alone gives just 100. A sign must touch its operator: "foo <=-5" gives 5, negated, with a
// minus sign, while "foo <= -5" keeps the blank and the minus in the value " -5". Digits are split
// from letters behind a term, but "12abc" at the start stays whole.
INSTANTIATE_TEST_SUITE_P(
    Table,
    SearchTokensTest,
    ::testing::Values(
        TokensCase{"empty", u""_s, {}},
        TokensCase{"spaces", u"   \t "_s, {}},
        TokensCase{"twoWords", u"train ticket"_s, {token(u"train"_s), token(u"ticket"_s)}},
        TokensCase{"phrase", u"\"train ticket\""_s, {token(u"train ticket"_s, {}, false, true)}},
        TokensCase{"negated", u"-word"_s, {token(u"word"_s, {}, true, false, {}, Sign::minus)}},
        TokensCase{"plus", u"+word"_s, {token(u"word"_s, {}, false, false, {}, Sign::plus)}},
        TokensCase{"domainKeepsValueCase", u"CO:Berlin"_s, {token(u"Berlin"_s, u"co"_s)}},
        TokensCase{"domainTakesFirstColon", u"a:b:c"_s, {token(u"b:c"_s, u"a"_s)}},
        TokensCase{"domainWithTime", u"time:12:30"_s, {token(u"12:30"_s, u"time"_s)}},
        TokensCase{"colonAtEnd", u"x:"_s, {token(u"x:"_s)}},
        TokensCase{"colonAtStart", u":x"_s, {token(u":x"_s)}},
        TokensCase{"domainPhrase", u"key:\"two words\""_s, {token(u"two words"_s, u"key"_s)}},
        TokensCase{"prefixes",
                   u"#word @word $word \u00a7word"_s,
                   {token(u"word"_s, u"tag"_s),
                    token(u"word"_s, u"contact"_s),
                    token(u"word"_s, u"category"_s),
                    token(u"word"_s, u"uid"_s)}},
        TokensCase{"prefixInsidePhrase", u"\"#two words\""_s, {token(u"two words"_s, u"tag"_s, false, true)}},
        TokensCase{"prefixOutsidePhrase",
                   u"#\"two words\""_s,
                   {token(u"\"two"_s, u"tag"_s), token(u"words\""_s)}},
        TokensCase{"operators",
                   u"x <=12 >=12 <12 >12 ==12"_s,
                   {token(u"x"_s),
                    token(u"12"_s, {}, false, false, Op::lessThanOrEqual),
                    token(u"12"_s, {}, false, false, Op::greaterThanOrEqual),
                    token(u"12"_s, {}, false, false, Op::lessThan),
                    token(u"12"_s, {}, false, false, Op::greaterThan),
                    token(u"12"_s, {}, false, false, Op::equal)}},
        TokensCase{"operatorWithSign",
                   u"x >=-12"_s,
                   {token(u"x"_s), token(u"12"_s, {}, true, false, Op::greaterThanOrEqual, Sign::minus)}},
        TokensCase{"operatorWithBlank",
                   u"foo >= 100"_s,
                   {token(u"foo"_s), token(u" 100"_s, {}, false, false, Op::greaterThanOrEqual)}},
        TokensCase{"operatorAtStart", u">= 100"_s, {token(u"100"_s)}},
        TokensCase{"singleEqualIsEquality",
                   u"foo = 12"_s,
                   {token(u"foo"_s), token(u" 12"_s, {}, false, false, Op::equal)}},
        TokensCase{"numberCutFromLetters",
                   u"foo 12abc"_s,
                   {token(u"foo"_s), token(u"12"_s), token(u"abc"_s)}},
        TokensCase{"numberWithLettersAtStart", u"12abc"_s, {token(u"12abc"_s)}},
        TokensCase{"signBehindBlankIsValue",
                   u"foo <= -5"_s,
                   {token(u"foo"_s), token(u" -5"_s, {}, false, false, Op::lessThanOrEqual)}},
        TokensCase{"signBehindOperator",
                   u"foo <=-5"_s,
                   {token(u"foo"_s), token(u"5"_s, {}, true, false, Op::lessThanOrEqual, Sign::minus)}},
        TokensCase{"apostropheAtStart", u"1'234"_s, {token(u"1'234"_s)}},
        TokensCase{"aloneYieldNothing", u"- + < # == \"\""_s, {}},
        TokensCase{"commands", u"/paid -/paid"_s, {}},
        TokensCase{"noBreakSpaces",
                   nbsp + u"coffee"_s + nbsp + u"12"_s + nbsp,
                   {token(u"coffee"_s), token(u"12"_s)}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SearchTokenRegexTest, IsOneSharedValidExpressionOfNinetyNineCharacters)
{
    // The line breaks inside the pattern count towards its length, so reformatting the expression
    // fails here even if it still matches the same text.
    EXPECT_EQ(searchTokenPattern().size(), 99);
    EXPECT_EQ(searchTokenPattern().count(u'\n'), 5);
    EXPECT_TRUE(searchTokenRegex().isValid());
    // Comparing addresses shows that both calls hand out the same object, so the expression is not
    // built again for each search.
    EXPECT_EQ(&searchTokenRegex(), &searchTokenRegex());
}

TEST(SearchTokenRawValueTest, OperatorsAndSignsRoundTripThroughTheirRawValues)
{
    // The list has to name each operator by hand; a newly added one is not covered until it is
    // added here.
    for (const Op op :
         {Op::lessThanOrEqual, Op::greaterThanOrEqual, Op::lessThan, Op::greaterThan, Op::equal})
        EXPECT_EQ(SearchToken::comparisonOperator(SearchToken::rawValue(op)), op);
    // Equality is written back with two equal signs, although the table above also reads a single
    // one as equality.
    EXPECT_EQ(SearchToken::rawValue(Op::equal), u"==");
    // Swapped characters are not taken for lessThanOrEqual; unknown text gives an empty optional
    // instead of a default operator.
    EXPECT_EQ(SearchToken::comparisonOperator(u"=<"_s), std::nullopt);
    EXPECT_EQ(SearchToken::signWithRawValue(u"+"_s), Sign::plus);
    EXPECT_EQ(SearchToken::signWithRawValue(u"-"_s), Sign::minus);
    EXPECT_EQ(SearchToken::signWithRawValue(u"*"_s), std::nullopt);
}

} // namespace
