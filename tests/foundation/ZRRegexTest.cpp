// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRRegex.h"

#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Checks a regular expression wrapper that turns named groups into plain numbered ones, keeps a
// map from name to number, and reads patterns in ICU syntax. The table-driven part feeds patterns
// through one parameterised test that compares a group's number; the single tests then cover the
// rewritten pattern, matching, enumeration and the shared cache. A miscounted parenthesis would
// make a name return another group's text, so many cases place parentheses where they must not
// count.
struct GroupCase {
    const char *name;
    const char *pattern;
    unsigned options;
    const char *group;
    int number;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GroupCase. It prints the case name instead of raw bytes.
void PrintTo(const GroupCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZRRegexGroupTest : public testing::TestWithParam<GroupCase>
{
};

} // namespace

TEST_P(ZRRegexGroupTest, NumbersNamedGroupsAsIcuDoes)
{
    const GroupCase &c = GetParam();
    const ZRRegex regex(QString::fromUtf8(c.pattern), c.options);
    ASSERT_TRUE(regex.isValid()) << regex.rewrittenPattern().toStdString();
    // The fallback -1 keeps a missing name apart from every expected number.
    EXPECT_EQ(regex.groupNameMappings().value(QString::fromUtf8(c.group), -1), c.number);
}

// Numbers follow the opening parentheses from left to right. In NestedNamedGroups "0" is 1,
// "0-DAY" is 2, "1" is 3 and "1-DAY" is 4. In CommentLineNotCounted the first parenthesis is group
// 1, the one after # is skipped, and x becomes 2. In ParenthesisInSetNotCounted the last set
// begins with a literal "]", so its "()" is still set content. Case names become test names and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRRegexGroupTest,
    testing::Values(GroupCase{"NonCapturingNotCounted", "(?:a)(?<x>b)", 0, "x", 1},
                    GroupCase{"LookAheadNotCounted", "(a)(?=b)(?<x>c)", 0, "x", 2},
                    GroupCase{"LookBehindNotCounted", "(?<=a)(?<!b)(?<x>c)", 0, "x", 1},
                    GroupCase{"AtomicAndFlagsNotCounted", "(?>a)(?i)(?i:b)(?-i)(?<x>c)", 0, "x", 1},
                    GroupCase{"CommentGroupNotCounted", "(?# ( )(?<x>c)", 0, "x", 1},
                    GroupCase{"EscapedParenthesisNotCounted", "\\((?<x>a)\\)", 0, "x", 1},
                    GroupCase{"ParenthesisInSetNotCounted", "[(][[(]][]()](?<x>a)", 0, "x", 1},
                    GroupCase{"QuotedTextNotCounted", "\\Q((\\E(?<x>a)", 0, "x", 1},
                    GroupCase{"CommentLineNotCounted", "( # (not a group\n)(?<x>a)", 2, "x", 2},
                    GroupCase{"HashInSetIsCommentWhenFreeSpacing", "[a# ( \n](?<x>a)", 2, "x", 1},
                    GroupCase{"HashIsLiteralWithoutFreeSpacing", "#(a)(?<x>b)", 0, "x", 2},
                    GroupCase{"InlineFreeSpacing", "(?x)# (\n(?<x>a)", 0, "x", 1},
                    GroupCase{"NameInvalidForIcu", "(?<day>\\d+)\\.(\\d+)\\.(?<3-DAY>\\d+)", 19, "3-DAY", 3},
                    GroupCase{"NestedNamedGroups", "(?<0>(?<0-DAY>1)|(?<1>(?<1-DAY>2)))", 19, "1-DAY", 4}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRRegexTest, RewritesNamedGroupsToPlainGroups)
{
    const ZRRegex regex(u"(?<day>\\d+)\\.(\\d+)\\.(?<year>\\d+)"_s);
    EXPECT_EQ(regex.rewrittenPattern(), u"(\\d+)\\.(\\d+)\\.(\\d+)"_s);
    EXPECT_EQ(regex.groupNameMappings().value(u"day"_s), 1);
    EXPECT_EQ(regex.groupNameMappings().value(u"year"_s), 3);
    const QList<ZRRegexMatch> matches = regex.allRegexMatchesInString(u"am 24.12.2023."_s);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0][u"day"_s], u"24"_s);
    EXPECT_EQ(matches[0][u"year"_s], u"2023"_s);
    // The unnamed middle group keeps number 2, which is why "year" maps to 3.
    EXPECT_EQ(matches[0].inStringAt(2), u"12"_s);
    // "am " takes units 0 to 2, so the match starts at 3, and "24.12.2023" is 10 units long; the
    // final dot lies outside.
    EXPECT_EQ(matches[0].range(), (ZRTextRange{3, 10}));
    EXPECT_EQ(matches[0][u"month"_s], std::nullopt);
}

