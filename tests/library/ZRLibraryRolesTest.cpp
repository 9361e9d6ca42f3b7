// SPDX-License-Identifier: AGPL-3.0-or-later
#include "LibraryFixture.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqOpenLibrary.h"
#include "library/MainContextSaves.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryWorkers.h"
#include "model/CoreDataContext.h"
#include "platform/store/ContextQueue.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

const QString documentEntity = QStringLiteral("DocumentSchema");

// Makes a worker context on a thread of its own, inserts a document there and saves it through to the
// store; answers whether a context was handed out and what the save answered.
struct WorkerRun {
    bool gotContext = false;
    bool saved = false;
    QString failure;
    bool keptForNextSave = false; // after a failed save
};

WorkerRun insertOnWorker(const std::weak_ptr<ZRLibraryWorkers> &weak)
{
    WorkerRun run;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        if (const std::shared_ptr<ZRLibraryWorkers> workers = weak.lock()) {
            if (const std::shared_ptr<ManagedObjectContext> context = workers->makeWorkerContext()) {
                run.gotContext = true;
                context->performAndWait([&] { context->insertObject(documentEntity); });
                run.saved = workers->saveWorkerContext(*context, &run.failure);
                run.keptForNextSave = !run.saved && zqWorkerChangesKeptForNextSave(*context);
            }
        }
        done = true;
    });
    // The save through to the store runs on the main queue: the main thread serves it meanwhile.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    return run;
}

class ZRLibraryRolesTest : public testing::Test
{
protected:
    LibraryFixture fixture;
};

} // namespace

TEST_F(ZRLibraryRolesTest, WorkerContextOnlyWhileReady)
{
    fixture.holdStartup = true;
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    EXPECT_EQ(library->makeWorkerContext(), nullptr) << "a starting library hands out no context";
    library->close();
    EXPECT_EQ(library->makeWorkerContext(), nullptr) << "a closed library hands out no context";
}

TEST_F(ZRLibraryRolesTest, WorkerContextSavesThroughToTheStore)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    const std::int64_t before = zqCount(*library->moc(), documentEntity, std::nullopt);
    const WorkerRun run = insertOnWorker(library->workers());
    EXPECT_TRUE(run.gotContext);
    EXPECT_TRUE(run.saved) << run.failure.toStdString();
    EXPECT_EQ(zqCount(*library->moc(), documentEntity, std::nullopt), before + 1);
    EXPECT_FALSE(library->moc()->hasChanges()) << "the main context was saved into the store too";
    library->close();
}

// The workers' saves of the main context are shared: one that throws, whatever it throws, must fail the
// workers it covered and leave the next save free to run instead of waiting for ever.
TEST_F(ZRLibraryRolesTest, AMainSaveEndedByAnyExceptionFailsItsWorkerAndTheNextSaveRuns)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    const std::int64_t before = zqCount(*library->moc(), documentEntity, std::nullopt);
    bool thrown = false;
    const QMetaObject::Connection throwing =
        QObject::connect(library->moc().get(), &ManagedObjectContext::didSave, [&thrown] {
            if (thrown)
                return;
            thrown = true;
            throw 42; // not a std::exception
        });
    const WorkerRun failed = insertOnWorker(library->workers());
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(failed.saved);
    EXPECT_FALSE(failed.failure.isEmpty());
    EXPECT_TRUE(failed.keptForNextSave) << "the worker's save reached the main context";
    const WorkerRun next = insertOnWorker(library->workers());
    EXPECT_TRUE(next.saved) << next.failure.toStdString();
    EXPECT_EQ(zqCount(*library->moc(), documentEntity, std::nullopt), before + 2);
    EXPECT_FALSE(library->moc()->hasChanges()) << "the kept document is in the store";
    QObject::disconnect(throwing);
    library->close();
}

