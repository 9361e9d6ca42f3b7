// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportDestination.h"

#include "export/ZRExportError.h"
#include "foundation/FileManagerExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// The path with links resolved as far as it exists; the rest appended as written.
QString resolved(const QString &path)
{
    // A relative path is made absolute against the current directory, and "." and ".." are folded
    // before the walk below looks for what exists.
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList rest;
    // canonicalFilePath() gives an empty string for a path that does not exist, so this climbs to
    // the nearest existing ancestor. With only "/data" present, "/data/new/q1" leaves rest as
    // ["new", "q1"], in path order because of prepend.
    while (!info.exists() && !info.isRoot() && !info.fileName().isEmpty()) {
        rest.prepend(info.fileName());
        info = QFileInfo(info.absolutePath());
    }
    QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    for (const QString &part : std::as_const(rest))
        base = QDir(base).filePath(part);
    return QDir::cleanPath(base);
}

bool isInside(const QString &path, const QString &folder)
{
    // The added slash keeps siblings apart: "/data/lib2" does not count as inside "/data/lib".
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

void ZRExportDestination::check(const QString &folder, const QStringList &protectedFolders)
{
    const QString path = resolved(folder);
    // Only equality is refused here, so a folder below home passes this test.
    if (path == resolved(QDir::homePath()) || path == resolved(QDir::rootPath()))
        throw ZRExportError(ZRExportError::Case::destinationRefused, path);
    for (const QString &guarded : protectedFolders)
        if (!guarded.isEmpty() && isInside(path, resolved(guarded)))
            throw ZRExportError(ZRExportError::Case::destinationRefused, path);
}

QString ZRExportDestination::unique(const QString &path)
{
    return zqUniqueFileURL(QUrl::fromLocalFile(path)).toLocalFile();
}
