// SPDX-License-Identifier: AGPL-3.0-or-later
#include "TruthDay.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Runs truthDay over a table of printed dates and compares its result, an ISO day or an empty
// string when no date can be read.
TEST(TruthDayTest, ATruthsDateIsReadInEachFormItIsPrintedIn)
{
    struct Case {
        const char *printed;
        const char *day;
    };

    // Day first wins where both readings are possible, so 5/3/2018 is 5 March. 12/25/2018 is read
    // month first because there is no month 25. The two-digit year 18 means 2018, and 31 February
    // gives an empty string instead of rolling over into March.
    for (const Case &c : {Case{"2018-03-23", "2018-03-23"},
                          Case{"25/12/2018", "2018-12-25"},
                          Case{"25-12-18", "2018-12-25"},
                          Case{"5/3/2018", "2018-03-05"},
                          Case{"25 DEC 2018", "2018-12-25"},
                          Case{"12/25/2018", "2018-12-25"},
                          // The year first, not the 18th of March 2006.
                          Case{"2018/03/06", "2018-03-06"},
                          Case{"2018.3.6", "2018-03-06"},
                          // Eight digits, year first or day first.
                          Case{"20180304", "2018-03-04"},
                          Case{"04032018", "2018-03-04"},
                          Case{"no date", ""},
                          Case{"31/02/2018", ""}}) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(truthDay(QString::fromUtf8(c.printed)).toStdString(), c.day);
    }
}
