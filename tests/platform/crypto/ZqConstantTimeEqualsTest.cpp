// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqConstantTimeEquals.h"

#include <gtest/gtest.h>

// Checks a fixed 16-character text against guesses that differ in the last character, the first
// character or the length, so a comparison that skipped either end or ignored the length would
// fail.
TEST(ZqConstantTimeEqualsTest, EqualOnlyForTheSameBytes)
{
    struct Case {
        const char *guess;
        bool equal;
    };

    for (const Case &c : {Case{"0123456789abcdef", true},
                          Case{"0123456789abcdeF", false},
                          Case{"x123456789abcdef", false},
                          Case{"0123456789abcde", false},
                          Case{"0123456789abcdef0", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.guess);
        EXPECT_EQ(zqConstantTimeEquals("0123456789abcdef", c.guess), c.equal);
    }
    // Two empty inputs count as equal.
    EXPECT_TRUE(zqConstantTimeEquals("", ""));
}
