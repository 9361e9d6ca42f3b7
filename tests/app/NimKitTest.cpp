// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/NimKit.h"

#include "foundation/ZqUid.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The second number is an end index, not a length: "abc" from 2 to 1 is empty, where a length of 1
// would give "c". An end past the text is cut to its size, and a negative start counts as 0.
TEST(NimKitTest, SliceKeepsWithinTheText)
{
    struct Case {
        const char *text;
        qsizetype from;
        qsizetype to;
        const char *expected;
    };

    const std::vector<Case> cases = {
        {"abcdef", 0, 3, "abc"},
        {"abcdef", 2, 255, "cdef"},
        {"abc", 0, 255, "abc"},
        {"abc", 5, 9, ""},
        {"abc", 2, 1, ""},
        {"abc", -2, 2, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NimKit::sliceFrom(QString::fromLatin1(c.text), c.from, c.to),
                  QString::fromLatin1(c.expected));
    }
}

TEST(NimKitTest, ParseQueryDecodesItems)
{
    const QMap<QString, QString> items =
        NimKit::parseQuery(u"topic=sync&text=two%20words&topic=log&empty="_s);
    EXPECT_EQ(items.value(u"text"_s), u"two words"_s);
    // A repeated key keeps its last value: topic is first sync, then log.
    EXPECT_EQ(items.value(u"topic"_s), u"log"_s);
    // An item with nothing after its equals sign still has a key, so it differs from an absent
    // one.
    EXPECT_TRUE(items.contains(u"empty"_s));
    EXPECT_TRUE(NimKit::parseQuery(QString()).isEmpty());
}

TEST(NimKitTest, ShortUidsAreShortAndDistinct)
{
    const QString first = NimKit::uidShort();
    EXPECT_EQ(first.size(), 13);
    EXPECT_NE(first, NimKit::uidShort());
}

TEST(NimKitTest, ISO8601KeepsTheOffset)
{
    // 3600 seconds east of UTC must be written as +01:00.
    const QDateTime date(QDate(2026, 3, 1), QTime(9, 30, 5), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(NimKit::ISO8601String(date), u"2026-03-01T09:30:05+01:00"_s);
}

TEST(NimKitTest, PreviousLogFileSitsBesideTheCurrentOne)
{
    const QString current = NimKit::pathOfCurrentLogFile();
    // Asserted first, since chopping 4 characters below is right only for a path that ends in
    // ".log".
    ASSERT_TRUE(current.endsWith(u".log"_s));
    EXPECT_EQ(NimKit::pathOfPreviousLogFile(), current.chopped(4) + u".1.log"_s);
}

} // namespace