// A save asked for without waiting: the worker's document is in the main context when the call returns,
// and in the store before the next thing the worker hands the main thread. Nothing the posted save throws
// leaves it (it runs in the event loop, with no caller to catch it), and the next worker's save runs.
TEST_F(ZRLibraryRolesTest, AWorkerContextSavedSoonReachesTheStoreBeforeTheWorkersNextMainThreadWork)
{
    struct Case {
        const char *name;
        bool observerThrows;
    };

    for (const Case c : {Case{"the save ends well", false}, Case{"an observer of the save throws", true}}) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
        ManagedObjectContext &main = *library->moc();
        const std::int64_t before = zqCount(main, documentEntity, std::nullopt);
        bool thrown = !c.observerThrows;
        const QMetaObject::Connection throwing =
            QObject::connect(&main, &ManagedObjectContext::didSave, [&thrown] {
                if (thrown)
                    return;
                thrown = true;
                throw std::runtime_error("the disk is full");
            });
        bool saved = false;
        bool inMainContextAtOnce = false;
        bool storeSavedBeforeNextWork = false;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            const std::shared_ptr<ManagedObjectContext> context = library->makeWorkerContext();
            if (context) {
                context->performAndWait([&] { context->insertObject(documentEntity); });
                QString failure;
                saved = library->saveWorkerContextSoon(*context, &failure);
                inMainContextAtOnce =
                    zqMainSync([&] { return zqCount(main, documentEntity, std::nullopt) == before + 1; });
                storeSavedBeforeNextWork = zqMainSync([&] { return !main.hasChanges(); });
            }
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        EXPECT_TRUE(saved);
        EXPECT_TRUE(thrown);
        EXPECT_TRUE(inMainContextAtOnce);
        EXPECT_TRUE(storeSavedBeforeNextWork);
        const WorkerRun next = insertOnWorker(library->workers());
        EXPECT_TRUE(next.saved) << next.failure.toStdString();
        EXPECT_FALSE(main.hasChanges()) << "both documents are in the store";
        EXPECT_EQ(zqCount(main, documentEntity, std::nullopt), before + 2);
        QObject::disconnect(throwing);
        library->close();
    }
}

// A second worker asks for its save without waiting while the first, whose call posts the save, is
// between letting go of the lock and returning: the second finds the save asked for, and the work it then
// queues on the main thread still runs after that save, finding both documents stored. The main thread
// meanwhile waits for a worker's context, which serves the workers' hops to it but no event.
TEST_F(ZRLibraryRolesTest, ASaveSoonFoundAskedForIsQueuedAheadOfTheFindersNextMainThreadWork)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    ManagedObjectContext &main = *library->moc();
    const std::int64_t before = zqCount(main, documentEntity, std::nullopt);
    const auto insertAndSaveSoon = [&] {
        const std::shared_ptr<ManagedObjectContext> context = library->makeWorkerContext();
        if (!context)
            return false;
        context->performAndWait([&] { context->insertObject(documentEntity); });
        QString failure;
        return library->saveWorkerContextSoon(*context, &failure);
    };
    bool secondSaved = false;
    std::optional<bool> storedBeforeSecondsWork;
    int hooked = 0;
    zqSetSaveSoonPostedHook([&] {
        if (hooked++ > 0)
            return;
        std::thread second([&] {
            secondSaved = insertAndSaveSoon();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] { storedBeforeSecondsWork = !main.hasChanges(); },
                Qt::QueuedConnection);
        });
        second.join();
    });
    std::shared_ptr<ManagedObjectContext> held = library->makeWorkerContext();
    ASSERT_NE(held, nullptr);
    std::atomic<bool> isHeld{false};
    std::atomic<bool> mainWaits{false};
    bool firstSaved = false;
    std::thread first([&] {
        held->performAndWait([&] {
            isHeld = true;
            while (!mainWaits)
                std::this_thread::yield();
            firstSaved = insertAndSaveSoon();
        });
    });
    while (!isHeld)
        std::this_thread::yield();
    mainWaits = true;
    held->performAndWait([] {});
    first.join();
    zqSetSaveSoonPostedHook({});
    held.reset();
    while (!storedBeforeSecondsWork && secondSaved)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(firstSaved);
    EXPECT_TRUE(secondSaved);
    EXPECT_EQ(hooked, 1) << "the second worker found the save asked for";
    ASSERT_TRUE(storedBeforeSecondsWork.has_value());
    EXPECT_TRUE(*storedBeforeSecondsWork);
    EXPECT_EQ(zqCount(main, documentEntity, std::nullopt), before + 2);
    library->close();
}

