// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONString.h"

#include "foundation/ZqJSONEncodable.h"
#include "foundation/ZqJsonParser.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace
{

using Object = ZqJsonValue::Object;
using Array = ZqJsonValue::Array;

// Pins down the exact bytes of the JSON writer: member order, number text, escaping, and what nil,
// null, binary, URLs and encodable objects turn into. Members are ordered by the bytes of their
// written entries, so equal objects give equal text however they were built. ZqJsonWrittenMembers
// has to reach the same bytes when members are added one at a time. The last tests run text
// through ZqJsonParser and back, using random records and fixed samples, to show that reading and
// writing again changes nothing.
TEST(ZqJSONStringTest, StripNilLeavesOutNilMembers)
{
    const ZqJsonValue record(Object{{u"b"_s, 1}, {u"a"_s, u"x"_s}, {u"c"_s, ZqJsonValue()}});
    EXPECT_EQ(zqJSONString(record, true), uR"({"a":"x","b":1})"_s);
    EXPECT_EQ(zqJSONString(record, false), uR"({"a":"x","b":1,"c":null})"_s);
}

TEST(ZqJSONStringTest, StripNilLeavesOutNilElements)
{
    // Stripping closes the gap, so later elements move up: true goes from index 2 to index 1.
    const ZqJsonValue list(Array{2, ZqJsonValue(), true});
    EXPECT_EQ(zqJSONString(list, true), u"[2,true]"_s);
    EXPECT_EQ(zqJSONString(list, false), u"[2,null,true]"_s);
}

TEST(ZqJSONStringTest, NullObjectIsWrittenEvenWithStripNil)
{
    // Null is a value in its own right, unlike nil, so stripping must leave it in place both as a
    // member and as an element.
    const ZqJsonValue record(Object{{u"n"_s, ZqJsonValue::null()}, {u"l"_s, Array{ZqJsonValue::null()}}});
    EXPECT_EQ(zqJSONString(record, true), uR"({"l":[null],"n":null})"_s);
}

TEST(ZqJSONStringTest, TopLevelValues)
{
    struct Case {
        ZqJsonValue value;
        const char16_t *expected;
    };

    // A top-level nil still gives null with stripping on, as there is no container to leave it out
    // of. Doubles are written with the short digits that identify them, so 3.0 loses its fraction,
    // while a value made from number text keeps its trailing zero, as 1.50 shows.
    const Case cases[] = {
        {ZqJsonValue(), u"null"},
        {ZqJsonValue::null(), u"null"},
        {true, u"true"},
        {false, u"false"},
        {Object{}, u"{}"},
        {Array{}, u"[]"},
        {std::numeric_limits<qint64>::min(), u"-9223372036854775808"},
        {19.99, u"19.99"},
        {0.1, u"0.1"},
        {1e21, u"1e+21"},
        {-0.0, u"-0"},
        {3.0, u"3"},
        {*ZqJsonValue::fromNumberText(u"1.50"), u"1.50"},
        {u"text"_s, u"\"text\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expected).toStdString());
        EXPECT_EQ(zqJSONString(c.value, true), QString::fromUtf16(c.expected));
    }
}

TEST(ZqJSONStringTest, NonFiniteDoubleIsWrittenAsNull)
{
    // JSON has no literal for infinity or NaN, so null stands in for them and the text can still
    // be parsed.
    const ZqJsonValue list(Array{std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()});
    const QByteArray text = zqJSONStringUtf8(list, false);
    EXPECT_EQ(text, "[null,null,null]");
    EXPECT_TRUE(ZqJsonParser::parse(text).has_value());
}

TEST(ZqJSONStringTest, BinaryIsUrlSafeBase64WithoutPadding)
{
    // Standard Base64 of these bytes is "+/8=" and "+/+/": every replaced character shows up.
    const ZqJsonValue list(Array{ZqJsonValue::fromBinary(QByteArray("\xfb\xff", 2)),
                                 ZqJsonValue::fromBinary(QByteArray("\xfb\xff\xbf", 3)),
                                 ZqJsonValue::fromBinary(QByteArray())});
    const QString text = zqJSONString(list, false);
    // The bytes fb ff split into the six-bit groups 62, 63 and 60, which give "-", "_" and "8";
    // the padding is dropped. Empty data is written as an empty string, not as null.
    EXPECT_EQ(text, uR"(["-_8","-_-_",""])"_s);
    EXPECT_FALSE(text.contains(u'+') || text.contains(u'/') || text.contains(u'='));
}

TEST(ZqJSONStringTest, QuoteEscapedSlashNotInValuesAndKeys)
{
    const ZqJsonValue record(Object{{u"k\"/"_s, u"a\"/b"_s}});
    EXPECT_EQ(zqJSONString(record, false), uR"({"k\"/":"a\"/b"})"_s);
}

TEST(ZqJSONStringTest, UrlIsItsAbsoluteString)
{
    const ZqJsonValue url = ZqJsonValue::fromUrl(QUrl(u"file:///tmp/a b.pdf"_s));
    EXPECT_EQ(zqJSONString(url, false), u"\"file:///tmp/a%20b.pdf\""_s);
}

TEST(ZqJSONStringTest, MembersSortedByEntryTextAtEveryLevel)
{
    // The entries start with "a": and "ab":, so they differ at the third byte, where the closing
    // quote 0x22 sorts below b at 0x62.
    const ZqJsonValue record(
        Object{{u"ab"_s, 2}, {u"a"_s, Object{{u"z"_s, 1}, {u"y"_s, Object{{u"d"_s, 1}, {u"c"_s, 2}}}}}});
    EXPECT_EQ(zqJSONString(record, false), uR"({"a":{"y":{"c":2,"d":1},"z":1},"ab":2})"_s);
}

TEST(ZqJSONStringTest, SortComparesTheWholeEntryNotTheKey)
{
    // A key's closing quote (0x22) sorts above a space and "!", so "a " and "a!" come before "a".
    const ZqJsonValue record(Object{{u"a"_s, 1}, {u"a "_s, 2}, {u"a!"_s, 3}, {u"B"_s, 4}, {u"\u00e9"_s, 5}});
    EXPECT_EQ(zqJSONString(record, false), u"{\"B\":4,\"a \":2,\"a!\":3,\"a\":1,\"\u00e9\":5}"_s);
}

TEST(ZqJSONStringTest, OrderDoesNotDependOnInsertion)
{
    ZqJsonValue first;
    ZqJsonValue second;
    const QString keys[] = {u"updated"_s, u"_id"_s, u"value"_s, u"field"_s, u"_type"_s};
    // Both objects end up with the same pairs: at i = 1 the first stores _id = 1 and the second
    // stores field = 3, a pair the first adds two rounds later.
    for (int i = 0; i < 5; ++i) {
        first.objectRef()[keys[i]] = i;
        second.objectRef()[keys[4 - i]] = 4 - i;
    }
    EXPECT_EQ(zqJSONString(first, true), zqJSONString(second, true));
}

// Members written straight into bytes in any order (sorted runs, descending, shuffled), with nested
// objects among them, give the bytes of the same object written whole.
TEST(ZqJSONStringTest, WrittenMembersInAnyOrderGiveTheObjectsBytes)
{
    const QStringList keys = {u"via"_s,
                              u"_id"_s,
                              u"a"_s,
                              u"a "_s,
                              u"a!"_s,
                              u"ab"_s,
                              u"B"_s,
                              u"\u00e9"_s,
                              u"amount"_s,
                              u"_type"_s,
                              u"zz"_s,
                              u"m"_s,
                              u"created"_s,
                              u"title"_s};
    // Every fourth member is an object whose own keys are listed out of order, so nested sorting
    // is exercised along with the outer one.
    Object whole;
    for (qsizetype i = 0; i < keys.size(); ++i)
        whole[keys[i]] = i % 4 == 0 ? ZqJsonValue(Object{{u"y"_s, 1}, {u"x"_s, i}}) : ZqJsonValue(i);
    // Each member's own text, from an object of that member alone, sorted as bytes.
    QByteArrayList entries;
    for (const auto &[key, value] : whole)
        entries.append(zqJSONStringUtf8(ZqJsonValue(Object{{key, value}}), false).chopped(1).mid(1));
    // Sorting the separately written entries gives an expected text that does not rely on how the
    // writer orders members of a larger object.
    std::sort(entries.begin(), entries.end());
    const QByteArray expected = '{' + entries.join(',') + '}';
    EXPECT_EQ(zqJSONStringUtf8(ZqJsonValue(whole), false), expected);
    std::mt19937 random(5);
    // Order 0 adds the keys as listed, order 1 adds them reversed, and the remaining 38 shuffle
    // them.
    for (int order = 0; order < 40; ++order) {
        QStringList added = keys;
        if (order == 1)
            std::reverse(added.begin(), added.end());
        else if (order > 1)
            std::shuffle(added.begin(), added.end(), random);
        // The bracket stands for bytes that are already in the buffer; the members must be sorted
        // behind it without moving or changing it.
        QByteArray out = "[";
        ZqJsonWrittenMembers members(out, false);
        for (const QString &key : std::as_const(added))
            members.addWritten(key, whole.at(key));
        // The buffer is compared only after finish(), when the object is expected to be closed and
        // in its final order.
        members.finish();
        EXPECT_EQ(out, "[" + expected) << order;
    }
}

class Rate : public ZqJSONEncodable
{
public:
    ZqJsonValue::Object jsonObjectForm() const override { return {{u"rate"_s, 7.5}}; }
};

TEST(ZqJSONStringTest, EncodableIsWrittenAsItsObjectForm)
{
    const ZqJsonValue list(Array{Rate(), Rate()});
    EXPECT_EQ(zqJSONString(list, false), uR"([{"rate":7.5},{"rate":7.5}])"_s);
}

TEST(ZqJSONStringTest, UnpairedSurrogateIsReplacedSoTheTextStaysReadable)
{
    // The high surrogate has nothing after it, in the key as well as in the value, and each
    // becomes U+FFFD, the bytes EF BF BD.
    QString broken = u"a"_s;
    broken.append(QChar(0xD800));
    const ZqJsonValue record(Object{{broken, broken}});
    const QByteArray text = zqJSONStringUtf8(record, false);
    EXPECT_EQ(text, "{\"a\xEF\xBF\xBD\":\"a\xEF\xBF\xBD\"}");
    EXPECT_TRUE(ZqJsonParser::parse(text).has_value());
}

// A record with every kind of value, built from a fixed seed so a failure repeats.
ZqJsonValue randomValue(std::mt19937 &random, int depth)
{
    static const char16_t *const texts[] = {u"plain",
                                            u"quote \" backslash \\ slash /",
                                            u"line\nbreak\ttab\r\b\f\x01\x1f",
                                            u"gr\u00fcn \u20ac \U0001F600 \u4e2d\u6587",
                                            u"\u2028\u2029\u00a0",
                                            u""};
    // Several of these would change if they were held as a double or a 64-bit integer: 1.50 would
    // lose its zero and the 23-digit number its last digits.
    static const char *const numbers[] =
        {"0.1", "1e21", "-0", "12345678901234567890123", "19.99", "1.50", "-1.5E-7", "0"};
    // From depth 4 on only the scalar kinds 0 to 5 can be drawn, which ends the recursion.
    const int kind = depth > 3 ? int(random() % 6) : int(random() % 8);
    switch (kind) {
    case 0:
        return ZqJsonValue::null();
    case 1:
        return bool(random() % 2);
    case 2:
        // The generator yields 0 to 2^32 - 1, so subtracting 2^31 gives negative integers as well.
        return static_cast<long long>(random()) - (1LL << 31);
    case 3:
        // Scaling by 2^-40 up to 2^39 gives very small and very large doubles that remain finite,
        // so none of them is written as null.
        return std::ldexp(double(random()), int(random() % 80) - 40);
    case 4:
        return *ZqJsonValue::fromNumberText(QString::fromLatin1(numbers[random() % std::size(numbers)]));
    case 5:
        return QString(QString::fromUtf16(texts[random() % std::size(texts)])
                       + QString::number(random() % 100));
    case 6: {
        Array elements;
        for (int i = int(random() % 6); i > 0; --i)
            elements.push_back(randomValue(random, depth + 1));
        return elements;
    }
    default: {
        Object members;
        // The counter at the end of each key keeps the keys distinct; emplace would silently drop
        // a repeated one.
        for (int i = int(random() % 8); i > 0; --i)
            members.emplace(
                QString(QString::fromUtf16(texts[random() % std::size(texts)]) + QString::number(i)),
                randomValue(random, depth + 1));
        return members;
    }
    }
}

TEST(ZqJSONStringTest, WriteReadWriteIsByteIdentical)
{
    std::mt19937 random(20261221);
    Object record;
    for (int i = 0; i < 300; ++i)
        record.emplace(u"k"_s + QString::number(i), randomValue(random, 0));
    const QByteArray first = zqJSONStringUtf8(ZqJsonValue(record), true);
    // Guards against a generator that yields almost nothing, which would let the comparison below
    // pass without proving much.
    ASSERT_GT(first.size(), 10000);
    for (ZqJsonParser::Syntax syntax : {ZqJsonParser::Syntax::strict, ZqJsonParser::Syntax::json5}) {
        ZqJsonParser::Error error;
        const std::optional<ZqJsonValue> read = ZqJsonParser::parse(first, syntax, &error);
        ASSERT_TRUE(read.has_value()) << error.message.toStdString() << " at " << error.offset;
        // Bytes are compared rather than values because kinds can change on the way: a double such
        // as 0.5 comes back as number text.
        EXPECT_EQ(zqJSONStringUtf8(*read, true), first);
    }
}

TEST(ZqJSONStringTest, CanonicalTextsReadAndWriteBackUnchanged)
{
    const char *texts[] = {
        R"({"a":0.1,"b":1e21,"c":-0,"d":12345678901234567890123,"e":[1.50,-0.0,1E+2]})",
        R"({"_id":"01JF6Y8X2QZ9V4N3K7M5R1T0AB","_type":"doc","field":"gross","value":"19.99"})",
        "[\"\\u0000\\u001f\\\"\\\\/\xE2\x82\xAC\",{},[],null,true,false]",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const std::optional<ZqJsonValue> read = ZqJsonParser::parse(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(zqJSONStringUtf8(*read, false), QByteArray(text));
    }
}

} // namespace
