// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqPasswordStrength.h"

#include <gtest/gtest.h>

// Rates passwords in steps: the text gives a number, the number a level, and the level a label key
// and a colour. The first test runs a table through the first two steps; the second feeds in
// numbers and levels directly.
TEST(ZqPasswordStrengthTest, StrengthAndLevels)
{
    // The rows fit a sum: 0.05 for each character up to six, 0.15 each for lower and upper case,
    // 0.2 each for digits and others. So abcDEF1 gives 0.3 + 0.15 + 0.15 + 0.2 = 0.8.
    const struct {
        QString password;
        double strength;
        ZqPasswordStrengthLevel level;
    } cases[] = {
        {QString(), 0, ZqPasswordStrengthLevel::weak},
        {QStringLiteral("a"), 0.2, ZqPasswordStrengthLevel::weak},
        {QStringLiteral("ab"), 0.25, ZqPasswordStrengthLevel::fair},
        {QStringLiteral("abcdef"), 0.45, ZqPasswordStrengthLevel::fair},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 0.45, ZqPasswordStrengthLevel::fair},
        {QStringLiteral("7"), 0.25, ZqPasswordStrengthLevel::fair},
        {QStringLiteral("!"), 0.25, ZqPasswordStrengthLevel::fair},
        {QStringLiteral("abcDEF"), 0.6, ZqPasswordStrengthLevel::good},
        {QStringLiteral("abcDEF1"), 0.8, ZqPasswordStrengthLevel::strong},
        {QStringLiteral("abcDEF1!"), 1.0, ZqPasswordStrengthLevel::strong},
        // A letter with a diacritic is "other", and counts once as a character however it is composed.
        {QStringLiteral("\u00e9"), 0.25, ZqPasswordStrengthLevel::fair},
        {QStringLiteral("e\u0301"), 0.4, ZqPasswordStrengthLevel::fair},
    };

    for (const auto &c : cases) {
        const double strength = zqPasswordStrength(c.password);
        // Sums of such fractions aren't exact in binary, hence the tolerance.
        EXPECT_NEAR(strength, c.strength, 1e-12) << c.password.toStdString();
        EXPECT_EQ(zqPasswordStrengthLevel(strength), c.level) << c.password.toStdString();
    }
    // Four UTF-16 units, but two characters as a reader sees them.
    EXPECT_EQ(zqGraphemeCount(QStringLiteral("e\u0301\U0001F600")), 2);
}

TEST(ZqPasswordStrengthTest, LevelBoundariesLabelsAndColours)
{
    // A level includes its lower bound: 0.25 is already fair, 0.5 good.
    EXPECT_EQ(zqPasswordStrengthLevel(0.2499), ZqPasswordStrengthLevel::weak);
    EXPECT_EQ(zqPasswordStrengthLevel(0.5), ZqPasswordStrengthLevel::good);
    EXPECT_EQ(zqPasswordStrengthLevel(0.75), ZqPasswordStrengthLevel::strong);
    EXPECT_EQ(zqPasswordStrengthLabelKey(ZqPasswordStrengthLevel::weak),
              QStringLiteral("s.passwordStrengthWeak"));
    EXPECT_EQ(zqPasswordStrengthLabelKey(ZqPasswordStrengthLevel::strong),
              QStringLiteral("s.passwordStrengthStrong"));
    EXPECT_NE(zqPasswordStrengthColor(ZqPasswordStrengthLevel::weak),
              zqPasswordStrengthColor(ZqPasswordStrengthLevel::strong));
}
