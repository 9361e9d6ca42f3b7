// SPDX-License-Identifier: AGPL-3.0-or-later
#include "FakeStartupHost.h"
#include "LibraryFixture.h"
#include "foundation/ZqLocalizedString.h"
#include "library/DocumentReadError.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLoadingStatus.h"
#include "library/ZqPresentError.h"
#include "library/ZqStorageSystem.h"
#include "library/ZqUserCancelledError.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/DocumentTypeSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace
{

// Opens library folders on disk and follows them from read() to ready, or to the point where
// opening is refused, diverted or fails. read() checks the folder and its info file at once and
// throws on a refusal, but it returns with the library still initializing. The remaining start-up
// is queued on the main thread, so the tests must run the event loop through qWaitFor or
// waitForState before they look at its results. The fixture collects the sync engines that a
// start-up creates, and an empty list is the proof that none began.
TEST(ZRDorvaneLibraryOpeningTest, FixtureOpensToReadyThroughTheStartupSync)
{
    LibraryFixture fixture;
    // Connected before read(), so that the first overlay message isn't missed.
    QSignalSpy overlay(&ZqLoadingStatus::shared(), &ZqLoadingStatus::messageChanged);
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    EXPECT_EQ(currentLibrary(), library);
    EXPECT_EQ(library->libraryState(), LibraryState::initializing);
    EXPECT_EQ(library->moc(), nullptr); // the start-up waits for the main queue

    // Waiting here runs the event loop, and only that lets the queued start-up create the context.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->moc() != nullptr; }, 5000));
    // An assertion that ends the test, because the next line indexes the vector.
    ASSERT_EQ(fixture.engines.size(), 1u);
    RecordingSyncEngine &sync = *fixture.engines[0];
    EXPECT_FALSE(sync.forceRebuild);
    // The start-up sync follows the check for files still in the cloud, which runs off the main thread.
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    // Comparing the whole list fixes the order as well as the calls: the observers are added
    // before the sync is triggered, and the sync is triggered just once.
    EXPECT_EQ(sync.calls,
              (QStringList{QStringLiteral("localDatabaseURL"),
                           QStringLiteral("addObservers"),
                           QStringLiteral("triggerSyncImmediate Initial setup")}));
    // The context is guarded until ready; then the plain document type exists and imports may run.
    EXPECT_EQ(library->safeMOC(), library->moc().get());
    EXPECT_EQ(fixture.imports[0]->calls, QStringList{QStringLiteral("resume")});
    EXPECT_EQ(zqCount(*library->moc(), QStringLiteral("DocumentTypeSchema"), std::nullopt), 1);
    QStringList messages;
    for (const QList<QVariant> &signal : overlay)
        messages.append(signal.at(0).toString());
    EXPECT_EQ(messages,
              (QStringList{zqLocalized(QStringLiteral("overlay.loading.sync")),
                           zqLocalized(QStringLiteral("overlay.loading.database")),
                           zqLocalized(QStringLiteral("overlay.loading.modules")),
                           zqLocalized(QStringLiteral("overlay.loading"))}));
    library->close();
}

TEST(ZRDorvaneLibraryOpeningTest, SafeContextIsNoneUntilReady)
{
    LibraryFixture fixture;
    // Holding the start-up stretches the phase in which the context exists but the library isn't
    // ready. That is the phase in which moc() and safeMOC() give different answers.
    fixture.holdStartup = true;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->moc() != nullptr; }, 5000));
    EXPECT_EQ(library->safeMOC(), nullptr);
    library->doNewEntry(); // not ready: nothing made
    // Counted through moc(), since safeMOC() is still null here.
    EXPECT_EQ(zqCount(*library->moc(), QStringLiteral("DocumentSchema"), std::nullopt), 0);
    library->close();
    EXPECT_EQ(library->safeMOC(), nullptr);
}

