// SPDX-License-Identifier: AGPL-3.0-or-later
// A library closed (and let go) while its sync pass runs on the sync queue: the closing never takes the
// main context and its store from under the pass, and waits a bounded while for the pass to give up, so
// that the engine and its writer lock go with the close.

#include "SyncMachine.h"
#include "foundation/ZqMainSync.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryServices.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace
{

// The library at url read with the desktop's sync manager; engine is the manager.
std::shared_ptr<ZRDorvaneLibrary> openLibrary(const QUrl &url, std::shared_ptr<ZqSyncManager> &engine)
{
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
    return library;
}

// A new plain library read and ready, its start-up pass ended.
class SyncLibraryClosingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(url.toLocalFile()));
        ZqStorageSystem storage(url);
        writeTestInfoFile(storage);
        library = openLibrary(url, engine);
        ASSERT_TRUE(spinUntil([&] { return library->libraryState() == LibraryState::ready; }));
        ASSERT_TRUE(spinUntil([&] { return !engine->isSyncPassQueued(); }));
    }

    QTemporaryDir root;
    const QUrl url = QUrl::fromLocalFile(root.filePath(QStringLiteral("Books.dorvane-kestrum")));
    std::shared_ptr<ZqSyncManager> engine;
    std::shared_ptr<ZRDorvaneLibrary> library;
};

TEST_F(SyncLibraryClosingTest, ClosingDuringAPassKeepsTheStoreUntilThePassHasEnded)
{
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

// The pass is between its read and its save when the close begins: the close lets it give up and lets
// go of the engine, so that the library opened again at once (as a full re-sync reopens it) takes this
// machine's writer lock instead of finding the library "open in another process".
TEST_F(SyncLibraryClosingTest, ClosingDuringAPassLetsTheLibraryOpenAgainAtOnce)
{
    // The pass reads on for a while after the close began: it goes on only when the close has served the
    // main thread for 300 ms, far less than the close's bound, far more than it serves on its way out.
    std::atomic<bool> read = false;
    const auto served = std::make_shared<std::promise<void>>();
    engine->setPassReadFinishedHook([&read, goOn = served->get_future().share()] {
        read = true;
        goOn.wait();
    });
    const std::weak_ptr<ZqSyncManager> weakEngine = engine;
    engine->triggerSyncImmediate(QStringLiteral("Test"));
    engine.reset();
    ASSERT_TRUE(spinUntil([&] { return read.load(); }));
    QTimer::singleShot(300, QCoreApplication::instance(), [served] { served->set_value(); });
    ZqLogRecorder log;
    library->close();
    library.reset();

    EXPECT_TRUE(weakEngine.expired());
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#sync Operation ")).filter(u"is closing").size(),
              1)
        << log.messages().join(u'\n').toStdString();
    std::shared_ptr<ZqSyncManager> again;
    library = openLibrary(url, again);
    ASSERT_TRUE(spinUntil([&] {
        const LibraryState state = library->libraryState();
        return state == LibraryState::ready || state == LibraryState::closed;
    }));
    EXPECT_EQ(library->libraryState(), LibraryState::ready);
    library->close();
}

} // namespace
