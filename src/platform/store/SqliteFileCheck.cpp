// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/CoreDataError.h"
#include "platform/store/SqliteFileCheckPrivate.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

constexpr int headerSize = 100;

quint32 bigEndian(const QByteArray &bytes, int offset, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

[[noreturn]] void problem(const QString &detail)
{
    throw CoreDataError(CoreDataError::Case::problemsWithStore, detail);
}

} // namespace

void checkExistingStoreFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    if (!info.isFile())
        problem(u"#store the database path is not a file"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        problem(u"#store cannot read the database file: "_s + file.errorString());
    const qint64 size = file.size();
    if (size == 0)
        problem(u"#store the database file is empty"_s);
    const QByteArray header = file.read(headerSize);
    if (header.size() < headerSize || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        problem(u"#store the file is not a SQLite database"_s);
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        problem(u"#store the database header is damaged"_s);
    if (size % pageSize != 0)
        problem(u"#store the database file is truncated"_s);
    // The page count in the header is only kept current when its "valid for" counter matches the change
    // counter; a file shorter than a valid count has lost pages. Not so while its write-ahead log holds
    // pages: a checkpoint copies the log's pages in order, the first page with its new count before the
    // pages that lengthen the file, and one cut short (the process killed) is copied again from the log
    // at the next opening.
    const quint32 pageCount = bigEndian(header, 28, 4);
    const bool countValid = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    constexpr qint64 walHeaderSize = 32;
    if (countValid && pageCount > 0 && static_cast<quint64>(size) < static_cast<quint64>(pageCount) * pageSize
        && QFileInfo(path + u"-wal"_s).size() <= walHeaderSize)
        problem(u"#store the database file is truncated"_s);
}