TEST(ZRDorvaneLibraryOpeningTest, StatesArePostedInitializingReadyClosingClosed)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    // Connecting after read() loses nothing: the library is still initializing then, and the first
    // change comes once the event loop runs.
    QSignalSpy changed(library.get(), &ZRDorvaneLibrary::libraryStateChanged);
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    library->close();
    // State changes are delivered later than they are made, so close() can return before its last
    // signals have arrived.
    while (changed.size() < 3)
        ASSERT_TRUE(changed.wait(2000));
    QList<std::pair<int, int>> seen;
    // The signal carries the new state first and the old one second. The two are swapped here, so
    // going from initializing to ready reads as {0, 1}.
    for (const QList<QVariant> &signal : changed)
        seen.append({signal.at(1).toInt(), signal.at(0).toInt()});
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(ZRDorvaneLibraryOpeningTest, EncryptedLibraryWaitsForItsUnlocking)
{
    LibraryFixture fixture;
    QThread *writer = QThread::create([&fixture] {
        ZqStorageSystem storage(fixture.folderUrl());
        storage.createInfoFile(fixture.info.workspaceId, zqNewUID(), QStringLiteral("secret"));
    });
    // The thread is joined before anything else happens, so the encrypted info file is on disk
    // when read() looks for it, and the captured fixture outlives the lambda.
    writer->start();
    writer->wait();
    delete writer;
    // Built by hand instead of through fixture.read(), because the start-up host has to be set
    // before reading begins.
    auto library = std::make_shared<ZRDorvaneLibrary>(fixture.services());
    library->setFileURL(fixture.folderUrl());
    FakeStartupHost host;
    library->setStartupHost(&host);
    const auto unlockAsked = [&host] { return host.calls.count(QStringLiteral("showUnlock")); };
    ZqLogRecorder log;
    library->read(fixture.folderUrl(), QString());
    ASSERT_TRUE(library->pendingEncryption());
    EXPECT_EQ(library->pendingEncryption()->algorithm, QStringLiteral("aes-256-gcm"));
    // section() from index 4 returns everything from the fifth line on, so equality also shows
    // that the encryption line is the last. value(0) yields an empty string when nothing was
    // logged, which fails the comparison instead of crashing.
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("info.json:")).value(0).section(u'\n', 4),
              QStringLiteral("encryption = aes-256-gcm"));
    EXPECT_EQ(unlockAsked(), 0); // the password is asked later, on the main queue
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlockAsked() == 1; }, 5000));
    EXPECT_TRUE(fixture.engines.empty()); // no start-up before the key is there
    library->close();
}

// One row of the refusal table. The name becomes part of the test's name, so it must be unique and
// made of characters that GoogleTest accepts there.
struct RefusedInfo {
    const char *name;
    qint64 apiVersion;
    const char *workspaceType;
    bool emptyWorkspaceId;
    DocumentReadError::Case expected;
};

class RefusedInfoTest : public testing::TestWithParam<RefusedInfo>
{
};

TEST_P(RefusedInfoTest, ReadThrowsTheCase)
{
    const RefusedInfo &c = GetParam();
    LibraryFixture fixture;
    fixture.info.apiVersion = c.apiVersion;
    fixture.info.workspaceType = QString::fromLatin1(c.workspaceType);
    if (c.emptyWorkspaceId)
        fixture.info.workspaceId.clear();
    // The changes above exist only in memory until this call. Without it read() would find the
    // fixture's earlier info file.
    fixture.writeInfo();
    try {
        fixture.read();
        // FAIL() leaves the test at once, so the engine check below runs only after the expected
        // exception. An exception of another type isn't caught here and fails the test as well.
        FAIL() << "read succeeded";
    } catch (const DocumentReadError &error) {
        EXPECT_EQ(error.errorCase(), c.expected);
    }
    EXPECT_TRUE(fixture.engines.empty()); // the start-up never began
}

// Each row spoils one field and leaves the others acceptable, so the expected case has a single
// cause. Version 6 is refused as too new while 5 is the value that opens, and the workspace type
// is compared with regard to case.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RefusedInfoTest,
    testing::Values(
        RefusedInfo{"ApiVersionSix", 6, "dorvane2", false, DocumentReadError::Case::newerVersionRequired},
        RefusedInfo{"WorkspaceTypeInOtherCase", 5, "Dorvane2", false, DocumentReadError::Case::invalidFormat},
        RefusedInfo{"OtherWorkspaceType", 5, "dorvane1", false, DocumentReadError::Case::invalidFormat},
        RefusedInfo{"EmptyWorkspaceId", 5, "dorvane2", true, DocumentReadError::Case::invalidFormat}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRDorvaneLibraryOpeningTest, ApiVersionFiveOpens)
{
    LibraryFixture fixture;
    // The counterpart of the ApiVersionSix row: the fixture's unchanged info file carries version
    // 5, which is the highest one shown to be accepted.
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    library->close();
}

