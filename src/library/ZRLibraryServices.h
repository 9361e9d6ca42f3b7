// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ZRDorvaneLibrary;
class ZqCloudProvider;
class ZqLibraryImport;
class ZqLibrarySources;
class ZqLibrarySyncEngine;
class ZqStorage;

// What a library document is given by the layers above it when it is made: the modules it makes while
// opening and the few interface services its actions need. Every member may be empty: a library without
// a sync factory cannot finish opening (internalDatabase), one without import factory has no import
// module, and actions whose service is missing do nothing.
struct ZRLibraryServices {
    // The sync manager of the library; forceRebuild discards the per-machine status instead of loading it.
    // Throws what the sync manager's making throws.
    std::function<std::shared_ptr<ZqLibrarySyncEngine>(ZRDorvaneLibrary &library, bool forceRebuild)>
        makeSyncEngine;
    // The import module, its queue suspended.
    std::function<std::shared_ptr<ZqLibraryImport>(ZRDorvaneLibrary &library)> makeImport;
    // The observed folders of the library, not started.
    std::function<std::shared_ptr<ZqLibrarySources>(ZRDorvaneLibrary &library)> makeSources;
    // Where the library folder's files are (a local provider when empty: every file is on the disk).
    std::shared_ptr<ZqCloudProvider> cloudProvider;
    // Fills the shared settings' stored reference template with the values ("counter", "today"); none
    // when it does not decode. The template tokens live above the library layer.
    std::function<std::optional<QString>(const QString &storedTemplate, const QVariantMap &values)>
        evaluateReferenceTemplate;
    // The resources folder holding the model ("model/model.json").
    QString bundle;

    // A modal question with OK and Cancel; true for OK.
    std::function<bool(const QString &message, const QString &information)> askToConfirm;
    // A modal error alert with one message.
    std::function<void(const QString &message)> showErrorAlert;
    // Opens an address in the default browser.
    std::function<void(const QUrl &url)> openUrl;
    // Offers to migrate an old library (a folder holding "Database.sqlite") into a new location.
    std::function<void(const QUrl &folder)> askToMigrateOldLibrary;
    // Takes over the settings file an old library's migration left in the folder, once; after the first
    // pass, on the main thread, before the records are saved.
    std::function<void(ZRDorvaneLibrary &library)> migrateSettings;
    // Opens a library folder anew (the reopening a full re-sync asks for); force discards its database.
    std::function<void(const QUrl &url, bool force)> openLibrary;
    // Runs once a read has set up the library's modules, before the start-up sync; work it queues on the
    // import module runs after that sync (a demo library's documents get their files so). Main thread.
    std::function<void(ZRDorvaneLibrary &library)> didReadLibrary;
    // The integrity check of a library folder, with its report in the user log (storage may be null).
    // Runs on a worker thread.
    std::function<void(ZqStorage *storage)> verifyLibrary;
};
