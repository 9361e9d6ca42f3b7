// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImport.h"

#include "RecordingImportOperation.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"
#include "import/ZRImportSession.h"
#include "library/ZRDorvaneLibrary.h"
#include "support/RunEventLoopFor.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <utility>
#include <vector>

namespace
{

// The module over an undo manager of the test's, as the main context would give it.
class UndoableImport : public ZRImport
{
public:
    // The maker may be left empty, as tests that put operations straight into the queue never ask
    // for one.
    UndoableImport(const std::shared_ptr<ZRLibraryRecords> &library, ZRImportOperationMaker maker = {})
        : ZRImport(library, std::move(maker))
    {
    }

    // Follows the library: once detachLibrary has run there is no undo manager either, so callers
    // must expect null.
    ZRUndoManager *importUndoManager() const override { return library() ? &undo : nullptr; }

    // Mutable because the const accessor above hands out a pointer through which the manager can
    // be changed.
    mutable ZRUndoManager undo;
};

// Records every progress notification as a pair of max and value, in order of arrival, so that
// tests can compare the whole sequence and not just the final state.
class ZRImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        token = ZqNotificationCenter::defaultCenter().addObserver(
            zq_shouldUpdateProgressUI,
            nullptr,
            nullptr,
            [this](const ZqNotification &notification) {
                progress.emplace_back(notification.userInfo.value(QStringLiteral("max")).toInt(),
                                      notification.userInfo.value(QStringLiteral("value")).toInt());
            });
    }

    // The notification centre is shared by the process and the observer holds this fixture's
    // address, so it has to be removed before the fixture goes.
    void TearDown() override { ZqNotificationCenter::defaultCenter().removeObserver(token); }

    // Waiting runs the event loop, without which count changes handed over from the queue's
    // threads would not arrive. False means that the time ran out first.
    bool waitForProgress(std::size_t count)
    {
        return QTest::qWaitFor([&] { return progress.size() >= count; });
    }

    std::shared_ptr<ZRDorvaneLibrary> library = std::make_shared<ZRDorvaneLibrary>();
    std::vector<std::pair<int, int>> progress;
    ZqNotificationCenter::ObserverToken token = 0;
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(ZRImportTest, SuspendedRunPostsProgressAndUndoesInOneImportStep)
{
    UndoableImport module(library);
    int changes = 0;
    for (int i = 0; i < 3; ++i) {
        // The module has not been resumed, so these operations pile up and each one only raises
        // the count.
        module.importQueue().addOperation(std::make_shared<RecordingImportOperation>([&] {
            ++changes;
            // As the main context records a change: one explicit group.
            module.undo.beginUndoGrouping();
            // Three such groups are recorded, one for each operation; the group the module holds
            // open around them is what makes them a single undo step.
            module.undo.registerUndo([&] { --changes; });
            module.undo.endUndoGrouping();
        }));
    }
    ASSERT_TRUE(waitForProgress(3));
    // The value is the max less the operations left. While work is only being added the two rise
    // together, so the value stays 0.
    EXPECT_EQ(progress, (Pairs{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(changes, 0) << "a suspended queue runs nothing";
    // The group is already open before anything has run, so the first change falls inside it too.
    EXPECT_TRUE(module.undo.groupActive());

    module.resume();
    ASSERT_TRUE(waitForProgress(6));
    // As the count falls from 3 to 2 and 1, the value becomes 3 - 2 = 1 and 3 - 1 = 2. The last
    // step is posted as {0, 0} and not as {3, 3}, which is the signal that the run is over.
    EXPECT_EQ(progress, (Pairs{{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {0, 0}}));
    EXPECT_EQ(module.importQueue().maxConcurrentOperationCount(), ZRImport::concurrentOperationCount());
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(module.undo.groupActive());

    EXPECT_EQ(module.undo.undoActionName(), QStringLiteral("Import"));
    module.undo.undo();
    EXPECT_EQ(changes, 0) << "one undo takes back the whole run";
    EXPECT_FALSE(module.undo.canUndo());
    EXPECT_TRUE(module.undo.canRedo());
}

TEST_F(ZRImportTest, CountAboveMaxRaisesItAndZeroWithoutGroupOnlyResets)
{
    UndoableImport module(library);
    // The first count sets the max to 5. Then 3 left gives 5 - 3 = 2, 2 left gives 3, and going
    // back up to 3 gives 2 again, since a rise below the max does not change it. 7 exceeds the max
    // and restarts at {7, 0}. Each zero posts {0, 0}, even when repeated.
    module.updateOperationCount(5);
    module.updateOperationCount(3);
    module.updateOperationCount(2);
    module.updateOperationCount(3);
    module.updateOperationCount(7);
    module.updateOperationCount(0);
    module.updateOperationCount(0);
    EXPECT_EQ(progress, (Pairs{{5, 0}, {5, 2}, {5, 3}, {5, 2}, {7, 0}, {0, 0}, {0, 0}}));
    EXPECT_FALSE(module.undo.groupActive());
}

TEST_F(ZRImportTest, ResumeClearsTheUndoStack)
{
    UndoableImport module(library);
    module.undo.registerUndo([] {});
    // The action was registered outside an explicit group, so the event loop gets a turn before
    // the stack is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(module.undo.canUndo());
    module.resume();
    EXPECT_FALSE(module.importQueue().isSuspended());
    EXPECT_FALSE(module.undo.canUndo());
}

TEST_F(ZRImportTest, StopAllCompletesOnceAfterTheRunningOperationEnds)
{
    UndoableImport module(library);
    module.resume();
    // The flag makes an operation hold after it has started until open is called, which gives the
    // test a fixed moment to stop in.
    auto running = std::make_shared<RecordingImportOperation>(std::function<void()>{}, true);
    auto queued = std::make_shared<RecordingImportOperation>(std::function<void()>{}, true);
    // One at a time, so that the second operation is still waiting when everything is stopped.
    // This comes after resume, since a resumed module is expected to run with its own limit.
    module.importQueue().setMaxConcurrentOperationCount(1);
    module.importQueue().addOperation(running);
    module.importQueue().addOperation(queued);
    ASSERT_TRUE(QTest::qWaitFor([&] { return running->hasStarted(); }));

    // Atomic, because the completion runs on another thread while this one reads the values.
    std::atomic<int> completions = 0;
    std::atomic<bool> onMainThread = true;
    QThread *mainThread = QThread::currentThread();
    EXPECT_TRUE(module.stopAll([&] {
        onMainThread = QThread::currentThread() == mainThread;
        ++completions;
    }));
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(queued->isCancelled());
    EXPECT_EQ(completions, 0) << "the running operation has not ended";

    running->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }));
    // The completion and the progress reset reach the test by separate ways, so both are awaited.
    // Counting completions only afterwards also leaves time for a second call to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.size() > 0 && progress.back() == std::pair{0, 0}; }));
    EXPECT_EQ(completions, 1);
    // The completion is called off the main thread, so one that touches main-thread state has to
    // hop there itself.
    EXPECT_FALSE(onMainThread);
    EXPECT_FALSE(queued->hasStarted());
    EXPECT_FALSE(module.importQueue().isSuspended()) << "stopping does not suspend the queue";
}

TEST_F(ZRImportTest, StopAllWithoutCompletionCancelsAtOnce)
{
    UndoableImport module(library);
    auto queued = std::make_shared<RecordingImportOperation>(std::function<void()>{});
    module.importQueue().addOperation(queued);
    // The queue has not been resumed and nothing is running, so the cancelled state can be checked
    // as soon as the call returns.
    EXPECT_TRUE(module.stopAll());
    EXPECT_TRUE(queued->isCancelled());
}

TEST_F(ZRImportTest, CancellingThenWaitingEndsAnImportBlockedInAMainThreadHop)
{
    UndoableImport module(library);
    module.resume();
    bool hopped = false;
    auto operation = std::make_shared<RecordingImportOperation>([&] { hopped = true; }, true);
    module.importQueue().addOperation(operation);
    // The operation must be inside its body before it is cancelled; one still waiting in the queue
    // would never reach the hop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return operation->hasStarted(); }));
    // The operation's next step needs the main thread, which waits for the queue meanwhile.
    operation->open();
    module.cancelAllOperations();
    module.detachLibrary();
    // This blocks the main thread while the operation needs that same thread. The wait has to
    // serve the hop, or each side would wait for the other for ever. The hopped flag shows that
    // the step ran although the operation was already cancelled.
    module.importQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(hopped);
    EXPECT_EQ(module.operationCount(), 0);
}

TEST_F(ZRImportTest, CountChangesAfterDetachingAreDropped)
{
    UndoableImport module(library);
    module.detachLibrary();
    module.importQueue().addOperation(std::make_shared<RecordingImportOperation>(std::function<void()>{}));
    // Nothing is expected to happen, so there is no condition to wait for; a short run of the
    // event loop gives a stray notification the chance to appear.
    runEventLoopFor(50);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(module.importUndoManager(), nullptr);
}

TEST_F(ZRImportTest, ModuleLetGoWhileACountChangeIsOnItsWayIsReleasedOnTheMainThread)
{
    // What the module holds (here its maker) tells on which thread it was let go.
    std::atomic<bool> released = false;
    std::atomic<bool> releasedOnMainThread = false;
    ZRImportOperationMaker maker;
    // The deleter runs when the last copy of this function goes, and so tells which thread let go
    // of the module's contents.
    maker.forUrl = [witness = std::shared_ptr<int>(new int, [&](const int *held) {
                        // Stored before the released flag, because the test reads it as soon as
                        // that flag is set.
                        releasedOnMainThread = zqIsMainThread();
                        released = true;
                        delete held;
                    })](const QUrl &, const std::shared_ptr<ZRImportSession> &) {
        return std::shared_ptr<ZqOperation>();
    };

    // The change of the finished operation is held on the queue's thread as it is handed to the main thread.
    std::binary_semaphore handing(0);
    std::binary_semaphore letGo(0);
    std::atomic<bool> armed = true;
    ZqOperationQueue &mainQueue = ZqOperationQueue::mainQueue();
    // Watches the main queue, whose count changes on the thread that hands work to it. That is the
    // moment the queue's thread is stopped in.
    const ZqOperationQueue::CountObserverToken hold = mainQueue.addOperationCountObserver([&](int) {
        // The main thread has to pass, since blocking it would hang the test. The exchange lets
        // only the first hand-over from another thread be held, and being tested second it is not
        // used up by the main thread.
        if (zqIsMainThread() || !armed.exchange(false))
            return;
        handing.release();
        letGo.acquire();
    });
    // The maker is moved so that the test keeps no copy of the witness, which would put off its
    // deletion.
    auto module = std::make_unique<UndoableImport>(library, std::move(maker));
    module->resume();
    module->importQueue().addOperation([] {});
    // From here on the queue's thread stands in the middle of the hand-over, so what follows
    // surely overlaps with it.
    handing.acquire();
    // The library closes meanwhile: the module and the library go, the change still on its way.
    module.reset();
    library.reset();
    // Released only after the module and the library were let go; the other way round, the change
    // could arrive first and the overlap would be lost.
    letGo.release();
    // The observer refers to local semaphores, so it must not outlive this test.
    mainQueue.removeOperationCountObserver(hold);
    ASSERT_TRUE(QTest::qWaitFor([&] { return released.load(); }));
    runEventLoopFor(50);
    EXPECT_TRUE(releasedOnMainThread) << "the queue's thread held the module last";
    EXPECT_TRUE(progress.empty()) << "a module that has gone shows no progress";
}

TEST_F(ZRImportTest, ImportsQueueOneOperationPerItemWithAManualSession)
{
    std::vector<std::pair<QUrl, std::shared_ptr<ZRImportSession>>> made;
    QList<QByteArray> data;
    ZRImportOperationMaker maker;
    maker.forUrl = [&](const QUrl &url, const std::shared_ptr<ZRImportSession> &session) {
        made.emplace_back(url, session);
        return std::make_shared<RecordingImportOperation>(std::function<void()>{});
    };
    maker.forData =
        [&](const QByteArray &bytes, const QString &type, const std::shared_ptr<ZRImportSession> &) {
            // Bytes and type are joined, so that one comparison shows that both arrived.
            data.append(bytes + type.toUtf8());
            return std::make_shared<RecordingImportOperation>(std::function<void()>{});
        };
    UndoableImport module(library, maker);
    // The calls go through the base interface, so the test covers what a caller holding only that
    // type can reach.
    ZqLibraryImport &asLibrarySees = module;
    asLibrarySees.addImport(
        {QUrl::fromLocalFile(QStringLiteral("/a.pdf")), QUrl::fromLocalFile(QStringLiteral("/b"))});
    asLibrarySees.addImportWithData("png", QStringLiteral("public.png"));

    ASSERT_EQ(made.size(), 2U);
    // Compares the pointers, so it is the same session object and not just an equal one.
    EXPECT_EQ(made[0].second, made[1].second) << "one batch, one session";
    EXPECT_TRUE(made[0].second->isManualMode);
    EXPECT_EQ(data, QList<QByteArray>{"pngpublic.png"});
    // Two URLs and one piece of data make three operations; nothing has run yet.
    EXPECT_EQ(asLibrarySees.operationCount(), 3);
    asLibrarySees.cancelAllOperations();
    asLibrarySees.resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return asLibrarySees.operationCount() == 0; }));
}

