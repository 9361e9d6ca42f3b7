// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqBundleInfo.h"

#include <gtest/gtest.h>

// Checks the name and versions built into the program, and a lookup that returns a table's value
// when it is text and the given fallback when the key is absent or holds another type.
TEST(ZqBundleInfoTest, ReadsTheBuildValues)
{
    EXPECT_EQ(zqBundleName(), QStringLiteral("Dorvane Kestrum"));
    EXPECT_FALSE(zqBundleVersion().isEmpty());
    EXPECT_TRUE(zqBundleShortVersion().contains(QLatin1Char('.')));
}

TEST(ZqBundleInfoTest, FallsBackWhenMissingOrNotText)
{
    const QString key = QStringLiteral("CFBundleName");
    EXPECT_EQ(zqBundleInfoText({}, key, QStringLiteral("App")), QStringLiteral("App"));
    // QVariant would convert a number or a list of one text to a string on request, so the lookup
    // has to go by the stored type and not by whether a conversion works.
    EXPECT_EQ(zqBundleInfoText({{key, 42}}, key, QStringLiteral("App")), QStringLiteral("App"));
    EXPECT_EQ(zqBundleInfoText({{key, QStringList{QStringLiteral("x")}}}, key, QStringLiteral("App")),
              QStringLiteral("App"));
    EXPECT_EQ(zqBundleInfoText({{key, QStringLiteral("Named")}}, key, QStringLiteral("App")),
              QStringLiteral("Named"));
}
