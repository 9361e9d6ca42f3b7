// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/OpenDorvaneLibrary.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "library/SyncInfoFile.h"
#include "sync/SyncStatusFile.h"

#include <QFileInfo>

namespace
{

// Opens a library through the caller's function and, when forced, first deletes the folder this
// machine keeps for it. The folder is located from the workspace id in the library's info file
// together with its URL. Each failure on that path is logged and ends only the removal, so the
// opening still follows.
void removeLocalFolder(const QUrl &url)
{
    const std::optional<SyncInfoFile> info = readInfoFile(url);
    if (!info) {
        zqLogError(QStringLiteral("Could not read info file from ") + url.toString());
        return;
    }
    QString folder;
    try {
        folder = localStorageUrl(info->workspaceId, url).toLocalFile();
    } catch (const std::exception &error) {
        zqLogError(QStringLiteral("Error removing database: ") + zqDescribe(error));
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        zqLogError(QStringLiteral("Error removing database: no folder at ") + folder);
        return;
    }
    if (!removeLocalStorage(QUrl::fromLocalFile(folder)))
        zqLogError(QStringLiteral("Error removing database: could not remove ") + folder);
}

} // namespace

void openDorvaneLibrary(const QUrl &url, bool force, const std::function<void(const QUrl &url)> &open)
{
    zqLogInfo(QStringLiteral("openDorvaneLibrary force=")
              + (force ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" url=")
              + url.toString());
    // Must come before the opening, which would otherwise start from the old local data. It also
    // happens when no open function is given.
    if (force)
        removeLocalFolder(url);
    if (!open) {
        zqLogWarning(QStringLiteral("No app delegate found!"));
        return;
    }
    open(url);
}
