// SPDX-License-Identifier: AGPL-3.0-or-later
#include "LibraryFixture.h"
#include "ZqSyncPresenterProbe.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "library/UserLogStore.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqPresentError.h"
#include "library/ZqSyncPresenter.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ZqCoreDataError.h"
#include "model/ZqCoreDataManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

// Checks what close() guarantees: pending changes are saved while change capture is still
// attached, running imports and database operations get a bounded time to end, and later writes
// are refused. While it waits, close() keeps serving the main thread's event loop, and many tests
// depend on that by queueing work or starting a worker that needs the main thread. State signals
// and a requested reopening are delivered after close() has returned. The tests drive this through
// the recording engine and import of LibraryFixture.
TEST(ZRDorvaneLibraryClosingTest, ChangePendingAtCloseReachesChangeCaptureAndLaterSavesAreRefused)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    RecordingSyncEngine &sync = *fixture.engines[0];
    // A reference of its own keeps the context usable after the library has let go of it.
    std::shared_ptr<ManagedObjectContext> moc = library->moc();
    // Opening may have saved something already, so the test compares with this value and not with
    // zero.
    const int before = sync.capturedChanges;
    DocumentSchema::zqCreateDocument(*moc).setVia(QStringLiteral("menu")); // not saved yet

    library->close();
    // The engine counts the objects of each save while it is attached. A higher number means that
    // close() saved the new document before it detached the engine.
    EXPECT_GT(sync.capturedChanges, before);
    // Nothing is asked of the engine once its observers are removed.
    EXPECT_EQ(sync.calls.last(), QStringLiteral("removeObservers"));
    EXPECT_EQ(library->libraryState(), LibraryState::closed);
    EXPECT_EQ(library->moc(), nullptr);
    EXPECT_EQ(currentLibrary(), nullptr);
    EXPECT_THROW(library->saveDocument(), ZqCoreDataError);
    // Whoever still holds the context cannot write through it either.
    DocumentSchema::zqCreateDocument(*moc);
    // The object can still be created in memory, but the save reports failure.
    EXPECT_FALSE(moc->save());
}

TEST(ZRDorvaneLibraryClosingTest, StateNotificationsArriveClosingThenClosedAfterCloseReturned)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    // Delivers the state changes left over from opening, so that the spy starts with those of the
    // close.
    QCoreApplication::processEvents();
    QSignalSpy changed(library.get(), &ZRDorvaneLibrary::libraryStateChanged);
    ZqLogRecorder log;
    library->close();
    // Taken before the event loop runs again, to tell what arrived inside close() from what came
    // later.
    const int seenDuringClose = static_cast<int>(changed.size());
    // The two changes may arrive in separate turns of the event loop, so each wait is followed by
    // a new look at the size.
    while (changed.size() < 2)
        ASSERT_TRUE(changed.wait(2000));
    EXPECT_LT(seenDuringClose, 2); // closed comes only after close() has returned
    EXPECT_EQ(changed.at(0).at(0).toInt(), static_cast<int>(LibraryState::closing));
    EXPECT_EQ(changed.at(1).at(0).toInt(), static_cast<int>(LibraryState::closed));
    EXPECT_EQ(
        log.messages(ZqLogLevel_info, QStringLiteral("#lib ")).filter(QStringLiteral("did close")).size(),
        1);
}

TEST(ZRDorvaneLibraryClosingTest, ImportThatHopsToTheMainThreadEndsWithinTheBound)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    RecordingImport &import = *fixture.imports[0];
    import.operations = 1;
    std::atomic<bool> hopped = false;
    // The operation's last step needs the main thread (as an import's completion does): a close that
    // blocked the main thread would never see it end.
    QThread *worker = nullptr;
    import.onCancel = [&] {
        // Started from the cancellation, so the worker asks for the main thread while close() is
        // already waiting for the import.
        worker = QThread::create([&] {
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    // Runs on the main thread; the worker stays blocked until it is done.
                    hopped = true;
    import.operations = 0;
}

                 ,
                Qt::BlockingQueuedConnection);
                 } // namespace
);
worker->start();
}
;
library->close();
EXPECT_TRUE(hopped);
// The first recorded call belongs to the opening and is skipped. The library is detached after the
// cancellation, not before it.
EXPECT_EQ(import.calls.mid(1, 2), // after the start-up's resume
          (QStringList{QStringLiteral("cancelAllOperations"), QStringLiteral("detachLibrary")}));