TEST(ZRRegexTest, NamedTextInsideSetOrEscapeStaysUnchanged)
{
    // Only z is a real group. The first "(?<x>" lies in a set, and the escaped parenthesis makes
    // "\\(?" an optional literal followed by the plain text "<y>".
    const ZRRegex regex(u"[(?<x>]+\\(?<y>(?<z>q)"_s, 0);
    EXPECT_EQ(regex.rewrittenPattern(), u"[(?<x>]+\\(?<y>(q)"_s);
    EXPECT_FALSE(regex.groupNameMappings().contains(u"x"_s));
    EXPECT_FALSE(regex.groupNameMappings().contains(u"y"_s));
    EXPECT_EQ(regex.groupNameMappings().value(u"z"_s), 1);
    EXPECT_EQ(regex.allStringMatchesinString(u"x(<y>q"_s), QStringList{u"x(<y>q"_s});
}

TEST(ZRRegexTest, GroupThatTookNoPartGivesNothing)
{
    const ZRRegex regex(u"(?<a>x)|(?<b>y)"_s);
    const QList<ZRRegexMatch> matches = regex.allRegexMatchesInString(u"y"_s);
    ASSERT_EQ(matches.size(), 1);
    // The branch with group a was not taken, so the result is nullopt and not an empty string.
    EXPECT_EQ(matches[0][u"a"_s], std::nullopt);
    EXPECT_EQ(matches[0][u"b"_s], u"y"_s);
}

TEST(ZRRegexTest, NameDefinedTwiceKeepsTheLaterGroup)
{
    const ZRRegex regex(u"(?<x>a)(?<x>b)"_s);
    // Both groups still count, as 1 and 2; the map has room for one number per name and keeps the
    // last.
    EXPECT_EQ(regex.groupNameMappings().value(u"x"_s), 2);
}

TEST(ZRRegexTest, BrokenPatternMatchesNothing)
{
    const ZRRegex regex(u"(unclosed"_s);
    EXPECT_FALSE(regex.isValid());
    EXPECT_TRUE(regex.allStringMatchesinString(u"unclosed"_s).isEmpty());
    bool called = false;
    // An invalid pattern must end the enumeration before the callback runs, not hand it an empty
    // match.
    regex.enumerateMatchesInString(u"unclosed"_s, [&called](const ZRRegexMatch &, bool &) { called = true; });
    EXPECT_FALSE(called);
}

TEST(ZRRegexTest, NoMatchGivesEmptyList)
{
    const ZRRegex regex(u"\\d+"_s);
    EXPECT_TRUE(regex.allStringMatchesinString(u"no digits here"_s).isEmpty());
    EXPECT_EQ(regex.allStringMatchesinString(u"1 a 22"_s), (QStringList{u"1"_s, u"22"_s}));
}

