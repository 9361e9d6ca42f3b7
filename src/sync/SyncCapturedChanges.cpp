// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncCapturedChanges.h"

#include <algorithm>

// Finds a capture by binary search, which relies on numbers rising from front to back, and joins
// the records that follow it with the same time.
std::optional<SyncCaptureBatch> syncCaptureBatch(const SyncCaptures &captures, qint64 number)
{
    const auto first =
        std::lower_bound(captures.begin(), captures.end(), number, [](const SyncCapture &capture, qint64 n) {
            return capture.number < n;
        });
    if (first == captures.end() || first->number != number)
        return std::nullopt;
    SyncCaptureBatch batch;
    batch.timestamp = first->timestamp;
    // Captures 7, 8 and 9 with times 50, 50 and 51: asking for 7 takes 7 and 8.
    for (auto capture = first; capture != captures.end() && capture->timestamp == batch.timestamp;
         ++capture) {
        batch.lines.insert(batch.lines.end(), capture->changes.begin(), capture->changes.end());
        batch.through = capture->number;
    }
    return batch;
}
