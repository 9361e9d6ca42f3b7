// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

QString zqPartialFilePath(const QString &path)
{
    const QFileInfo target(path);
    // Staying in the target's folder lets the later rename work within one directory, and the UUID
    // gives two writers of the same target separate partial files.
    return target.dir().filePath(u"."_s + target.fileName() + u"."_s
                                 + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".part"_s);
}

bool zqPlacePartialFile(const QString &partial, const QString &path)
{
    // rename() refuses an existing target, so a file that appeared meanwhile is never replaced.
    if (QFile::rename(partial, path))
        return true;
    QFile::remove(partial);
    return false;
}

bool zqWriteNewFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString partial = zqPartialFilePath(path);
    QFile file(partial);
    // NewOnly fails on an existing file, a short write counts as a failure, and flush() brings out
    // an error still held back by Qt's buffer.
    if (!file.open(QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        // The reason is read before remove(), which may change the file's error state.
        if (error)
            *error = path + u": "_s + file.errorString();
        file.remove();
        return false;
    }
    // Closed first, because some systems refuse to rename an open file.
    file.close();
    if (!zqPlacePartialFile(partial, path)) {
        if (error)
            *error = path + u": the file exists or cannot be renamed"_s;
        return false;
    }
    return true;
}
