// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJsonParser.h"

#include "foundation/ZqJSONString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace Qt::StringLiterals;

namespace
{

using Syntax = ZqJsonParser::Syntax;

// Checks what the JSON parser accepts in strict and JSON5 syntax, what it rejects, and where it
// reports an error. Most cases come from two tables of ReadCase rows: each input is parsed, and
// the result is written with zqJSONStringUtf8 and compared with the expected text, or has to be
// rejected if there is none. Separate tests look at number kinds, string decoding, the nesting
// limit and error offsets. The last ones cut or damage a text and require that the parser rejects
// it or reads something that can be written and read again.
struct ReadCase {
    const char *name;
    std::string input;
    const char *written; // zqJSONString of the result; nullptr: the text is rejected
};

// GoogleTest finds this overload by its name and argument type and prints the case name in place
// of the raw input, which may hold NUL or invalid UTF-8.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

// An empty result means the text was rejected, which stays distinct from a value that is written
// as null. The view carries the string's length, so a NUL inside the input reaches the parser
// instead of ending the text.
std::optional<QByteArray> readAndWrite(const std::string &input, Syntax syntax)
{
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse(QByteArrayView(input), syntax);
    if (!value)
        return std::nullopt;
    return zqJSONStringUtf8(*value, false);
}

// A case with an expected text must read and write back as it; one without must be rejected.
void expectReadOrRejected(const ReadCase &c, Syntax syntax)
{
    const std::optional<QByteArray> written = readAndWrite(c.input, syntax);
    if (!c.written) {
        // On an unexpected success the message shows what the parser made of the input.
        EXPECT_FALSE(written.has_value()) << written.value_or("").toStdString();
        return;
    }
    // A fatal assertion leaves only this helper, not the calling test, so nothing that depends on
    // it should follow the call.
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, QByteArray(c.written));
}

// The fixture adds nothing of its own; a separate type per syntax lets each table be instantiated
// for its own tests.
class ZqJsonParserStrictTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ZqJsonParserStrictTest, ReadsOrRejects)
{
    expectReadOrRejected(GetParam(), Syntax::strict);
}

