// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqStartWriteback.h"

#include <QFileDevice>

#include <fcntl.h>

bool zqStartWriteback(QFileDevice &file, qint64 offset, qint64 size)
{
    // Bytes still in the device's buffer are not in the file yet.
    if (!file.flush() || file.handle() < 0)
        return false;
    return ::sync_file_range(file.handle(), offset, size, SYNC_FILE_RANGE_WRITE) == 0;
}
