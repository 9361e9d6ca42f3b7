// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/OptionalStringBinding.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Covers both directions between an optional setting and the text of an input field. Reading turns
// a missing value into empty text; writing stores whatever was typed, even nothing, as a present
// value. So a missing setting that is read and written back becomes a present, empty one.
TEST(OptionalStringBindingTest, MissingValueShowsAsEmptyText)
{
    const struct {
        const char *name;
        std::optional<QString> value;
        QString shown;
    } cases[] = {
        {"Missing", std::nullopt, QString()},
        {"Empty", u""_s, QString()},
        {"Text", u"  Kestrum GmbH "_s, u"  Kestrum GmbH "_s},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(optionalStringBindingGet(c.value), c.shown);
    }
}

TEST(OptionalStringBindingTest, EveryTypedTextIsStoredAsAPresentValue)
{
    for (const QString &typed : {u"DE89"_s, u" spaced "_s, QString()}) {
        SCOPED_TRACE(typed.toStdString());
        std::optional<QString> setting;
        optionalStringBindingSet(setting, typed);
        ASSERT_TRUE(setting.has_value()); // an emptied field is not a missing setting
        // Qt compares a null and an empty string as equal, so this line passes for both; only the
        // isNull check below tells them apart.
        EXPECT_EQ(*setting, typed);
        EXPECT_EQ(optionalStringBindingGet(setting), typed);
        // A null text would be stored as no value at all.
        EXPECT_FALSE(setting->isNull());
    }
}
