// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The largest transaction file the application reads. A real one holds a few changes; anything beyond
// this comes from a damaged or hostile folder and is refused before a byte of it is read into memory.
constexpr qint64 zqTransactionFileMaximumBytes = 256LL * 1024 * 1024;
