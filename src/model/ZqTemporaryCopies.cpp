// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqTemporaryCopies.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace
{

// Remembers the size and time stamp of each copy written, by path, in one locked table for the
// process. A copy is recorded after writing and later compared with the file on disk.
struct WrittenCopy {
    qint64 size = 0;
    QDateTime modified;
};

struct WrittenCopies {
    std::mutex lock;
    QHash<QString, WrittenCopy> byPath;
};

WrittenCopies &writtenCopies()
{
    static WrittenCopies copies;
    return copies;
}

} // namespace

bool zqCopyIsAsWritten(const QString &path, qint64 assetSize)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != assetSize)
        return false;
    WrittenCopies &copies = writtenCopies();
    std::lock_guard guard(copies.lock);
    const auto found = copies.byPath.constFind(path);
    // A file never recorded here fails even at the right size, and so does one of equal size with
    // another time stamp.
    return found != copies.byPath.constEnd() && found->size == info.size()
           && found->modified == info.lastModified();
}

void zqRememberCopy(const QString &path)
{
    const QFileInfo info(path);
    WrittenCopies &copies = writtenCopies();
    std::lock_guard guard(copies.lock);
    copies.byPath.insert(path, WrittenCopy{info.size(), info.lastModified()});
}
