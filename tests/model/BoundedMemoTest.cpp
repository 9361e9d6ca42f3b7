// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/BoundedMemo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(BoundedMemoTest, AValueIsMadeOnceAndStaysInPlaceUntilAFullMemoStartsOver)
{
    ZqBoundedMemo<QString, QString, ZqTextHash> memo;
    int made = 0;
    const auto upper = [&](const QString &text) {
        return [&made, text] {
            ++made;
            return text.toUpper();
        };
    };
    const QString &first = memo.value(u"a"_s, upper(u"a"_s));
    EXPECT_EQ(first, u"A"_s);
    EXPECT_EQ(memo.value(u"a"_s, upper(u"a"_s)), u"A"_s);
    EXPECT_EQ(made, 1);
    // Filled to its bound, the memo keeps what it holds in place.
    for (std::size_t i = 1; i < ZqBoundedMemo<QString, QString>::mostValues; ++i)
        memo.value(QString::number(i), upper(QString::number(i)));
    EXPECT_EQ(&memo.value(u"a"_s, upper(u"a"_s)), &first);
    EXPECT_EQ(made, int(ZqBoundedMemo<QString, QString>::mostValues));
    // One more key starts it over: what it held is made again when asked.
    EXPECT_EQ(memo.value(u"b"_s, upper(u"b"_s)), u"B"_s);
    EXPECT_EQ(memo.value(u"a"_s, upper(u"a"_s)), u"A"_s);
    EXPECT_EQ(made, int(ZqBoundedMemo<QString, QString>::mostValues) + 2);
}

// Texts that records share as one string are found by their data; any equal text by its characters; a
// string changed since, or one kept before the memo started over, is never taken for what it was.
TEST(BoundedMemoTest, SharedTextsAreFoundByTheirDataAndOnlyAsTheyAre)
{
    ZqBoundedMemo<QString, QString, ZqTextHash> memo;
    int made = 0;
    const auto upper = [&made](const QString &text) {
        return [&made, text] {
            ++made;
            return text.toUpper();
        };
    };
    QString shared = QString::number(12345) + u"ab"_s;
    const QString &first = memo.value(shared, upper(shared));
    const QString copy = shared;
    const QString equal = QString::number(12345) + u"ab"_s;
    EXPECT_EQ(&memo.value(copy, upper(copy)), &first);
    EXPECT_EQ(&memo.value(equal, upper(equal)), &first);
    EXPECT_EQ(made, 1);

    shared[0] = u'9';
    EXPECT_EQ(memo.value(shared, upper(shared)), u"92345AB"_s);
    EXPECT_EQ(made, 2);

    for (std::size_t i = 0; i < ZqBoundedMemo<QString, QString>::mostValues; ++i)
        memo.value(QString::number(i), upper(QString::number(i)));
    const int beforeAgain = made;
    EXPECT_EQ(memo.value(copy, upper(copy)), u"12345AB"_s);
    EXPECT_EQ(made, beforeAgain + 1);
}
