// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The largest transaction file the application reads. A real one holds a few changes; anything beyond
// this comes from a damaged or hostile folder and is refused before a byte of it is read into memory.
constexpr qint64 zqTransactionFileMaximumBytes = 256LL * 1024 * 1024;

// Why such a file is refused, in its read error: "larger than 256 MiB".
inline QString zqTransactionFileTooLargeReason()
{
    return QStringLiteral("larger than %1 MiB").arg(zqTransactionFileMaximumBytes / (1024 * 1024));
}
