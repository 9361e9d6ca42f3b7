// SPDX-License-Identifier: AGPL-3.0-or-later
#include "EncryptedLibraryFixture.h"
#include "FakeStartupHost.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/ZqEncryptionInfoError.h"
#include "library/ZqPresentError.h"
#include "library/ZqStorage.h"
#include "library/ZqUnlockSession.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/store/SqliteStore.h"
#include "support/ZqLogRecorder.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Errors presented while the recorder lives.
class PresentedErrors
{
public:
    // The presenter holds a raw pointer to this object, so the recorder has to stay in place until
    // its destructor swaps in an empty presenter. Declare it before the step whose error is
    // expected, or the message is missed.
    PresentedErrors()
    {
        zqSetErrorPresenter(
            [this](const ZqErrorPresentation &presentation) { messages.append(presentation.message); });
    }

    ~PresentedErrors() { zqSetErrorPresenter({}); }

    QStringList messages;
};

// The document is only inserted into the context, not saved. Callers that need it in the store, or
// counted as a pending change, see to that themselves.
void insertDocument(ManagedObjectContext &moc, bool busy, bool deleted, bool archived)
{
    DocumentSchema document = DocumentSchema::zqCreateDocument(moc);
    document.setBusy(busy);
    document.setZqIsDeleted(deleted);
    document.setArchived(archived);
}

// A library started up to the point where it waits for its start-up sync.
std::shared_ptr<ZRDorvaneLibrary> readWaiting(LibraryFixture &fixture)
{
    // Set before read(), so that the hold is in place when the opening begins.
    fixture.holdStartup = true;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    // The engine list can still be empty here, and testing that first keeps back() from being
    // called on an empty container. An ASSERT macro would not compile in this function, because it
    // returns a value, so a timeout is recorded and the test goes on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !fixture.engines.empty()
                   && fixture.engines.back()->calls.contains(
                       QStringLiteral("triggerSyncImmediate Initial setup"));
        },
        5000));
    return library;
}

TEST(ZRDorvaneLibraryStartupTest, StartupRepairsBusyDocumentsCountsAndBecomesReady)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = readWaiting(fixture);
    ASSERT_TRUE(library->moc());
    ManagedObjectContext &moc = *library->moc();
    // Three of these four rows are busy, hence "Fixing 3" below. The second is deleted and the
    // third archived, so only the first and the fourth are left for count(), which gives 2.
    insertDocument(moc, true, false, false);
    insertDocument(moc, true, true, false); // deleted and still busy
    insertDocument(moc, true, false, true);
    insertDocument(moc, false, false, false);
    ASSERT_TRUE(zqSaveAndHandleError(moc));

    // While the library waits for its start-up sync, each guarded action is refused. The same list
    // is walked again after ready, where each must be allowed.
    for (const QString &action : ZRDorvaneLibrary::startupGuardedActions())
        EXPECT_FALSE(library->validateUserInterfaceItem(action)) << action.toStdString();
    EXPECT_TRUE(library->validateUserInterfaceItem(QStringLiteral("doShowLog:")));
    // A false second argument refuses even an action that the start-up does not guard.
    EXPECT_FALSE(library->validateUserInterfaceItem(QStringLiteral("doShowLog:"), false));

    // Created after the save and before the post, so it catches what the repair logs and not what
    // came earlier.
    ZqLogRecorder log;
    // Posted without naming an object, which the waiting library accepts as meant for it. The next
    // two tests cover posts that do name one.
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync);
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));

    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#startup Fixing ")),
              QStringList{QStringLiteral("#startup Fixing 3 documents stuck in busy state")});
    EXPECT_EQ(
        zqCount(moc, QStringLiteral("DocumentSchema"), Predicate::fromFormat(QStringLiteral("busy == TRUE"))),
        0);
    // The repair saves its own changes: clearing the busy flags leaves nothing pending in the
    // context.
    EXPECT_FALSE(moc.hasChanges());
    EXPECT_EQ(library->count(), 2); // neither deleted nor archived
    EXPECT_EQ(library->count(), zqCount(moc, QStringLiteral("DocumentSchema"), zqPredicateActive()));
    EXPECT_TRUE(fixture.imports.back()->calls.contains(QStringLiteral("resume")));
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, QStringLiteral("#startup Sources module not available")).size(),
        1);
    for (const QString &action : ZRDorvaneLibrary::startupGuardedActions())
        EXPECT_TRUE(library->validateUserInterfaceItem(action)) << action.toStdString();
    // Fixes the length of the list. The two loops over it would also pass on an empty list, so
    // this line is what gives them weight.
    EXPECT_EQ(ZRDorvaneLibrary::startupGuardedActions().size(), 13);
    library->close();
}