// The thread object may be deleted only after its thread has ended.
worker->wait();
delete worker;
}

TEST(ZRDorvaneLibraryClosingTest, LastReferenceDroppedDuringTheCloseKeepsTheLibraryUntilTheCloseEnds)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    // Watches the library without prolonging its life.
    const std::weak_ptr<ZRDorvaneLibrary> watched = library;
    // The shared pointer is emptied while close() runs, so the call has to go through a plain
    // pointer.
    ZRDorvaneLibrary *closing = library.get();
    // Queued work the close serves lets go of the library, as a later launch's open does.
    QMetaObject::invokeMethod(
        qApp,
        [&library] { library.reset(); },
        Qt::QueuedConnection);
    closing->close();
    // Shows that the queued reset really ran inside close(), which therefore went on without any
    // reference held by the test.
    EXPECT_EQ(library, nullptr);
    // The reference that carried the library through the close is gone as well once close()
    // returns.
    EXPECT_TRUE(watched.expired());
}

TEST(ZRDorvaneLibraryClosingTest, WindowActivationWhileTheLibraryClosesAsksNoSyncPass)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    const RecordingSyncEngine &engine = *fixture.engines[0];
    RecordingImport &import = *fixture.imports[0];
    import.operations = 1;
    // Stays at -1 if the queued step does not run, so the 0 expected below also proves that it
    // ran.
    qint64 countAfterClose = -1;
    // While the close waits for the import, the sync engine is still attached: a dialog of the next
    // opening becoming active must not reach it.
    import.onCancel = [&] {
        // Queued, so it runs while close() waits for the import and not within the cancel call.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                library->triggerSyncWindowActive();
    library->triggerSyncWindowActive();
    // Read after two activations in a row; neither may have been counted.
    countAfterClose = library->windowActiveCount();
    import.operations = 0;
}

             ,
            Qt::QueuedConnection);
             }
             ;
             library->close();
             // The engine records the reason of each requested pass, so a pass caused by a window
             // would leave its text here.
             EXPECT_TRUE(engine.calls.filter(QStringLiteral("Window active")).isEmpty());
             EXPECT_EQ(countAfterClose, 0);
             // The rule still holds once the close is complete.
             library->triggerSyncWindowActive();
             EXPECT_EQ(library->windowActiveCount(), 0);
             }

             TEST(ZRDorvaneLibraryClosingTest, ImportThatNeverEndsIsLeftAfterTheBoundAndLogged)
             {
                 LibraryFixture fixture;
                 std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
                 fixture.imports[0]->operations = 1; // ignores cancellation
                 ZqLogRecorder log;
                 library->close();
                 // The import still reports one operation, so close() gave up waiting and finished
                 // regardless.
                 EXPECT_EQ(library->libraryState(), LibraryState::closed);
                 EXPECT_EQ(log.messages(ZqLogLevel_warning)
                               .filter(QStringLiteral("import queue still busy"))
                               .size(),
                           1);
             }

             TEST(ZRDorvaneLibraryClosingTest, RunningDatabaseOperationKeepsTheStoreUntilItEnds)
             {
                 LibraryFixture fixture;
                 std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
                 // Used again after the close; the test holds on to the library for that long.
                 ZqCoreDataManager *core = library->core();
                 // The flags are shared between the worker and the main thread, hence atomic.
                 std::atomic<bool> release = false;
                 std::atomic<bool> entered = false;
                 std::atomic<bool> wroteAfterClose = false;
                 QThread *worker = QThread::create([&] {
                     core->performDirectAndWait([&](ManagedObjectContext &context) {
                         entered = true;
                         while (!release)
                             QThread::msleep(5);
                         DocumentSchema::zqCreateDocument(context); // the store is still there for it
                         wroteAfterClose = true;
                     });
                 });
                 worker->start();
                 // The operation must have begun before the close; one that came later would be
                 // refused, as the last check shows.
                 ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 5000));
                 // The timer needs the main thread's event loop. If close() did not serve it, the
                 // worker would not be released in time.
                 QTimer::singleShot(50, qApp, [&] {
                     release = true;
                 }); // ends while the close waits, served by it
                 library->close();
                 // The operation ended properly: its document was created while close() waited.
                 EXPECT_TRUE(wroteAfterClose);
                 worker->wait();
                 delete worker;
                 // The manager itself still exists, but it takes no new operation after the close.
                 EXPECT_THROW(core->performDirectAndWait([](ManagedObjectContext &) {}), ZqCoreDataError);
             }

             TEST(ZRDorvaneLibraryClosingTest, OperationOutlastingTheBoundKeepsTheStoreUntilItEnds)
             {
                 LibraryFixture fixture;
                 std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
                 ZqCoreDataManager *core = library->core();
                 // Held so that the state of the store can be looked at after the close.
                 std::shared_ptr<ManagedObjectContext> moc = library->moc();
                 std::atomic<bool> release = false;
                 std::atomic<bool> entered = false;
                 std::atomic<bool> fetched = false;
                 QThread *worker = QThread::create([&] {
                     core->performDirectAndWait([&](ManagedObjectContext &context) {
                         entered = true;
                         while (!release)
                             QThread::msleep(5);
                         zqCount(context,
                                 QStringLiteral("DocumentSchema"),
                                 std::nullopt); // the store still serves
                         fetched = true;
                     });
                 });
                 worker->start();
                 ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 5000));
                 ZqLogRecorder log;
                 // Nothing releases the worker during this call, so the whole waiting time passes
                 // and one warning is logged.
                 library->close();
                 EXPECT_EQ(log.messages(ZqLogLevel_warning)
                               .filter(QStringLiteral("database operations still running"))
                               .size(),
                           1);
                 // The library is closed, but its store stays because the worker is still inside
                 // its operation.
                 EXPECT_FALSE(moc->store().isRemoved());
                 release = true;
                 // The operation's context reaches the main one: the main thread keeps serving until it is
                 // done.
                 ASSERT_TRUE(QTest::qWaitFor([&] { return fetched.load(); }, 5000));
                 // The removal was put off, not dropped: it follows the end of the operation
                 // without another call to close().
                 ASSERT_TRUE(QTest::qWaitFor([&] { return moc->store().isRemoved(); }, 5000));
                 worker->wait();
                 delete worker;
             }

             TEST(ZRDorvaneLibraryClosingTest, UserLogHandlerIsGoneAfterClose)
             {
                 LibraryFixture fixture;
                 std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
                 const size_t open = ZqLogHub::shared().handlers()->size();
                 library->close();
                 // Compared with the number before, because the hub is shared and may hold
                 // handlers of others; exactly one has to go.
                 EXPECT_EQ(ZqLogHub::shared().handlers()->size(), open - 1);
                 // The user log can still be read after the close, it just receives nothing new.
                 const qsizetype entries = library->userLog()->entries().size();
                 zqLogUser(QStringLiteral("a line after the close"));
                 // Lines reach the store through the event loop, so a handler left behind would
                 // show here.
                 QCoreApplication::processEvents();
                 EXPECT_EQ(library->userLog()->entries().size(), entries);
             }

             TEST(ZRDorvaneLibraryClosingTest, ClosingOneLibraryKeepsAnotherThatOpenedMeanwhile)
             {
                 LibraryFixture first;
                 LibraryFixture second;
                 std::shared_ptr<ZRDorvaneLibrary> a = first.openReady();
                 std::shared_ptr<ZRDorvaneLibrary> b = second.openReady();
                 // The library opened last is the current one.
                 EXPECT_EQ(currentLibrary(), b);
                 a->close();
                 // A closing library withdraws its own registration and must leave that of another
                 // in place.
                 EXPECT_EQ(currentLibrary(), b);
                 b->close();
                 EXPECT_EQ(currentLibrary(), nullptr);
             }

             TEST(ZRDorvaneLibraryClosingTest, WindowStaysOpenWhileImportsRun)
             {
                 LibraryFixture fixture;
                 // The services are changed before the library is constructed, so this test opens
                 // the library step by step instead of calling openReady().
                 ZRLibraryServices services = fixture.services();
                 QStringList alerts;
                 services.showErrorAlert = [&alerts](const QString &message) { alerts.append(message); };
                 auto library = std::make_shared<ZRDorvaneLibrary>(services);
                 EXPECT_TRUE(library->windowShouldClose()); // no import module
                 // The location is set before read(), and read() returns before the library is
                 // ready, hence the wait.
                 library->setFileURL(fixture.folderUrl());
                 library->read(fixture.folderUrl(), QString());
                 ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
                 EXPECT_TRUE(library->windowShouldClose());
                 fixture.imports[0]->operations = 1;
                 // The refusal is returned at once; the alert may follow later from the event
                 // loop.
                 EXPECT_FALSE(library->windowShouldClose());
                 ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
                 EXPECT_EQ(alerts, QStringList{zqLocalized(QStringLiteral("l.closeButImport"))});
                 // Lets the close below finish without waiting for the import.
                 fixture.imports[0]->operations = 0;
                 library->close();
             }

             TEST(ZRDorvaneLibraryClosingTest, FullResyncReopensTheFolderAfterClosing)
             {
                 LibraryFixture fixture;
                 ZRLibraryServices services = fixture.services();
                 QList<std::pair<QUrl, bool>> reopened;
                 // Records the request instead of opening anything, so the test can check the
                 // address and the flag.
                 services.openLibrary = [&reopened](const QUrl &url, bool force) {
                     reopened.append({url, force});
                 };
                 auto library = std::make_shared<ZRDorvaneLibrary>(services);
                 library->setFileURL(fixture.folderUrl());
                 library->read(fixture.folderUrl(), QString());
                 ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
                 library->setReopenLibraryAt(fixture.folderUrl());
                 library->close();
                 // The request is used up by the close, so it cannot reopen the folder twice.
                 EXPECT_FALSE(library->reopenLibraryAt());
                 EXPECT_TRUE(reopened.isEmpty()); // later, not from inside close()
                 ASSERT_TRUE(QTest::qWaitFor([&] { return !reopened.isEmpty(); }, 5000));
                 EXPECT_EQ(reopened[0].first, fixture.folderUrl());
                 // The reopening is a forced one, which is what sets a full resync apart from a
                 // plain reopen.
                 EXPECT_TRUE(reopened[0].second);
             }

             TEST(ZRDorvaneLibraryClosingTest, DeletedLibraryFolderClosesTheLibrary)
             {
                 LibraryFixture fixture;
                 std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
                 std::vector<ZqErrorPresentation> presented;
                 // The presenter writes into the local list and stays installed until it is
                 // replaced, so it is reset before the list goes away.
                 zqSetErrorPresenter([&presented](const ZqErrorPresentation &presentation) {
                     presented.push_back(presentation);
                 });
                 // The watcher thread may announce its start before the wait below begins: brought to this
                 // thread, the announcement waits in the event loop for the spy instead of passing unseen.
                 ZqSyncPresenterProbe probe(library->presenter());
                 QSignalSpy started(&probe, &ZqSyncPresenterProbe::started);
                 library->presenter()->startPresenting(); // the sync manager starts it in the application
                 // The folder may be deleted only once the watcher runs; an earlier deletion could
                 // pass unnoticed.
                 ASSERT_TRUE(started.wait(5000));
                 ASSERT_TRUE(QDir(fixture.folderPath()).removeRecursively());
                 // The test does not call close(): the watcher's report has to bring the library
                 // to the closed state.
                 ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::closed));
                 ASSERT_TRUE(QTest::qWaitFor([&] { return !presented.empty(); }, 5000));
                 zqSetErrorPresenter({});
                 EXPECT_TRUE(presented[0].details.contains(QStringLiteral("ZqStorageError")));
                 // A close normally saves, and that must not bring the deleted folder back.
                 EXPECT_FALSE(QFileInfo::exists(fixture.folderPath())); // nothing written back
             }

             } // namespace