TEST(ZRRegexTest, DefaultOptionsReadIcuSyntax)
{
    // Case-insensitive, free spacing, multi-line anchors; ICU's nested sets and Unicode [:alpha:].
    const ZRRegex regex(u"^ (?<![[:alpha:]]) [[0-9]]+ eur   # amount, then code\n"_s);
    // 19 is 1 + 2 + 16, one bit for each of the three modes named above.
    EXPECT_EQ(regex.options(), 19u);
    // "12EUR" needs case-insensitivity and "7eur" needs ^ to match after a line break. The third
    // line starts with ä, so no digit stands at a line start there.
    EXPECT_EQ(regex.allStringMatchesinString(u"12EUR\n7eur\nä3eur"_s), (QStringList{u"12EUR"_s, u"7eur"_s}));
}

TEST(ZRRegexTest, StopEndsEnumeration)
{
    const ZRRegex regex(u"\\d"_s);
    int calls = 0;
    regex.enumerateMatchesInString(u"1234"_s, [&calls](const ZRRegexMatch &, bool &stop) {
        ++calls;
        // Becomes true in the second call, so the digits 3 and 4 are never reported.
        stop = calls == 2;
    });
    EXPECT_EQ(calls, 2);
}

TEST(ZRRegexTest, AnchoredMatchesMustFollowEachOther)
{
    const ZRRegex regex(u"\\d"_s);
    QStringList found;
    // Each match must begin where the previous one ended: 1 and 2 do, then "a" breaks the chain
    // and 3 is not reached.
    regex.enumerateMatchesInString(u"12a3"_s, ZRRegex::anchored, [&found](const ZRRegexMatch &m, bool &) {
        found.append(m.stringValue());
    });
    EXPECT_EQ(found, (QStringList{u"1"_s, u"2"_s}));
}

TEST(ZRRegexTest, RangesCountUtf16Units)
{
    const ZRRegex regex(u"b"_s);
    const QList<ZRRegexMatch> matches = regex.allRegexMatchesInString(u"😀b"_s);
    ASSERT_EQ(matches.size(), 1);
    // The emoji is a surrogate pair and takes units 0 and 1, so b stands at 2 although it is the
    // second character.
    EXPECT_EQ(matches[0].range(), (ZRTextRange{2, 1}));
}

TEST(ZRRegexTest, CacheSharesByPatternAndOptions)
{
    const auto a = ZRRegex::regexWithPattern(u"cache-(?<n>\\d)"_s, 19, true);
    const auto b = ZRRegex::regexWithPattern(u"cache-(?<n>\\d)"_s, 19, true);
    const auto c = ZRRegex::regexWithPattern(u"cache-(?<n>\\d)"_s, 0, true);
    const auto d = ZRRegex::regexWithPattern(u"cache-(?<n>\\d)"_s, 19, false);
    // Equal pattern, options and flag give the same object; a difference in the options or in the
    // flag gives another one.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_NE(a.get(), d.get());
    EXPECT_EQ(ZRRegex::regexWithPattern(u"cache-(?<n>\\d)"_s, 19, true).get(), a.get());
}

TEST(ZRRegexTest, SharedRegexMatchesFromManyThreads)
{
    // Holding this pointer for the whole test keeps the object alive, so comparing addresses in
    // the threads is meaningful.
    const auto regex = ZRRegex::regexWithPattern(u"(?<w>[[:alpha:]]+)"_s, 19, true);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const auto again = ZRRegex::regexWithPattern(u"(?<w>[[:alpha:]]+)"_s, 19, true);
                const QList<ZRRegexMatch> m = again->allRegexMatchesInString(u"eins zwei drei"_s);
                // Counts a wrong number of matches, a wrong third word or a different cached
                // object; the atomic counter lets all threads report without a lock.
                if (m.size() != 3 || m[2][u"w"_s] != u"drei"_s || again.get() != regex.get())
                    ++wrong;
            }
        });
    }
    // Every thread has to be joined before the counter is read and before the locals captured by
    // reference go away.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}