// The object named in the notification decides. A pointer that is neither the library nor its main
// context must leave the state alone.
TEST(ZRDorvaneLibraryStartupTest, NotificationOfAnotherLibraryIsIgnored)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = readWaiting(fixture);
    int other = 0;
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync, &other);
    // There is no condition to poll for something that must not happen, so the event loop simply
    // runs for 50 ms to give a wrong reaction time to show.
    QTest::qWait(50);
    EXPECT_EQ(library->libraryState(), LibraryState::initializing);
    // Naming the library itself must still work, which proves that the first post was passed over
    // and did not end the waiting.
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync, library.get());
    EXPECT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    library->close();
}

TEST(ZRDorvaneLibraryStartupTest, NotificationNamingTheMainContextIsTheLibrarys)
{
    // The sync pass names the context it saved into.
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = readWaiting(fixture);
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync, library->moc().get());
    EXPECT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    library->close();
}

TEST(ZRDorvaneLibraryStartupTest, SaveClearsTheChangeCountOnlyWhenItSucceeds)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    FakeStartupHost host;
    library->setStartupHost(&host);
    ManagedObjectContext &moc = *library->moc();
    insertDocument(moc, false, false, false);
    // Processes the insertion at once, so that it is counted before the edited flag is read on the
    // next line.
    moc.processPendingChanges();
    EXPECT_TRUE(library->isDocumentEdited());
    library->saveDocument(nullptr);
    EXPECT_FALSE(library->isDocumentEdited());
    EXPECT_EQ(host.calls.count(QStringLiteral("endEditing")), 1);

    insertDocument(moc, false, false, false);
    moc.processPendingChanges();
    moc.store().removeFromCoordinator(); // every later save fails
    // Installed only after the successful save, so a recorded message has to come from the failing
    // one.
    PresentedErrors presented;
    library->saveDocument(nullptr);
    EXPECT_TRUE(library->isDocumentEdited());
    // A failed save keeps the inserted document as an unsaved change, and the edited flag stays
    // with it.
    EXPECT_TRUE(moc.hasChanges());
    // Polled rather than checked at once, which allows for a message that is presented after
    // saveDocument() has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !presented.messages.isEmpty(); }, 2000));
    library->close();
}

// The worker reads the snapshots while the main thread reads the live settings and saves in
// between. Both run 10000 rounds and count only those where both values were there, so a single
// empty answer shows in the totals.
TEST(ZRDorvaneLibraryStartupTest, SettingsFromAWorkerAndTheMainThreadNeverDeadlock)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    ASSERT_TRUE(library->settingsShareSnapshot());
    ASSERT_TRUE(library->settingsLocalSnapshot());
    std::atomic<int> workerCalls{0};
    QThread *worker = QThread::create([&] {
        for (int i = 0; i < 10000; ++i) {
            if (library->settingsShareSnapshot() && library->settingsLocalSnapshot())
                ++workerCalls;
        }
    });
    worker->start();
    int mainCalls = 0;
    for (int i = 0; i < 10000; ++i) {
        if (library->settingsShare() && library->settingsLocal())
            ++mainCalls;
        // True for 0, 1000 and so on up to 9000, so there are ten saves and the last counter
        // written is 9000. That is the value the snapshot must show at the end.
        if (i % 1000 == 0) {
            library->settingsShare()->setSReferenceCounter(i);
            zqSaveAndHandleError(*library->moc());
        }
    }
    // Events are processed while waiting, so a worker call that needed the main thread could still
    // complete. A worker that never ends fails the test after 60 seconds instead of blocking in a
    // join.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 60000));
    delete worker;
    EXPECT_EQ(workerCalls.load(), 10000);
    EXPECT_EQ(mainCalls, 10000);
    // The copies follow the saves.
    EXPECT_EQ(library->settingsShareSnapshot()->value(QStringLiteral("sReferenceCounter")).toInt64(), 9000);
    library->close();
}

