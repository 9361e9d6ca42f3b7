// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportTrash.h"

#include "foundation/ZqLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// Removes an imported source file in two stages: the mover given by the caller is tried first, and
// its refusal leads to a rename into a hidden folder beside the file.
bool moveToFallbackTrashFolder(const QString &path)
{
    const QFileInfo file(path);
    // The mover has already run by now, so the file may be gone; folders are not taken.
    if (!file.exists() || file.isDir())
        return false;
    zqLogInfo(u"#import Trying to move to trash folder"_s);
    const QString folder = file.dir().filePath(QString::fromLatin1(zqFallbackTrashFolderName));
    if (!QDir().mkpath(folder)) {
        zqLogWarning(u"#import Was not able to create folder "_s + folder);
        return false;
    }
    zqLogInfo(u"#import Moving to "_s + folder);
    // QFile::rename does not overwrite, so an earlier file of that name survives.
    return QFile::rename(path, QDir(folder).filePath(file.fileName()));
}

} // namespace

bool zqMoveImportedFileToTrash(const QString &path, const std::function<bool(const QString &path)> &mover)
{
    if (mover(path)) {
        zqLogDebug(u"#import Moved to trash: "_s + QFileInfo(path).fileName());
        return true;
    }
    zqLogWarning(u"#import Item at "_s + path + u" has not been moved to trash"_s);
    return moveToFallbackTrashFolder(path);
}
