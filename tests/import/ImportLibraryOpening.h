// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqUid.h"
#include "import/ZRImport.h"
#include "import/ZRImportOperationFactory.h"
#include "import/ZRSources.h"
#include "library/SyncInfoFile.h"
#include "library/ZRDorvaneLibrary.h"
#include "sync/ZqSyncManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

// Writes the info file of an empty library into the folder (made when missing); false on failure.
inline bool zqWriteImportTestLibrary(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    SyncInfoFile info;
    info.apiVersion = 5;
    info.createDate = 1700000000;
    info.workspaceId = zqNewUID();
    info.workspaceType = QStringLiteral("dorvane2");
    QFile file(QDir(folder).filePath(QStringLiteral("info.json")));
    return file.open(QIODevice::WriteOnly) && file.write(info.encoded()) > 0;
}

// A library document over the folder with the sync manager and the import module the application gives
// every library, and its observed folders; its reading has been started (the start-up runs on the main
// thread). didReadLibrary: the application's hook after the read, when the test needs it.
inline std::shared_ptr<ZRDorvaneLibrary> zqReadImportTestLibrary(
    const QString &folder,
    const QString &bundle,
    std::function<void(ZRDorvaneLibrary &library)> didReadLibrary = {})
{
    ZRLibraryServices services;
    services.bundle = bundle;
    services.makeSyncEngine = [](ZRDorvaneLibrary &opened, bool forceRebuild) {
        return std::make_shared<ZqSyncManager>(opened.fileURL(),
                                               opened.storage(),
                                               forceRebuild,
                                               &opened.duplicatesCache());
    };
    services.makeImport = [](ZRDorvaneLibrary &opened) {
        const std::shared_ptr<ZRLibraryRecords> records = opened.weak_from_this().lock();
        return std::make_shared<ZRImport>(records, zqImportOperationMaker(records));
    };
    services.makeSources = [](ZRDorvaneLibrary &opened) {
        return std::make_shared<ZRSources>(opened.weak_from_this().lock());
    };
    services.askToConfirm = [](const QString &, const QString &) { return true; };
    services.showErrorAlert = [](const QString &) {};
    services.didReadLibrary = std::move(didReadLibrary);
    auto library = std::make_shared<ZRDorvaneLibrary>(services);
    const QUrl url = QUrl::fromLocalFile(folder);
    library->setFileURL(url);
    library->read(url, QStringLiteral("de.quellard.dorvane.library"));
    return library;
}
