// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QFileDevice;

// Asks the system to start writing the file's bytes from `offset`, `size` of them, to the disk now,
// without waiting for the disk: a writer of a large file that must be durable at its end calls it after
// each part, so that the closing sync waits for little more than the last part. False where the file
// cannot be asked so (not a disk file); the closing sync then does all the work, as without the call.
bool zqStartWriteback(QFileDevice &file, qint64 offset, qint64 size);