TEST(ZRDorvaneLibraryStartupTest, ReferenceNumberComesFromTheCounterAndAdvances)
{
    LibraryFixture fixture;
    // The evaluator below writes to this through a reference, so it is declared ahead of the
    // library that calls it.
    QVariantMap lastValues;
    ZRLibraryServices services = fixture.services();
    // A small evaluator that joins the template and the counter: "R" with counter 7 gives "R-7".
    // It has to be set before the library is constructed from these services.
    services.evaluateReferenceTemplate = [&](const QString &stored, const QVariantMap &values) {
        lastValues = values;
        return std::optional<QString>(stored + u'-' + values.value(QStringLiteral("counter")).toString());
    };
    auto library = std::make_shared<ZRDorvaneLibrary>(services);
    library->setFileURL(fixture.folderUrl());
    library->read(fixture.folderUrl(), QString());
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));

    EXPECT_EQ(library->nextReferenceNumber(), QString()); // no template yet
    // The setters on this object reach the library's own settings, as the next call to
    // nextReferenceNumber() shows.
    SettingsSchema settings = *library->settingsShare();
    settings.setSTemplateReference(QStringLiteral("R"));
    settings.setSReferenceCounter(7);
    EXPECT_EQ(library->nextReferenceNumber(), QStringLiteral("R-7"));
    // Asking again gives the same number: reading it does not move the counter, only
    // updateNextReferenceNumber() does.
    EXPECT_EQ(library->nextReferenceNumber(), QStringLiteral("R-7"));
    EXPECT_TRUE(lastValues.value(QStringLiteral("today")).toDateTime().isValid());

    // Another machine handed out the same number before the two synced.
    for (int i = 0; i < 2; ++i)
        DocumentSchema::zqCreateDocument(*library->moc()).setName(QStringLiteral("R-7"));
    ZqLogRecorder log;
    // The spy is connected before the update, since a signal emitted earlier would not be
    // recorded.
    QSignalSpy changed(library.get(), &ZRDorvaneLibrary::nextReferenceNumberChanged);
    // With "R-7" carried by documents, the counter goes from 7 to 8 and the change is announced
    // once.
    library->updateNextReferenceNumber();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(library->nextReferenceNumber(), QStringLiteral("R-8"));
    // The update has saved, and with it went the two documents inserted above.
    EXPECT_FALSE(library->moc()->hasChanges());
    // Two documents share the name, yet a single warning covers them.
    EXPECT_EQ(log.messages(ZqLogLevel_warning).filter(QStringLiteral("carry the reference R-7")).size(), 1);
    library->close();
}

// An encrypted library whose window is a fake.
struct EncryptedWithFakeHost {
    // The order of the members matters. The host comes before base, whose constructor takes the
    // callback that hands out its address, and it is destroyed after base. The two references
    // point into base and so must follow it.
    FakeStartupHost host;
    EncryptedLibrary base;
    LibraryFixture &fixture = base.fixture;
    std::shared_ptr<ZRDorvaneLibrary> &library = base.library;

    // The callback captures this, so the struct must not be moved or copied while the library is
    // in use.
    explicit EncryptedWithFakeHost(std::optional<qint64> iterations = std::nullopt)
        : base([this](ZRDorvaneLibrary &opened) { opened.setStartupHost(&host); }, iterations)
    {
    }

    // Waits up to five seconds for the library to hand an unlock session to the host. The result
    // is a plain pointer that does not keep the session alive, and it is null after a timeout, so
    // callers assert on it first.
    ZqUnlockSession *waitForForm()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.unlock != nullptr; }, 5000));
        return host.unlock.get();
    }
};

TEST(ZRDorvaneLibraryStartupTest, RightPasswordUnlocksOffTheMainThread)
{
    EncryptedWithFakeHost encrypted;
    ZqUnlockSession *session = encrypted.waitForForm();
    ASSERT_TRUE(session);
    // The main thread keeps serving its timers while the key is derived.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
    // The timer fires only when the main event loop runs. Had the derivation blocked the main
    // thread, ticks would still be 0 when checked.
    ticker.start(1);
    QSignalSpy finished(session, &ZqUnlockSession::attemptFinished);
    EXPECT_TRUE(session->attemptUnlock(QStringLiteral("secret")));
    EXPECT_TRUE(session->isUnlocking());
    EXPECT_FALSE(session->attemptUnlock(QStringLiteral("secret"))); // one attempt at a time
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(encrypted.library->pendingEncryption());
    EXPECT_TRUE(encrypted.library->storage()->encryptionKey());
    EXPECT_TRUE(LibraryFixture::waitForState(*encrypted.library, LibraryState::ready));
    EXPECT_TRUE(encrypted.host.calls.contains(QStringLiteral("finishLoading")));
}

