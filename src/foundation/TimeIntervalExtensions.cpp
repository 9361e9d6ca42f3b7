// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/TimeIntervalExtensions.h"

#include <cmath>

// Rounds with llround, which ignores the current floating-point rounding mode.
qint64 zqMillisecondsFromSeconds(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}
