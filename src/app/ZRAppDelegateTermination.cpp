// SPDX-License-Identifier: AGPL-3.0-or-later
// The application delegate's part of quitting: libraries saved and closed, the clipboard cleared of our
// data, the temporary folders removed.
#include "app/ZRAppDelegate.h"
#include "app/ZRAppDelegatePrivate.h"
#include "app/ZRLibraryController.h"
#include "app/ZRLibraryDocument.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqPasteboardTypes.h"
#include "foundation/ZqUserDefaults.h"
#include "library/ZqStorageAppFolders.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace
{

bool holdsOurData(const QMimeData *data)
{
    if (!data)
        return false;
    const QStringList formats = data->formats();
    return std::any_of(zqPrivatePasteboardTypes.begin(),
                       zqPrivatePasteboardTypes.end(),
                       [&formats](const QString &type) { return formats.contains(type); });
}

} // namespace

void ZRAppDelegate::terminate()
{
    handleApplicationShouldTerminate();
    QCoreApplication::quit();
}

void ZRAppDelegate::handleApplicationShouldTerminate()
{
    if (d->terminated)
        return;
    d->terminated = true;
    zqLogInfo(u"handleApplicationShouldTerminate: Starting termination process"_s);
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    closeAllDocumentsSynchronously();
    performTerminationCleanup();
    zqLogInfo(u"handleApplicationShouldTerminate: Termination process completed"_s);
}

void ZRAppDelegate::closeAllDocumentsSynchronously()
{
    const QList<std::shared_ptr<ZRLibraryDocument>> documents = libraryController()->documents();
    zqLogInfo(u"closeAllDocumentsSynchronously: Closing %1 document(s)"_s.arg(documents.size()));
    for (const std::shared_ptr<ZRLibraryDocument> &document : documents) {
        if (document->hasUnautosavedChanges()) {
            zqLogInfo(u"closeAllDocumentsSynchronously: Saving document with unsaved changes"_s);
            document->saveDocument();
        }
        // Imports still running are cancelled first; the close then waits for them while it serves the
        // main thread, so one that waits for the main thread ends too.
        document->closeImmediately();
    }
    zqLogInfo(u"closeAllDocumentsSynchronously: All documents closed"_s);
}

void ZRAppDelegate::clearPasteboards()
{
    // A drag carries its data only while it lasts here, so the clipboard is the one place to clear.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && holdsOurData(clipboard->mimeData(QClipboard::Clipboard))) {
        clipboard->clear(QClipboard::Clipboard);
        zqLogInfo(u"clearPasteboards: Cleared general pasteboard (contained our data)"_s);
    }
}

void ZRAppDelegate::removeDirectory(const QUrl &url)
{
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const std::filesystem::path item(QFile::encodeName(path).toStdString());
    std::error_code error;
    if (path.isEmpty() || !std::filesystem::exists(std::filesystem::symlink_status(item, error))) {
        zqLogInfo(u"removeDirectory: Folder does not exist at "_s + path);
        return;
    }
    // Links are removed, never followed: a link planted in the folder's place leaves its target alone.
    std::filesystem::remove_all(item, error);
    if (error) {
        zqLogWarning(u"removeDirectory: Error removing folder at "_s + path + u": "_s
                     + QString::fromStdString(error.message()));
        return;
    }
    zqLogInfo(u"removeDirectory: Removed folder at "_s + path);
}

void ZRAppDelegate::performTerminationCleanup()
{
    zqLogInfo(u"performTerminationCleanup: Starting cleanup"_s);
    clearPasteboards();
    removeDirectory(zqAppTmpFolder());
    if (d->defaults->boolValue(u"TempFolderCleanup"_s, false)) {
        zqLogInfo(u"performTerminationCleanup: Cleaning up data folder (tempFolderCleanup enabled)"_s);
        removeDirectory(zqAppDataFolder());
    }
    zqRemoveAppTempFolder();
    d->defaults->synchronize();
    zqLogInfo(u"performTerminationCleanup: Cleanup completed"_s);
}
