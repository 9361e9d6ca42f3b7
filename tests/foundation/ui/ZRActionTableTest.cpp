// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRActionTable.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Registers handlers and validators under names and checks that a lookup reaches the matching
// entry, while an unknown name gives false and runs nothing. An entry without a validator counts
// as valid.
TEST(ZRActionTableTest, PerformsAndValidatesOnlyItsActions)
{
    ZRActionTable table;
    QObject *seen = nullptr;
    int runs = 0;
    table.add(u"doA:"_s, [&](QObject *sender) {
        seen = sender;
        ++runs;
    });
    // The handler can stay empty because doB: is validated here and not performed.
    table.add(u"doB:"_s, {}, [](QAction *item) { return item != nullptr; });

    QAction item;
    EXPECT_TRUE(table.perform(u"doA:"_s, &item));
    EXPECT_EQ(seen, &item);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(table.perform(u"doC:"_s, nullptr));
    EXPECT_EQ(runs, 1);

    EXPECT_TRUE(table.validate(u"doA:"_s, nullptr));
    EXPECT_TRUE(table.validate(u"doB:"_s, &item));
    EXPECT_FALSE(table.validate(u"doB:"_s, nullptr));
    EXPECT_FALSE(table.validate(u"doC:"_s, &item));
}

TEST(ZRActionTableTest, ASecondEntryReplacesTheFirst)
{
    ZRActionTable table;
    QString ran;
    table.add(u"doA:"_s, [&](QObject *) { ran = u"first"_s; });
    table.add(u"doA:"_s, [&](QObject *) { ran = u"second"_s; });
    // The name is listed once, so the second add took over the entry rather than standing beside
    // it.
    EXPECT_EQ(table.actions(), QStringList{u"doA:"_s});
    table.perform(u"doA:"_s, nullptr);
    EXPECT_EQ(ran, u"second"_s);
}
