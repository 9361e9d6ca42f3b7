// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ZqDateTimeTransformer.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks that a valid date becomes the locale's short date and time as a string, and that other
// values become an invalid variant.
TEST(ZqDateTimeTransformerTest, ADateGivesTheShortDateAndTimeOfTheLocale)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 7));
    const QVariant text = ZqDateTimeTransformer().transformedValue(date);
    ASSERT_EQ(text.typeId(), QMetaType::QString);
    EXPECT_EQ(text.toString(), QLocale().toString(date, QLocale::ShortFormat));
    // The parts are checked separately, so a format that dropped the date or the time would be
    // noticed.
    EXPECT_TRUE(text.toString().contains(QLocale().toString(date.date(), QLocale::ShortFormat)));
    EXPECT_TRUE(text.toString().contains(QLocale().toString(date.time(), QLocale::ShortFormat)));
}

TEST(ZqDateTimeTransformerTest, OtherValuesGiveNothing)
{
    const ZqDateTimeTransformer transformer;
    EXPECT_FALSE(transformer.allowsReverseTransformation());
    // Text that looks like a date is not parsed, and a null QDateTime has the right type but no
    // date to show.
    for (const QVariant &value :
         {QVariant(), QVariant(u"2024-03-05"_s), QVariant(42), QVariant(3.5), QVariant(QDateTime())})
        EXPECT_FALSE(transformer.transformedValue(value).isValid()) << value.typeName();
}

} // namespace