// Workers that save while the main thread is busy are written together, whether they wait for the store
// or not: the first save there takes in the changes waiting behind it and covers their calls too.
TEST_F(ZRLibraryRolesTest, WorkersSavingWhileTheMainThreadIsBusyShareOneStoreTransaction)
{
    struct Case {
        const char *name;
        bool waits;
    };

    constexpr int workers = 4;
    for (const Case c : {Case{"saves waited for", true}, Case{"saves not waited for", false}}) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
        ManagedObjectContext &main = *library->moc();
        const std::int64_t before = zqCount(main, documentEntity, std::nullopt);
        const std::uint64_t transactionsBefore = main.store().saveCount();
        std::atomic<int> saved{0};
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < workers; ++i) {
            threads.emplace_back([&] {
                if (const std::shared_ptr<ManagedObjectContext> context = library->makeWorkerContext()) {
                    context->performAndWait([&] { context->insertObject(documentEntity); });
                    QString failure;
                    if (c.waits ? library->saveWorkerContext(*context, &failure)
                                : library->saveWorkerContextSoon(*context, &failure))
                        ++saved;
                }
                ++done;
            });
        }
        // Busy: the main thread serves none of them until all wait for it.
        for (int i = 0; i < 5000 && ContextQueue::waitingHopsForTesting() < workers; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(ContextQueue::waitingHopsForTesting(), workers);
        while (done < workers || main.hasChanges())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(saved, workers);
        EXPECT_EQ(zqCount(main, documentEntity, std::nullopt), before + workers);
        EXPECT_EQ(main.store().saveCount() - transactionsBefore, 1u);
        library->close();
    }
}

// On the main thread the call saves at once: waiting there for another worker's save to end would wait
// for the queue that has to serve it.
TEST_F(ZRLibraryRolesTest, AWorkerContextSavedOnTheMainThreadReachesTheStore)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    const std::int64_t before = zqCount(*library->moc(), documentEntity, std::nullopt);
    std::shared_ptr<ManagedObjectContext> context = library->makeWorkerContext();
    ASSERT_NE(context, nullptr);
    context->performAndWait([&] { context->insertObject(documentEntity); });
    QString failure;
    EXPECT_TRUE(library->saveWorkerContext(*context, &failure)) << failure.toStdString();
    context.reset();
    EXPECT_EQ(zqCount(*library->moc(), documentEntity, std::nullopt), before + 1);
    EXPECT_FALSE(library->moc()->hasChanges());
    library->close();
}

TEST_F(ZRLibraryRolesTest, ClosingWaitsForAWorkerContextStillHeld)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    std::shared_ptr<ManagedObjectContext> held = library->makeWorkerContext();
    ASSERT_NE(held, nullptr);
    ManagedObjectContext *main = held->parentContext();
    ASSERT_EQ(main, library->moc().get());
    // Released while the close waits for it: the closing serves posted main-thread work in its wait.
    QTimer::singleShot(0, [&held] { held.reset(); });
    library->close();
    EXPECT_EQ(held, nullptr) << "the close waited for the worker context";
    EXPECT_EQ(library->makeWorkerContext(), nullptr);
}

TEST_F(ZRLibraryRolesTest, ViewsFindTheRecordsRoleOfTheLibraryTheyName)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    const std::shared_ptr<ZqOpenLibrary> named = library;
    EXPECT_EQ(zrLibraryRecords(named).get(), static_cast<ZRLibraryRecords *>(library.get()));
    EXPECT_EQ(zrLibraryRecords(nullptr), nullptr);
    EXPECT_EQ(library->workers().get(), static_cast<ZRLibraryWorkers *>(library.get()));
    EXPECT_EQ(&library->commands(), static_cast<ZRLibraryCommands *>(library.get()));
    library->close();
}

// Changes that never left the worker are not kept by the main context.
TEST_F(ZRLibraryRolesTest, AWorkerNeverSavedKeepsNothingForTheNextSave)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    const std::shared_ptr<ManagedObjectContext> context = library->makeWorkerContext();
    ASSERT_NE(context, nullptr);
    context->performAndWait([&] { context->insertObject(documentEntity); });
    EXPECT_FALSE(zqWorkerChangesKeptForNextSave(*context));
    context->performAndWait([&] { context->reset(); });
    library->close();
}