// Inputs holding a NUL or ending inside a character are built with an explicit length, since the
// constructor that takes a plain char pointer stops at the first NUL. The invalid UTF-8 rows cover
// different rules: C0 AF is an overlong slash, ED A0 80 encodes the surrogate U+D800, and F4 90 80
// 80 would be U+110000, one past the last code point. Each case name becomes part of a test name,
// so it must be unique in the table and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZqJsonParserStrictTest,
    testing::Values(ReadCase{"Object",
                             R"( {"b" : [1, 2.5, "x"], "a": {"c": null}} )",
                             R"({"a":{"c":null},"b":[1,2.5,"x"]})"},
                    ReadCase{"Fragments", "\"text\"", "\"text\""},
                    ReadCase{"TrueFalseNull", "[true,false,null]", "[true,false,null]"},
                    ReadCase{"NumbersKeepText",
                             "[19.99,1.50,-0,1e21,1E-7,0.1,12345678901234567890123]",
                             "[19.99,1.50,-0,1e21,1E-7,0.1,12345678901234567890123]"},
                    ReadCase{"Escapes",
                             R"(["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"])",
                             "[\"\\\"\\\\/\\b\\f\\n\\r\\t\xC3\xA9\xF0\x9F\x98\x80\"]"},
                    ReadCase{"RawUtf8", "[\"gr\xC3\xBCn \xE2\x82\xAC\"]", "[\"gr\xC3\xBCn \xE2\x82\xAC\"]"},
                    ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[1]", "[1]"},
                    ReadCase{"LastDuplicateKeyWins", R"({"a":1,"a":2})", R"({"a":2})"},
                    ReadCase{"EmptyContainers", R"([{},[]])", R"([{},[]])"},
                    ReadCase{"TrailingComma", "[1,]", nullptr},
                    ReadCase{"TrailingCommaObject", R"({"a":1,})", nullptr},
                    ReadCase{"Comment", "[1] // c", nullptr},
                    ReadCase{"SingleQuotes", "['a']", nullptr},
                    ReadCase{"UnquotedKey", "{a:1}", nullptr},
                    ReadCase{"Hex", "0x10", nullptr},
                    ReadCase{"LeadingZero", "01", nullptr},
                    ReadCase{"LeadingPoint", ".5", nullptr},
                    ReadCase{"TrailingPoint", "5.", nullptr},
                    ReadCase{"PlusSign", "+1", nullptr},
                    ReadCase{"Infinity", "Infinity", nullptr},
                    ReadCase{"Empty", "", nullptr},
                    ReadCase{"OnlySpace", "  ", nullptr},
                    ReadCase{"TwoValues", "1 2", nullptr},
                    ReadCase{"Unterminated", "[\"abc", nullptr},
                    ReadCase{"UnterminatedObject", "{\"a\":1", nullptr},
                    ReadCase{"MissingColon", "{\"a\" 1}", nullptr},
                    ReadCase{"RawControlCharacter", "[\"a\tb\"]", nullptr},
                    ReadCase{"BadEscape", R"(["\q"])", nullptr},
                    ReadCase{"ShortUnicodeEscape", R"(["\u12"])", nullptr},
                    ReadCase{"LoneHighSurrogate", R"(["\ud800"])", nullptr},
                    ReadCase{"LoneLowSurrogate", R"(["\udc00"])", nullptr},
                    ReadCase{"HighSurrogateThenLetter", R"(["\ud800\u0041"])", nullptr},
                    ReadCase{"TruncatedUtf8", "[\"\xC3\"]", nullptr},
                    ReadCase{"OverlongUtf8", "[\"\xC0\xAF\"]", nullptr},
                    ReadCase{"EncodedSurrogate", "[\"\xED\xA0\x80\"]", nullptr},
                    ReadCase{"BeyondUnicode", "[\"\xF4\x90\x80\x80\"]", nullptr},
                    ReadCase{"StrayContinuationByte", "[\"\x80\"]", nullptr},
                    ReadCase{"Utf8TruncatedAtEnd", std::string("[\"\xE2\x82", 4), nullptr},
                    ReadCase{"NulByte", std::string("[\"a\0\"]", 6), nullptr},
                    ReadCase{"MisspelledWord", "[tru]", nullptr},
                    ReadCase{"ExponentWithoutDigits", "1e+", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

class ZqJsonParserJson5Test : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ZqJsonParserJson5Test, ReadsOrRejects)
{
    expectReadOrRejected(GetParam(), Syntax::json5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZqJsonParserJson5Test,
    testing::Values(
        ReadCase{"TrailingCommas", R"({"a":[1,2,],})", R"({"a":[1,2]})"},
        ReadCase{"Comments", "/* lead */ {\"a\": 1, // rest of line\n \"b\": 2}", R"({"a":1,"b":2})"},
        ReadCase{"SingleQuotes", R"({'a': 'it\'s "x"'})", R"({"a":"it's \"x\""})"},
        ReadCase{"UnquotedKeys", "{a: 1, $b_2: 2, \xC3\xBC: 3}", "{\"$b_2\":2,\"a\":1,\"\xC3\xBC\":3}"},
        ReadCase{"Hex", "[0x1F, -0xff, 0XA]", "[31,-255,10]"},
        ReadCase{"BigHex", "0xFFFFFFFFFFFFFFFF", "18446744073709551615"},
        ReadCase{"LeadingPoint", "[.5, -.25]", "[0.5,-0.25]"},
        ReadCase{"TrailingPoint", "[5., 5.e2]", "[5,5e2]"},
        ReadCase{"PlusSign", "[+1, +1.5]", "[1,1.5]"},
        ReadCase{"InfinityAndNaN", "[Infinity, -Infinity, +Infinity, NaN]", "[null,null,null,null]"},
        ReadCase{"MoreEscapes", R"(['\x41\v\0\q'])", "[\"A\\u000b\\u0000q\"]"},
        ReadCase{"LineContinuation", "['a\\\nb']", "[\"ab\"]"},
        ReadCase{"MoreSpace", "\v\f\xC2\xA0[1]\xE2\x80\xA8", "[1]"},
        ReadCase{"StrictTextStillReads", R"({"a":[1.50,"x"]})", R"({"a":[1.50,"x"]})"},
        ReadCase{"UnterminatedComment", "[1] /* open", nullptr},
        ReadCase{"LeadingZero", "01", nullptr},
        ReadCase{"LoneComma", "[,]", nullptr},
        ReadCase{"DoubleTrailingComma", "[1,,]", nullptr},
        ReadCase{"KeyStartingWithDigit", "{1a: 1}", nullptr},
        ReadCase{"RawLineBreakInString", "['a\nb']", nullptr},
        ReadCase{"OctalEscape", R"(['\01'])", nullptr},
        ReadCase{"LoneSurrogateEscape", R"(['\ud800'])", nullptr},
        ReadCase{"InvalidUtf8", "['\xFF']", nullptr},
        ReadCase{"Infinit", "Infinit", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZqJsonParserTest, Json5InfinityIsADouble)
{
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse("-Infinity", Syntax::json5);
    ASSERT_TRUE(value.has_value());
    // Infinity has no spelling in the strict number grammar, so it is held as a double and not as
    // number text.
    EXPECT_EQ(value->kind(), ZqJsonValue::Kind::real);
    EXPECT_EQ(value->toDouble(), -std::numeric_limits<double>::infinity());
    // NaN compares unequal to itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(*ZqJsonParser::parse("NaN", Syntax::json5)->toDouble()));
}

TEST(ZqJsonParserTest, NumbersKeepTheirExactText)
{
    struct Case {
        const char *text;
        ZqJsonValue::Kind kind;
    };

    // Plain digits that fit 64 bits become integers. -0 remains number text because an integer has
    // no negative zero, and 0.10 because its last zero would be lost.
    const Case cases[] = {
        {"19.99", ZqJsonValue::Kind::number},
        {"0.10", ZqJsonValue::Kind::number},
        {"-0", ZqJsonValue::Kind::number},
        {"12345678901234567890123", ZqJsonValue::Kind::number},
        {"1e21", ZqJsonValue::Kind::number},
        {"42", ZqJsonValue::Kind::integer},
        {"-42", ZqJsonValue::Kind::integer},
        {"0", ZqJsonValue::Kind::integer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ZqJsonValue> value = ZqJsonParser::parse(c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->kind(), c.kind);
        EXPECT_EQ(value->numberText(), QString::fromLatin1(c.text));
    }
}

TEST(ZqJsonParserTest, StringsDecodeToUtf16)
{
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse(R"(["\u00e9\ud83d\ude00x", "plain"])");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->array().at(0).toString(), u"\u00e9\U0001F600x"_s);
    EXPECT_EQ(value->array().at(1).toString(), u"plain"_s);
}

TEST(ZqJsonParserTest, LongEscapedStringGrowsItsBuffer)
{
    std::string input = "\"";
    QString expected;
    for (int i = 0; i < 2000; ++i) {
        // Each round adds 10 input bytes, six for the escape and four for the raw emoji, and 3
        // UTF-16 units of output, so the full string reaches 6000 units.
        input += "\\u20ac\xF0\x9F\x98\x80";
        expected += u"\u20ac\U0001F600"_s;
    }
    input += "\"";
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse(QByteArrayView(input));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toString(), expected);
}

// Builds balanced arrays: a depth of 3 gives [[[]]].
std::string nested(int depth)
{
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

TEST(ZqJsonParserTest, NestingUpToTheLimitReads)
{
    // The limit itself is still allowed. The temporary string lives until the end of the full
    // expression, so the view stays valid during the parse.
    EXPECT_TRUE(ZqJsonParser::parse(QByteArrayView(nested(ZqJsonParser::maxDepth))).has_value());
}

TEST(ZqJsonParserTest, DeeperNestingIsAnErrorNotACrash)
{
    // The first depth is one past the limit; the second is deep enough to exhaust the stack of a
    // parser that recursed without a bound.
    for (int depth : {ZqJsonParser::maxDepth + 1, 200000}) {
        for (Syntax syntax : {Syntax::strict, Syntax::json5}) {
            SCOPED_TRACE(depth);
            ZqJsonParser::Error error;
            EXPECT_FALSE(ZqJsonParser::parse(QByteArrayView(nested(depth)), syntax, &error).has_value());
            EXPECT_EQ(error.message, u"Too deeply nested"_s);
            // Offsets count from zero, so the first bracket beyond the limit sits at index
            // maxDepth. Both depths report the same place because parsing stops there.
            EXPECT_EQ(error.offset, ZqJsonParser::maxDepth);
        }
    }
    // These objects are never closed, so the text is invalid at any depth; what counts is that the
    // parser returns.
    const std::string objects = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += "{\"a\":";
        return text;
    }();
    EXPECT_FALSE(ZqJsonParser::parse(QByteArrayView(objects)).has_value());
}

TEST(ZqJsonParserTest, ErrorGivesReasonAndOffset)
{
    ZqJsonParser::Error error;
    EXPECT_FALSE(ZqJsonParser::parse(R"({"a": [1, 2 3]})", Syntax::strict, &error).has_value());
    EXPECT_EQ(error.message, u"Expected ',' or ']'"_s);
    // The offset points at the 3, the byte where a comma or bracket was due, not at the space
    // before it.
    EXPECT_EQ(error.offset, 12);

    EXPECT_FALSE(ZqJsonParser::parse("[\"ab\xFF\"]", Syntax::strict, &error).has_value());
    EXPECT_EQ(error.message, u"Invalid UTF-8"_s);
    // The bad byte follows the bracket, the quote and two letters, hence index 4.
    EXPECT_EQ(error.offset, 4);
}

TEST(ZqJsonParserTest, EveryTruncationOfAValidTextIsRejected)
{
    // The outer brace closes at the very last byte, so no shorter prefix is a complete value. A
    // bare number would not do here: 12 cut to 1 is still valid.
    const QByteArray text = R"({"_id":"x","v":[1.5,true,null,"\u00e9"],"o":{"k":-2e3}})";
    ASSERT_TRUE(ZqJsonParser::parse(text).has_value());
    for (qsizetype length = 0; length < text.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ZqJsonParser::parse(QByteArrayView(text).first(length)).has_value());
        EXPECT_FALSE(ZqJsonParser::parse(QByteArrayView(text).first(length), Syntax::json5).has_value());
    }
}

TEST(ZqJsonParserTest, DamagedTextNeverCrashesAndWhatReadsWritesStably)
{
    // The single-quoted and unquoted keys, the hex number, the comment and the trailing comma are
    // JSON5 only, so most strict parses of the damaged text fail early.
    const QByteArray original =
        "{\"a\":[1.5,-0,true,null,\"x\\u00e9\\ud83d\\ude00\"],'b':{c:0x1F,/*c*/\"d\":.5,},"
        "\"e\":\"gr\xC3\xBCn \xF0\x9F\x98\x80\"}";
    ASSERT_TRUE(ZqJsonParser::parse(original, Syntax::json5).has_value());
    std::mt19937 random(42);
    // Structural characters damage the grammar, while the bytes 80, C3 and ED damage the UTF-8
    // sequences.
    const char replacements[] = {'{',
                                 '}',
                                 '[',
                                 ']',
                                 '"',
                                 '\'',
                                 '\\',
                                 ',',
                                 ':',
                                 '/',
                                 '*',
                                 '0',
                                 'e',
                                 '-',
                                 '\x80',
                                 '\xC3',
                                 '\xED',
                                 '\n'};
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = original;
        for (int changes = int(random() % 3) + 1; changes > 0; --changes) {
            // At most three bytes are removed per round from a much longer text, so the size used
            // as divisor cannot reach zero.
            const qsizetype at = qsizetype(random() % size_t(text.size()));
            // One change in four deletes a byte and shifts the rest; the others overwrite in
            // place.
            if (random() % 4 == 0)
                text.remove(at, 1);
            else
                text[at] = replacements[random() % sizeof replacements];
        }
        for (Syntax syntax : {Syntax::strict, Syntax::json5}) {
            const std::optional<ZqJsonValue> value = ZqJsonParser::parse(text, syntax);
            if (!value)
                continue;
            ++read;
            const QByteArray written = zqJSONStringUtf8(*value, false);
            const std::optional<ZqJsonValue> again = ZqJsonParser::parse(written);
            ASSERT_TRUE(again.has_value()) << text.toStdString();
            // The second writing has to match the first, not the input, which may have held
            // spellings such as 0x1F that are written differently.
            EXPECT_EQ(zqJSONStringUtf8(*again, false), written);
        }
    }
    EXPECT_GT(read, 0); // some damage (inside a string, say) still leaves readable text
}

} // namespace