TEST(ZRDorvaneLibraryOpeningTest, OldLibraryIsOfferedForMigrationAndNeverReadsTheInfoFile)
{
    LibraryFixture fixture;
    // The file stays empty, so its presence alone marks the folder as an old library.
    QFile marker(QDir(fixture.folderPath()).filePath(QStringLiteral("Database.sqlite")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // With info.json gone, the check for the old format has to come first. The same folder without
    // the marker ends in the error of MissingInfoFileIsAnError.
    QFile::remove(QDir(fixture.folderPath()).filePath(QStringLiteral("info.json")));
    ZRLibraryServices services = fixture.services();
    QList<QUrl> offered;
    services.askToMigrateOldLibrary = [&offered](const QUrl &url) { offered.append(url); };
    auto library = std::make_shared<ZRDorvaneLibrary>(services);
    library->setFileURL(fixture.folderUrl());
    // Offering the migration also ends this read: it leaves as a cancellation, not as a normal
    // return.
    EXPECT_THROW(library->read(fixture.folderUrl(), QString()), ZqUserCancelledError);
    EXPECT_EQ(offered, QList<QUrl>{fixture.folderUrl()});
}

TEST(ZRDorvaneLibraryOpeningTest, MissingInfoFileIsAnError)
{
    LibraryFixture fixture;
    QFile::remove(QDir(fixture.folderPath()).filePath(QStringLiteral("info.json")));
    EXPECT_THROW(fixture.read(), std::exception);
    EXPECT_TRUE(fixture.engines.empty());
}

TEST(ZRDorvaneLibraryOpeningTest, LibraryWithoutFolderIsAnInvalidFormat)
{
    ZqLogRecorder log;
    auto library = std::make_shared<ZRDorvaneLibrary>();
    try {
        library->read(QUrl(), QString());
        FAIL() << "read succeeded";
    } catch (const DocumentReadError &error) {
        EXPECT_EQ(error.errorCase(), DocumentReadError::Case::invalidFormat);
        EXPECT_EQ(error.code(), 1);
    }
    EXPECT_EQ(log.messages(ZqLogLevel_error).size(), 1);
}

TEST(ZRDorvaneLibraryOpeningTest, DamagedDatabaseIsMovedAsideAndRebuilt)
{
    LibraryFixture fixture;
    const QByteArray damage("this is no SQLite database, only damage that must be kept for a look later");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fixture.databasePath()).absolutePath()));
    // SQLite finds a write-ahead log by the database's name. A damaged "-wal" file left in place
    // would lie beside the rebuilt database as if it belonged to it, so both files have to be
    // moved.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(fixture.databasePath() + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damage);
    }
    ZqLogRecorder log;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    // Two engines mean two attempts: the first one met the damaged file, and the second was
    // created with forceRebuild set.
    ASSERT_EQ(fixture.engines.size(), 2u);
    EXPECT_TRUE(fixture.engines[1]->forceRebuild);
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("Problem with existing database")).size(), 1);
    const QStringList aside = QDir(QFileInfo(fixture.databasePath()).absolutePath())
                                  .entryList(QStringList{QStringLiteral("library.damaged-*")}, QDir::Files);
    // One file for the database and one for its "-wal" companion. Both must still hold the
    // original bytes, which the loop below compares.
    ASSERT_EQ(aside.size(), 2) << aside.join(u' ').toStdString();
    for (const QString &name : aside) {
        QFile kept(QDir(QFileInfo(fixture.databasePath()).absolutePath()).filePath(name));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damage);
    }
    library->close();
}

TEST(ZRDorvaneLibraryOpeningTest, BundleWithoutModelIsPresentedAndClosesTheLibrary)
{
    LibraryFixture fixture;
    QTemporaryDir emptyBundle;
    // The bundle is replaced before reading. read() itself still succeeds, and the absent model is
    // noticed only later in the start-up, so the failure arrives through the error presenter and
    // not as an exception.
    fixture.bundle = emptyBundle.path();
    std::vector<ZqErrorPresentation> presented;
    zqSetErrorPresenter(
        [&presented](const ZqErrorPresentation &presentation) { presented.push_back(presentation); });
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::closed));
    // Reaching closed doesn't prove that the error has been presented yet, so this is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presented.empty(); }, 5000));
    // The presenter is global and its lambda refers to the local vector, so it is cleared before
    // that vector goes out of scope.
    zqSetErrorPresenter({});
    EXPECT_TRUE(presented[0].details.contains(QStringLiteral("DocumentReadError, Code: 3")))
        << presented[0].details.toStdString();
    EXPECT_EQ(currentLibrary(), nullptr);
}

} // namespace
