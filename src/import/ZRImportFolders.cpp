// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportFolders.h"

#include "foundation/FileReferences.h"
#include "foundation/UrlExtensions.h"
#include "import/ZROpenedItems.h"
#include "library/LibraryPackage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// Decides which folders count as libraries, which are protected and which may be observed, by
// looking at the disk anew on each call. Paths are normalized and then compared as text with the
// protected folders. trackRefusal() combines the tests in a fixed order, and isTrackableFolder()
// only asks whether it found a reason.
bool isExistingFolder(const QUrl &url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

} // namespace

QStringList protectedSystemFolders()
{
    QStringList folders = {
        QStringLiteral("/"),     QStringLiteral("/bin"),  QStringLiteral("/boot"),  QStringLiteral("/dev"),
        QStringLiteral("/etc"),  QStringLiteral("/lib"),  QStringLiteral("/lib32"), QStringLiteral("/lib64"),
        QStringLiteral("/opt"),  QStringLiteral("/proc"), QStringLiteral("/root"),  QStringLiteral("/run"),
        QStringLiteral("/sbin"), QStringLiteral("/snap"), QStringLiteral("/srv"),   QStringLiteral("/sys"),
        QStringLiteral("/tmp"),  QStringLiteral("/usr"),  QStringLiteral("/var"),
    };
    // The administrator's folder is the home folder of its own sessions, where their documents live.
    folders.removeAll(zqGetNormalizedPath(QDir::homePath()).value_or(QDir::homePath()));
    for (const auto location : {QStandardPaths::GenericConfigLocation,
                                QStandardPaths::GenericDataLocation,
                                QStandardPaths::GenericCacheLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (folder.isEmpty())
            continue;
        // cleanPath() drops a final "/" when the path can't be normalized, which the prefix test
        // in protectedFolderHolding() relies on.
        folders.append(zqGetNormalizedPath(folder).value_or(QDir::cleanPath(folder)));
    }
    return folders;
}

std::optional<QString> protectedFolderHolding(const QUrl &url)
{
    // A URL that is not a local file gives an empty path and so no protected folder.
    const QString path = zqGetNormalizedPath(url.toLocalFile()).value_or(url.toLocalFile());
    if (path.isEmpty())
        return std::nullopt;
    const QStringList folders = protectedSystemFolders();
    const auto found = std::find_if(folders.begin(), folders.end(), [&path](const QString &folder) {
        // The root matches only itself, so "/home/user/Scans" is not protected merely for lying
        // below it.
        if (folder == QLatin1String("/"))
            return path == folder;
        // The added "/" makes "/var/log" match "/var" but keeps "/variable" out.
        return path == folder || path.startsWith(folder + QLatin1Char('/'));
    });
    return found == folders.end() ? std::nullopt : std::optional(*found);
}

bool isProtectedSystemFolder(const QUrl &url)
{
    return protectedFolderHolding(url).has_value();
}

bool isLibraryFolder(const QUrl &url)
{
    if (!isExistingFolder(url) || isImportPackage(url))
        return false;
    const QDir folder(url.toLocalFile());
    return QFileInfo::exists(folder.filePath(QStringLiteral("Info.plist")))
           || QFileInfo::exists(folder.filePath(QStringLiteral("info.json")));
}

std::optional<TrackRefusal> trackRefusal(const QUrl &url)
{
    if (!isExistingFolder(url))
        return TrackRefusal::missing;
    // The first reason found is the one returned, so a hidden folder that is also a library is
    // reported as a library.
    if (isLibraryFolder(url) || zqIsPackage(url) || isLibraryPackage(url))
        return TrackRefusal::library;
    if (url.fileName().startsWith(QLatin1Char('.')))
        return TrackRefusal::hidden;
    if (isProtectedSystemFolder(url))
        return TrackRefusal::system;
    return std::nullopt;
}

bool isTrackableFolder(const QUrl &url)
{
    return !trackRefusal(url).has_value();
}
