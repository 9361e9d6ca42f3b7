// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqBusyIndicator.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Checks that the phase advances while the indicator is visible and stands still before show() and
// after hide(). The size hint grows with the scale: 48 at 1.5 means 32 at 1.
TEST(ZqBusyIndicatorTest, SpinsOnlyWhileShownAndScalesItsSize)
{
    ZqBusyIndicator indicator(1.5);
    EXPECT_EQ(indicator.sizeHint(), QSize(48, 48));
    QTest::qWait(200);
    EXPECT_EQ(indicator.phase(), 0); // hidden: no timer
    indicator.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.phase() > 0; }, 2000));
    indicator.hide();
    const int stopped = indicator.phase();
    QTest::qWait(200);
    EXPECT_EQ(indicator.phase(), stopped);
}

} // namespace
