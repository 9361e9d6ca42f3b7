// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

// A time interval in seconds (as stored files and the store keep dates and waits) as whole milliseconds,
// rounded to the nearest, halves away from zero: 0.0625 s is 63 ms, -0.0625 s is -63 ms. The seconds are
// finite and within the 64-bit range of milliseconds. Pure, any thread.
qint64 zqMillisecondsFromSeconds(double seconds);