TEST(ZRDorvaneLibraryStartupTest, WrongPasswordKeepsTheBlockAndAllowsAnotherTry)
{
    EncryptedWithFakeHost encrypted;
    ZqUnlockSession *session = encrypted.waitForForm();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->attemptUnlock(QString())); // nothing for an empty password
    QSignalSpy finished(session, &ZqUnlockSession::attemptFinished);
    ASSERT_TRUE(session->attemptUnlock(QStringLiteral("wrong")));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    // A wrong password leaves everything as it was: the encryption block is pending, the storage
    // has no key and no sync engine has been made.
    EXPECT_TRUE(encrypted.library->pendingEncryption());
    EXPECT_FALSE(encrypted.library->storage()->encryptionKey());
    EXPECT_TRUE(encrypted.fixture.engines.empty());
    EXPECT_TRUE(session->attemptUnlock(QStringLiteral("secret")));
    ASSERT_TRUE(finished.wait(20000));
    // The spy keeps the earlier signal, so the second attempt's result is at index 1.
    EXPECT_TRUE(finished.at(1).at(0).toBool());
}

TEST(ZRDorvaneLibraryStartupTest, CancelDuringAnAttemptNeverContinuesTheOpening)
{
    EncryptedWithFakeHost encrypted;
    ZqUnlockSession *session = encrypted.waitForForm();
    ASSERT_TRUE(session);
    QSignalSpy finished(session, &ZqUnlockSession::attemptFinished);
    // The right password is used on purpose: the false result below can then come only from the
    // cancel.
    ASSERT_TRUE(session->attemptUnlock(QStringLiteral("secret")));
    session->cancel();
    EXPECT_EQ(encrypted.library->libraryState(), LibraryState::closed);
    // The library is closed at once, but the running attempt still ends with its signal, now
    // reporting failure.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    QTest::qWait(50);
    EXPECT_TRUE(encrypted.fixture.engines.empty()); // finishRead never ran
}

TEST(ZRDorvaneLibraryStartupTest, CancelClosesTheLibrary)
{
    EncryptedWithFakeHost encrypted;
    ZqUnlockSession *session = encrypted.waitForForm();
    ASSERT_TRUE(session);
    ZqLogRecorder log;
    session->cancel();
    EXPECT_EQ(encrypted.library->libraryState(), LibraryState::closed);
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Library unlock cancelled by user")).size(), 1);
}

TEST(ZRDorvaneLibraryStartupTest, IterationCountsOutsideTheUnlockBoundsAreRefused)
{
    for (const qint64 iterations : {qint64(1), qint64(9999)}) {
        SCOPED_TRACE(iterations);
        // Declared before the library, so that an error presented during the opening is caught.
        PresentedErrors presented;
        EncryptedWithFakeHost encrypted(iterations);
        ASSERT_TRUE(LibraryFixture::waitForState(*encrypted.library, LibraryState::closed));
        // The count is refused before a password is asked for, so the host never receives a
        // session.
        EXPECT_FALSE(encrypted.host.unlock);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !presented.messages.isEmpty(); }, 2000));
    }
    // Checks the edges directly: 10000 and 10000000 are both still accepted, 10000001 is not, and
    // a block without a count passes.
    SyncEncryptionInfo block;
    for (const auto &[count, accepted] : {std::pair<std::optional<qint64>, bool>{std::nullopt, true},
                                          {10000, true},
                                          {10000000, true},
                                          {10000001, false}}) {
        block.kdfIterations = count;
        EXPECT_EQ(zqIsAcceptableUnlockIterations(block), accepted);
    }
}

TEST(ZRDorvaneLibraryStartupTest, WithoutAWindowTheUnlockPresentsTheErrorAndCloses)
{
    LibraryFixture fixture;
    writeEncryptedInfo(fixture);
    PresentedErrors presented;
    // No startup host is set here, so there is nobody to hand the unlock session to.
    auto library = std::make_shared<ZRDorvaneLibrary>(fixture.services());
    library->setFileURL(fixture.folderUrl());
    library->read(fixture.folderUrl(), QString());
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::closed));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !presented.messages.isEmpty(); }, 2000));
}

TEST(ZRDorvaneLibraryStartupTest, DisplayNameIsTheFolderNameWithoutItsExtension)
{
    ZRDorvaneLibrary library;
    // Without a file URL a fixed name is shown.
    EXPECT_EQ(library.displayName(), QStringLiteral("Dorvane Kestrum"));
    // The second path ends in a slash, so its last component is empty when split naively. Both
    // spellings must give the same name.
    for (const char *path :
         {"/home/u/Household 2026.dorvane-kestrum", "/home/u/Household 2026.dorvane-kestrum/"}) {
        library.setFileURL(QUrl::fromLocalFile(QString::fromLatin1(path)));
        EXPECT_EQ(library.displayName(), QStringLiteral("Household 2026")) << path;
    }
}

} // namespace
