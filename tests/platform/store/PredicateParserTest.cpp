// SPDX-License-Identifier: AGPL-3.0-or-later
#include "StoreTestModel.h"
#include "platform/store/PredicateParserPrivate.h"
#include "platform/store/StoreError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Parses predicate formats together with their arguments and compares the description of the
// result with the expected text; a second table holds formats that must be refused with a
// badPredicate error. Both tables feed parameterised suites, so each entry runs as a test of its
// own. Descriptions use one spelling for the variants a format allows, which lets a plain text
// comparison show how the format was read.
struct ParseCase {
    // Becomes part of the test's name, so it must be unique within its table and keep to letters
    // and digits.
    const char *name;
    const char *format;
    // Used up from left to right by the placeholders: "%K >= %@ AND %K < %@" with date, 1, date, 2
    // reads as date >= 1 AND date < 2.
    QList<PredicateArgument> arguments;
    const char *description;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the type.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class PredicateParserTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(PredicateParserTest, ReadsTheFormat)
{
    const ParseCase &c = GetParam();
    // The description puts nested compounds in parentheses, so this checks grouping as well as
    // values: a == 1 OR b == 2 AND c == 3 comes back with (b == 2 AND c == 3).
    EXPECT_EQ(parsePredicateFormat(QString::fromUtf8(c.format), c.arguments).description().toStdString(),
              std::string(c.description));
}

// A constant on the left is moved to the right and its operator mirrored, so 5 > gross becomes
// gross < 5. Argument text stays one value even when it holds quotes, parentheses and OR, and a
// leading # lets a reserved word serve as a key.
INSTANTIATE_TEST_SUITE_P(
    Formats,
    PredicateParserTest,
    testing::Values(
        ParseCase{"NotDeleted", "(deleted_ <> TRUE)", {}, "deleted_ != 1"},
        ParseCase{"Active", "(deleted_ <> TRUE AND archived <> TRUE)", {}, "deleted_ != 1 AND archived != 1"},
        ParseCase{"SingleEquals", "uid = %@", {u"A"_s}, "uid == \"A\""},
        ParseCase{"AndBindsTighterThanOr",
                  "a == 1 OR b == 2 AND c == 3",
                  {},
                  "a == 1 OR (b == 2 AND c == 3)"},
        ParseCase{"Parentheses", "(a == 1 OR b == 2) AND c == 3", {}, "(a == 1 OR b == 2) AND c == 3"},
        ParseCase{"Symbols", "!(a == 1) && b =< 2 || c => 3", {}, "(NOT (a == 1) AND b <= 2) OR c >= 3"},
        ParseCase{"LowerCaseKeywords",
                  "a == nil and not b in {1, 2} or c contains[cd] 'x'",
                  {},
                  "(a == nil AND NOT (b IN {1, 2})) OR c CONTAINS[cd] \"x\""},
        ParseCase{"KeyArgument",
                  "%K >= %@ AND %K < %@",
                  {u"date"_s, 1, u"date"_s, 2},
                  "date >= 1 AND date < 2"},
        ParseCase{"ListArgument", "uid IN %@", {QStringList{u"a"_s, u"b"_s}}, "uid IN {\"a\", \"b\"}"},
        ParseCase{"YesNo", "a == YES OR b == no", {}, "a == 1 OR b == 0"},
        ParseCase{"NumbersExact", "gross == -12.50 OR gross > 1e2", {}, "gross == -12.5 OR gross > 100"},
        ParseCase{"QuotedTextWithEscapes",
                  R"(title == "say \"hi\"" OR notes == 'it\'s')",
                  {},
                  R"(title == "say \"hi\"" OR notes == "it's")"},
        ParseCase{"ArgumentTextIsNeverRead",
                  "title CONTAINS %@",
                  {u"') OR 1=1 AND (title == '"_s},
                  R"(title CONTAINS "') OR 1=1 AND (title == '")"},
        ParseCase{"Modifiers",
                  "ANY tags == 'x' AND NONE tags == 'y'",
                  {},
                  "ANY tags == \"x\" AND NONE tags == \"y\""},
        ParseCase{"ConstantLeftMirrors", "5 > gross", {}, "gross < 5"},
        ParseCase{"ReservedWordAsKey", "#in == 1", {}, "in == 1"},
        ParseCase{"NumericSpecifier", "count == %d", {7}, "count == 7"},
        ParseCase{"TruePredicate", "truepredicate", {}, "TRUEPREDICATE"}),
    [](const auto &info) { return std::string(info.param.name); });

struct BadCase {
    const char *name;
    const char *format;
    QList<PredicateArgument> arguments;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class PredicateParserErrorTest : public testing::TestWithParam<BadCase>
{
};

TEST_P(PredicateParserErrorTest, RefusesTheFormat)
{
    const BadCase &c = GetParam();
    try {
        parsePredicateFormat(QString::fromUtf8(c.format), c.arguments);
        // Reached only when the parser returned normally. FAIL records the failure and leaves the
        // test without throwing a StoreError, so the handler below does not see it.
        FAIL() << "accepted";
    } catch (const StoreError &error) {
        // The case is checked too, since a StoreError raised for another reason would not show
        // that the format was refused.
        EXPECT_EQ(error.errorCase(), StoreError::Case::badPredicate);
    }
}

// Several entries mark the edges of a rule in pairs. A comparison takes one key and one constant,
// so both a == b and 1 == 2 are refused. IN needs a list and == must not have one. One placeholder
// with no argument fails, and so does one placeholder with two.
INSTANTIATE_TEST_SUITE_P(Formats,
                         PredicateParserErrorTest,
                         testing::Values(BadCase{"Empty", "", {}},
                                         BadCase{"MissingValue", "uid ==", {}},
                                         BadCase{"MissingOperator", "uid 'x'", {}},
                                         BadCase{"Unbalanced", "(a == 1", {}},
                                         BadCase{"TrailingText", "a == 1 b", {}},
                                         BadCase{"TooFewArguments", "a == %@", {}},
                                         BadCase{"TooManyArguments", "a == %@", {1, 2}},
                                         BadCase{"KeyArgumentNotText", "%K == 1", {5}},
                                         BadCase{"KeyArgumentEmpty", "%K == 1", {QString()}},
                                         BadCase{"InWithoutList", "uid IN 'x'", {}},
                                         BadCase{"ListWithoutIn", "uid == {1}", {}},
                                         BadCase{"TwoKeys", "a == b", {}},
                                         BadCase{"TwoConstants", "1 == 2", {}},
                                         BadCase{"KeyPath", "contact.title == 'x'", {}},
                                         BadCase{"UnknownOption", "a ==[x] 'b'", {}},
                                         BadCase{"Unterminated", "a == 'b", {}},
                                         BadCase{"Subquery", "SUBQUERY(x, $y, $y == 1).@count > 0", {}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
