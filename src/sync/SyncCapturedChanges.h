// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QtGlobal>

#include <deque>
#include <optional>

// The records captured from this machine's edits that wait for a transaction file, one entry per capture,
// numbered in capture order (the numbers rise from front to back), with the time the capture stamps its
// file with: readers give the records they make from a file its time. Not thread-safe.
struct SyncCapture {
    qint64 number = 0;
    qint64 timestamp = 0;
    ZqJsonValue::Array changes;
};

using SyncCaptures = std::deque<SyncCapture>;

// What one write takes for a capture: its records and those of the captures after it with the same time,
// which carry that time in one file as in files of their own; `through` is the last capture taken.
struct SyncCaptureBatch {
    ZqJsonValue::Array lines;
    qint64 timestamp = 0;
    qint64 through = 0;
};

// The batch that begins with capture `number`; none when no capture has that number.
std::optional<SyncCaptureBatch> syncCaptureBatch(const SyncCaptures &captures, qint64 number);
