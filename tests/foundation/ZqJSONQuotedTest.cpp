// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONQuoted.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how text becomes a quoted JSON string, both as a returned QString and as UTF-8 appended
// to a byte array, and how a JSON value is quoted by way of its description.
TEST(ZqJSONQuotedTest, EscapesQuoteBackslashAndControlsButNotSlash)
{
    struct Case {
        QString text;
        QString expected;
    };

    const Case cases[] = {
        {u"a\"b"_s, uR"("a\"b")"_s},
        {u"a\\b"_s, uR"("a\\b")"_s},
        {u"a\nb"_s, uR"("a\nb")"_s},
        {u"a/b"_s, uR"("a/b")"_s},
        {u"\t\r\b\f"_s, uR"("\t\r\b\f")"_s},
        {QString(QChar(0x01)) + QChar(0x1f), uR"("\u0001\u001f")"_s},
        {u"\u00e9\u2028\U0001F600\x7f"_s, u"\"\u00e9\u2028\U0001F600\x7f\""_s},
        {u""_s, u"\"\""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(zqJSONQuoted(c.text), c.expected);
    }
}

TEST(ZqJSONQuotedTest, UnpairedSurrogatesBecomeReplacementCharacters)
{
    // The low surrogate comes first and the high one last, so neither has a partner to pair with.
    QString text;
    text.append(QChar(0xDC00));
    text.append(u'x');
    text.append(QChar(0xD83D));
    EXPECT_EQ(zqJSONQuoted(text), u"\"\uFFFDx\uFFFD\""_s);
}

TEST(ZqJSONQuotedTest, AnyQuotesTheDescription)
{
    EXPECT_EQ(zqJSONQuoted(ZqJsonValue()), u"\"null\""_s);
    EXPECT_EQ(zqJSONQuoted(ZqJsonValue(5)), u"\"5\""_s);
    EXPECT_EQ(zqJSONQuoted(ZqJsonValue(true)), u"\"true\""_s);
    EXPECT_EQ(zqJSONQuoted(ZqJsonValue::null()), u"\"<null>\""_s);
    // The array's description is already JSON text, so its inner quotes are escaped once more
    // here.
    EXPECT_EQ(zqJSONQuoted(ZqJsonValue(ZqJsonValue::Array{1, u"a"_s})), uR"("[1,\"a\"]")"_s);
}

TEST(ZqJSONQuotedTest, AppendWritesUtf8AfterExistingBytes)
{
    QByteArray out = "x=";
    zqAppendJSONQuoted(out, u"\u20ac"_s);
    EXPECT_EQ(out, "x=\"\xE2\x82\xAC\"");
}

} // namespace
