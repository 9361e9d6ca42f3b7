// SPDX-License-Identifier: AGPL-3.0-or-later
// A library closed (and let go) while its sync pass runs on the sync queue: the closing neither waits for
// the pass nor takes the main context and its store from under it; they go once the pass has given up.

#include "SyncMachine.h"
#include "foundation/ZqMainSync.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryServices.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(SyncLibraryClosingTest, ClosingDuringAPassKeepsTheStoreUntilThePassHasEnded)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Books.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QUrl url = QUrl::fromLocalFile(folder);
    ZqStorageSystem storage(url);
    writeTestInfoFile(storage);

    std::shared_ptr<ZqSyncManager> engine;
    ZRLibraryServices services;
    services.bundle =
        QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(QStringLiteral(".."));
    services.makeSyncEngine = [&engine](ZRDorvaneLibrary &opened, bool forceRebuild) {
        engine = std::make_shared<ZqSyncManager>(opened.fileURL(),
                                                 opened.storage(),
                                                 forceRebuild,
                                                 &opened.duplicatesCache());
        return engine;
    };
    services.askToConfirm = [](const QString &, const QString &) { return true; };
    services.showErrorAlert = [](const QString &) {};
    auto library = std::make_shared<ZRDorvaneLibrary>(services);
    library->setFileURL(url);
    library->read(url, QStringLiteral("de.quellard.dorvane.library"));
    ASSERT_TRUE(spinUntil([&] { return library->libraryState() == LibraryState::ready; }));
    ASSERT_TRUE(spinUntil([&] { return !engine->isSyncPassQueued(); }));

    const std::weak_ptr<ZqSyncManager> weakEngine = engine;
    const std::weak_ptr<ManagedObjectContext> weakMain = library->moc();
    bool closedDuringPass = false;
    bool keptDuringPass = false;
    engine->setPassReadFinishedHook([&] {
        zqMainSync([&] {
            library->close();
            closedDuringPass = library->libraryState() == LibraryState::closed;
            library.reset(); // the document goes too, as a closed window's does
        });
        keptDuringPass = !weakEngine.expired() && !weakMain.expired();
    });
    ZqLogRecorder log;
    engine->triggerSyncImmediate(QStringLiteral("Test"));
    engine.reset();

    ASSERT_TRUE(spinUntil([&] { return weakEngine.expired(); }));
    EXPECT_TRUE(spinUntil([&] { return weakMain.expired(); }));
    EXPECT_TRUE(closedDuringPass);
    EXPECT_TRUE(keptDuringPass);
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#sync Operation ")).filter(u"is closing").size(),
              1)
        << log.messages().join(u'\n').toStdString();
}

} // namespace
