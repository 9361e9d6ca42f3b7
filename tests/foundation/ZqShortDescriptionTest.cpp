// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqShortDescription.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks that zqShortDescription keeps up to eighty characters and marks a longer text with three
// dots after the eightieth. The same limit is tried on plain letters, on characters made of
// several code units, and on the text form of JSON values.
TEST(ZqShortDescriptionTest, CutsAfterEightyCharacters)
{
    const QString eighty(80, u'x');
    EXPECT_EQ(zqShortDescription(eighty), eighty);
    const QString cut = zqShortDescription(eighty + u"y"_s);
    EXPECT_EQ(cut, eighty + u"..."_s);
    EXPECT_EQ(cut.size(), 83);
}

TEST(ZqShortDescriptionTest, CountsUserPerceivedCharacters)
{
    const QString accent = u"e\u0301"_s;   // two code points, one character
    const QString emoji = u"\U0001F600"_s; // two UTF-16 units, one character
    // Eighty accented letters are 160 UTF-16 units and still pass uncut, so a limit counted in
    // units would fail here.
    EXPECT_EQ(zqShortDescription(accent.repeated(80)), accent.repeated(80));
    EXPECT_EQ(zqShortDescription(accent.repeated(81)), accent.repeated(80) + u"..."_s);
    EXPECT_EQ(zqShortDescription(emoji.repeated(80)), emoji.repeated(80));
    EXPECT_EQ(zqShortDescription(emoji.repeated(81)), emoji.repeated(80) + u"..."_s);
}

TEST(ZqShortDescriptionTest, DescribesValues)
{
    EXPECT_EQ(zqShortDescription(ZqJsonValue()), u"nil"_s);
    EXPECT_EQ(zqShortDescription(ZqJsonValue(12)), u"12"_s);
    ZqJsonValue::Array list;
    for (int i = 0; i < 50; ++i)
        list.push_back(i);
    // The whole text would have 141 characters: 90 digits, 49 commas and 2 brackets. The cut
    // leaves 80 plus the dots.
    const QString text = zqShortDescription(ZqJsonValue(list));
    EXPECT_EQ(text.size(), 83);
    EXPECT_TRUE(text.startsWith(u"[0,1,2,"_s));
}

} // namespace
