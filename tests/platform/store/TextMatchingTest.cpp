// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/TextMatchingPrivate.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks text comparison in two stages: foldedText reduces a text by the chosen options, then
// textMatches applies one operator to texts that are already folded. The operators take no
// options, so both sides have to be folded alike before the call. The later tests pin down that
// wildcards, order and length go by code points and not by UTF-16 units.
constexpr PredicateOptions plain{};
// The first flag folds case, the second diacritics: c turns "Café" into "café", d turns it into
// "Cafe".
constexpr PredicateOptions c{true, false};
constexpr PredicateOptions d{false, true};
constexpr PredicateOptions cd{true, true};

TEST(TextMatchingTest, FoldsCaseAndDiacritics)
{
    EXPECT_EQ(foldedText(u"Café"_s, cd), u"cafe"_s);
    EXPECT_EQ(foldedText(u"Cafe\u0301"_s, cd), u"cafe"_s); // decomposed input folds the same
    EXPECT_EQ(foldedText(u"Café"_s, c), u"café"_s);
    EXPECT_EQ(foldedText(u"Café"_s, d), u"Cafe"_s);
    EXPECT_EQ(foldedText(u"Café"_s, plain), u"Café"_s);
    EXPECT_EQ(foldedText(u"MÜLLER Zoë"_s, cd), u"muller zoe"_s);
}

TEST(TextMatchingTest, OperatorsOnFoldedTexts)
{
    EXPECT_TRUE(textMatches(PredicateOperator::contains, u"cafe central", u"cent"));
    // An empty needle is contained in nothing here, whereas QString::contains would find it in any
    // text.
    EXPECT_FALSE(textMatches(PredicateOperator::contains, u"cafe", u""));
    EXPECT_TRUE(textMatches(PredicateOperator::beginsWith, u"cafe", u"caf"));
    EXPECT_FALSE(textMatches(PredicateOperator::beginsWith, u"cafe", u"afe"));
    EXPECT_TRUE(textMatches(PredicateOperator::endsWith, u"cafe", u"afe"));
    EXPECT_TRUE(textMatches(PredicateOperator::like, u"invoice 2024.pdf", u"invoice *.pdf"));
    EXPECT_TRUE(textMatches(PredicateOperator::like, u"a", u"?"));
    EXPECT_FALSE(textMatches(PredicateOperator::like, u"ab", u"?"));
    // The percent sign, a wildcard in SQL's LIKE, stands for itself.
    EXPECT_TRUE(textMatches(PredicateOperator::like, u"50%", u"50%"));
    EXPECT_TRUE(textMatches(PredicateOperator::like, u"a*b", u"a\\*b"));
    EXPECT_FALSE(textMatches(PredicateOperator::like, u"axb", u"a\\*b"));
    EXPECT_TRUE(textMatches(PredicateOperator::like, u"", u"*"));
    EXPECT_TRUE(textMatches(PredicateOperator::like, u"", u""));
}

TEST(TextMatchingTest, LikeWildcardsCountCodePoints)
{
    struct Case {
        const char16_t *value;
        const char16_t *pattern;
        bool matches;
    };

    // An emoji takes two UTF-16 units, yet one ? has to take it whole. Adjacent literals join, so
    // the split pattern of the second case is two question marks, which a single emoji cannot
    // fill.
    const Case cases[] = {
        {u"\U0001F600", u"?", true},
        {u"\U0001F600",
         u"?"
         u"?",
         false},
        {u"a\U0001F600b", u"a?b", true},
        {u"\U0001F600\U0001F601", u"*?", true},
        {u"\U0001F600\U0001F601", u"?\U0001F601", true},
        {u"x\U0001F600", u"*\U0001F600", true},
        {u"\U0001F600",
         u"*?"
         u"?",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.value).toStdString() + " LIKE "
                     + QString::fromUtf16(c.pattern).toStdString());
        EXPECT_EQ(textMatches(PredicateOperator::like, c.value, c.pattern), c.matches);
    }
}

TEST(TextMatchingTest, OrdersByCodePointLikeSqlite)
{
    // B (0x42) sorts before a (0x61): neither case folding nor a locale takes part.
    EXPECT_LT(compareCodePoints(u"B", u"a"), 0);
    EXPECT_LT(compareCodePoints(u"ab", u"abc"), 0);
    // U+1F600 (a surrogate pair) comes after U+FFFD in code-point order, unlike UTF-16 unit order.
    EXPECT_GT(compareCodePoints(u"\U0001F600", u"\uFFFD"), 0);
    // Four UTF-16 units, but the surrogate pair counts once.
    EXPECT_EQ(codePointCount(u"a\U0001F600b"), 3);
}

} // namespace
