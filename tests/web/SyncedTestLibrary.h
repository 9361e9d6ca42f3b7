// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/LibraryFixture.h"
#include "sync/ZqSyncManager.h"

#include <memory>

// The fixture's library opened with the sync manager the application gives every library, so that saves
// become transactions and the status lists them, and with the import module given (the fixture's
// recording one without); null when it did not get ready.
inline std::shared_ptr<ZRDorvaneLibrary> zqOpenSyncedTestLibrary(LibraryFixture &folder,
                                                                 std::shared_ptr<ZqLibraryImport> import = {})
{
    ZRLibraryServices services = folder.services();
    if (import)
        services.makeImport = [import](ZRDorvaneLibrary &) { return import; };
    services.makeSyncEngine = [](ZRDorvaneLibrary &opened, bool forceRebuild) {
        return std::make_shared<ZqSyncManager>(opened.fileURL(),
                                               opened.storage(),
                                               forceRebuild,
                                               &opened.duplicatesCache());
    };
    auto library = std::make_shared<ZRDorvaneLibrary>(services);
    library->setFileURL(folder.folderUrl());
    library->read(folder.folderUrl(), QStringLiteral("de.quellard.dorvane.library"));
    if (!LibraryFixture::waitForState(*library, LibraryState::ready))
        return nullptr;
    return library;
}

inline ZqSyncManager *zqSyncManagerOf(const ZRDorvaneLibrary &library)
{
    return dynamic_cast<ZqSyncManager *>(library.syncEngine().get());
}