TEST_F(ZRImportTest, SharedItemsCarryTheirSourceAndTitleOrFallBackToTheFileImport)
{
    struct Made {
        QString kind;
        QUrl url;
        std::optional<QString> source;
        std::optional<QString> title;
    };

    std::vector<Made> made;
    ZRImportOperationMaker maker;
    maker.forUrl = [&](const QUrl &url, const std::shared_ptr<ZRImportSession> &) {
        made.push_back({QStringLiteral("url"), url, {}, {}});
        return std::make_shared<RecordingImportOperation>(std::function<void()>{});
    };
    const QUrl item = QUrl::fromLocalFile(QStringLiteral("/shared.dorvane-package/Files/r.pdf"));
    const auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
    {
        // The module takes its own copy of the maker, so the function added further down does not
        // reach this one. Without it the item goes through forUrl, and its source and title are
        // not passed on.
        UndoableImport plain(library, maker); // without the shared-item maker
        plain.addImport(item, session, QStringLiteral("https://shop.example/r"), QStringLiteral("Receipt"));
        EXPECT_EQ(plain.operationCount(), 1);
        plain.cancelAllOperations();
    }
    maker.forSharedItem = [&](const QUrl &url,
                              const std::shared_ptr<ZRImportSession> &given,
                              const std::optional<QString> &source,
                              const std::optional<QString> &title) {
        EXPECT_EQ(given, session);
        made.push_back({QStringLiteral("shared"), url, source, title});
        return std::make_shared<RecordingImportOperation>(std::function<void()>{});
    };
    UndoableImport module(library, maker);
    module.addImport(item, session, QStringLiteral("https://shop.example/r"), QStringLiteral("Receipt"));
    module.detachLibrary();
    module.addImport(item, session, std::nullopt, std::nullopt); // the library is gone: refused

    // One item from each module. The third call came after detaching and made nothing, so the
    // count of the second module also stays at 1.
    ASSERT_EQ(made.size(), 2U);
    EXPECT_EQ(made[0].kind, QStringLiteral("url"));
    EXPECT_EQ(made[1].kind, QStringLiteral("shared"));
    EXPECT_EQ(made[1].url, item);
    EXPECT_EQ(made[1].source, QStringLiteral("https://shop.example/r"));
    EXPECT_EQ(made[1].title, QStringLiteral("Receipt"));
    EXPECT_EQ(module.operationCount(), 1);
    module.cancelAllOperations();
}

} // namespace
