// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/CoreDataContext.h"

#include "CoreDataTestSupport.h"
#include "ModelTestSupport.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/TagSchema.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// The exact text logged when the store is already gone as a save begins. The one below belongs to
// the second check, made after a block has run.
const QString noValidStores = u"CoreData: Cannot save - persistent store coordinator has no valid stores"_s;
const QString storesRemoved = u"CoreData: Stores removed between check and save - aborting"_s;

// Adds a log recorder and a direct look into the store to the model fixture, so a test can tell
// apart what a context holds, what was written and what was logged.
class CoreDataContextTest : public ModelFixture
{
protected:
    // Gives the recorded warnings that start with the prefix, in the order they were logged, which
    // lets tests match lines to calls by index.
    QStringList warnings(const QString &prefix = u"CoreData"_s) const
    {
        return m_log.messages(ZqLogLevel_warning, prefix);
    }

    // Asks the store itself, not a context, so unsaved changes are not counted.
    std::int64_t storedCount(const char *entity) const { return store->count({QString::fromLatin1(entity)}); }

    ZqLogRecorder m_log;
};

TEST_F(CoreDataContextTest, SaveWithoutChangesIsTrueAndSilent)
{
    EXPECT_TRUE(zqSaveAndHandleError(*main));
    // A child without changes counts as a successful save too, and neither call may write a log
    // line.
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    EXPECT_TRUE(zqSaveAndHandleError(*child));
    EXPECT_TRUE(m_log.lines().empty());
}

// Checks how a private context is set up: a child of the given one on its own queue, without undo,
// whose changed properties win over the stored ones in a conflict.
TEST_F(CoreDataContextTest, PrivateContextIsAChildWithoutUndoThatWinsByProperty)
{
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    EXPECT_EQ(child->parentContext(), main.get());
    EXPECT_EQ(child->concurrencyType(), ManagedObjectContext::ConcurrencyType::privateQueue);
    EXPECT_EQ(child->undoManager(), nullptr);
    EXPECT_EQ(child->mergePolicy(), ManagedObjectContext::MergePolicy::propertyObjectTrump);
    // The insert defaults reach the child too.
    child->performAndWait([&] {
        EXPECT_EQ(TagSchema(child->insertObject(QString::fromLatin1(TagSchema::entityName))).uid().size(),
                  26);
    });
}

TEST_F(CoreDataContextTest, SavesGoFromTheChildToTheParentAndFromTheRootToTheStore)
{
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    // The block and the save that follows both run on the child, so the new tag moves up one level
    // only. The store stays at 0 until main is saved as well.
    EXPECT_TRUE(zqPerformAndWaitAndSave(*child, [&] {
        child->insertObject(QString::fromLatin1(TagSchema::entityName));
    }));
    EXPECT_TRUE(main->hasChanges()) << "a child saves into its parent";
    EXPECT_EQ(storedCount(TagSchema::entityName), 0);
    EXPECT_TRUE(zqSaveAndHandleError(*main));
    EXPECT_EQ(storedCount(TagSchema::entityName), 1);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(CoreDataContextTest, RemovedStoreRefusesSavesAndBlocks)
{
    insert<TagSchema>();
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    // Removed after the child was made, so both contexts meet a coordinator that had a store and
    // lost it.
    store->removeFromCoordinator();

    for (ManagedObjectContext *context : {main.get(), child.get()}) {
        SCOPED_TRACE(context == main.get() ? "main" : "child");
        // The recorder keeps the lines of the first round, so each round compares only what was
        // added after this point.
        const qsizetype before = warnings().size();
        EXPECT_FALSE(zqSaveAndHandleError(*context)) << "refused even without changes of its own";
        bool ran = false;
        EXPECT_FALSE(zqPerformAndWaitAndSave(*context, [&] { ran = true; }));
        EXPECT_FALSE(ran);
        // One line comes from the plain save and one from the block call, which checks for a store
        // before it runs the block.
        EXPECT_EQ(warnings().mid(before), (QStringList{noValidStores, noValidStores}));
    }
    EXPECT_TRUE(main->hasChanges()) << "refused changes stay";
}

// The store is there when the call starts, so the block runs. A second check before the save finds
// it gone, logs its own message and leaves the inserted tag pending.
TEST_F(CoreDataContextTest, StoreRemovedWhileTheBlockRanAbortsTheSave)
{
    EXPECT_FALSE(zqPerformAndWaitAndSave(*main, [&] {
        insert<TagSchema>();
        store->removeFromCoordinator(); // as a library closing on another thread would
    }));
    EXPECT_EQ(warnings(), QStringList{storesRemoved});
    EXPECT_TRUE(main->hasChanges());
}

TEST_F(CoreDataContextTest, FailedSavesAreLoggedAndReportedFalse)
{
    // Makes the store turn down inserts while it stays attached, so the saves get past the checks
    // for a store and fail in the write itself.
    refuseInserts(store->path());
    insert<TagSchema>();
    EXPECT_FALSE(zqSaveAndHandleError(*main));
    // The block does nothing, but the tag from the failed save is still pending, so this save
    // fails again and logs under its own function name.
    EXPECT_FALSE(zqPerformAndWaitAndSave(*main, [] {}));
    const QStringList lines = warnings();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"CoreData: Failed to zqSaveAndHandleError: "_s))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"refused"_s)) << "the reason is in the line";
    EXPECT_TRUE(lines[1].startsWith(u"CoreData: Failed to zqPerformAndWaitAndSave: "_s));
    EXPECT_TRUE(main->hasChanges());
}

// One call carries the change through both levels: the child saves into main, then main saves into
// the store.
TEST_F(CoreDataContextTest, SaveToParentReachesTheStore)
{
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    child->performAndWait([&] { child->insertObject(QString::fromLatin1(TagSchema::entityName)); });
    zqSaveToParent(*child);
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(storedCount(TagSchema::entityName), 1);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(CoreDataContextTest, SaveToParentOfAChildWithoutChangesStillSavesTheParent)
{
    insert<ContactSchema>();
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    // The child has nothing to save, but the contact waiting in main must still be written.
    // Returning early for an unchanged child would break this.
    zqSaveToParent(*child);
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(storedCount(ContactSchema::entityName), 1);
}

TEST_F(CoreDataContextTest, SaveToParentAfterTheStoreWasRemovedLogsBothPhases)
{
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    child->performAndWait([&] { child->insertObject(QString::fromLatin1(TagSchema::entityName)); });
    store->removeFromCoordinator();
    zqSaveToParent(*child);
    // The child phase is refused first, and the parent phase still runs and logs its own line. The
    // order of the two is part of the check.
    EXPECT_EQ(warnings(),
              (QStringList{noValidStores,
                           u"CoreData: Cannot save parent - persistent store coordinator not available"_s}));
    // The child's state is read inside performAndWait because a private-queue context may only be
    // used on its own queue.
    child->performAndWait([&] { EXPECT_TRUE(child->hasChanges()); });
}

// Main is the root and has no parent to save into. The call logs that and does not fall back to
// saving main itself, so the tag stays pending.
TEST_F(CoreDataContextTest, SaveToParentOfARootContextLogsTheMissingParent)
{
    insert<TagSchema>();
    zqSaveToParent(*main);
    EXPECT_EQ(warnings(),
              QStringList{
                  u"CoreData: Cannot save - parent context or persistent store coordinator not available"_s});
    EXPECT_TRUE(main->hasChanges());
}

TEST_F(CoreDataContextTest, FailedParentPhaseIsLoggedAfterTheChildPhase)
{
    refuseInserts(store->path());
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    child->performAndWait([&] { child->insertObject(QString::fromLatin1(TagSchema::entityName)); });
    zqSaveToParent(*child);
    const QStringList lines = warnings();
    // A single line shows that the child phase went through without a warning, and that only the
    // write from main to the store failed.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(u"CoreData: Failed to save parent context: "_s));
    EXPECT_TRUE(main->hasChanges()) << "the child's changes reached the parent";
}

// Two tags and one contact are saved and a third tag is left pending, which gives the numbers
// below: 3 tags, and 4 records in all.
TEST_F(CoreDataContextTest, FetchAndCountSeeUnsavedChangesAndOnlyTheEntityItself)
{
    insert<TagSchema>();
    insert<TagSchema>().setTitle(u"Travel"_s);
    insert<ContactSchema>();
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    insert<TagSchema>(); // unsaved

    EXPECT_EQ(zqFetch(*main, u"TagSchema"_s, std::nullopt).size(), 3);
    EXPECT_EQ(zqCount(*main, u"TagSchema"_s, std::nullopt), 3);
    // The predicate narrows the count to the one titled tag, so the result drops from 3 to 1.
    EXPECT_EQ(zqCount(*main, u"TagSchema"_s, Predicate::fromFormat(u"title == 'Travel'"_s)), 1);
    // Every record is a BaseSchema, yet none is of that entity itself.
    EXPECT_EQ(zqCount(*main, u"BaseSchema"_s, std::nullopt), 0);
    // The two helpers differ on purpose for a parent entity: the count takes only records of
    // exactly that entity, while the fetch also returns its sub-entities.
    EXPECT_EQ(zqFetch(*main, u"BaseSchema"_s, std::nullopt).size(), 4) << "fetches include sub-entities";

    const QList<ManagedObject *> limited =
        zqFetch(*main, u"TagSchema"_s, [](FetchRequest &request) { request.fetchLimit = 1; });
    EXPECT_EQ(limited.size(), 1);
    FetchRequest request{u"ContactSchema"_s};
    EXPECT_EQ(zqFetchRequest(*main, request).size(), 1);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(CoreDataContextTest, FetchErrorsAreLoggedAndGiveEmptyResults)
{
    const Predicate unknownKey = Predicate::fromFormat(u"noSuchKey == 1"_s);
    // No entity here has this key, so the predicate can be built but the fetch that uses it fails.
    EXPECT_TRUE(zqFetch(*main, u"TagSchema"_s, unknownKey).isEmpty());
    EXPECT_TRUE(zqFetch(*main, u"NoSchema"_s, [](FetchRequest &) {}).isEmpty());
    EXPECT_TRUE(zqFetchRequest(*main, {u"NoSchema"_s}).isEmpty());
    EXPECT_EQ(zqCount(*main, u"TagSchema"_s, unknownKey), 0);
    const QStringList lines = warnings();
    // Four failing calls give four lines in call order, each naming the helper that failed. The
    // callers themselves see only an empty list or 0, as if nothing had matched.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(u"CoreData Error during zqFetch(predicate): "_s));
    EXPECT_TRUE(lines[1].startsWith(u"CoreData Error during fetch(setupBlock): "_s));
    EXPECT_TRUE(lines[2].startsWith(u"CoreData Error during zqFetchRequest: "_s));
    EXPECT_TRUE(lines[3].startsWith(u"CoreData Error during zqCount: "_s));
}

TEST_F(CoreDataContextTest, FetchesFromARemovedStoreAreRefusedWithoutCrashing)
{
    insert<TagSchema>();
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    store->removeFromCoordinator();
    // The child is made after the store went away, and its fetch and count still come back empty
    // with one warning each.
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    EXPECT_TRUE(zqFetch(*child, u"TagSchema"_s, std::nullopt).isEmpty());
    EXPECT_EQ(zqCount(*child, u"TagSchema"_s, std::nullopt), 0);
    EXPECT_EQ(warnings().size(), 2);
}

TEST_F(CoreDataContextTest, ResetAndWaitForgetsTheChildsObjects)
{
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    child->performAndWait([&] { child->insertObject(QString::fromLatin1(TagSchema::entityName)); });
    zqResetAndWait(*child);
    child->performAndWait([&] { EXPECT_FALSE(child->hasChanges()); });
    // The tag was neither saved nor passed to main, so after the reset no trace of it is left for
    // the count.
    EXPECT_EQ(zqCount(*child, u"TagSchema"_s, std::nullopt), 0);
}

TEST_F(CoreDataContextTest, HelpersWorkFromAnotherThread)
{
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    bool saved = false;
    std::int64_t counted = -1;
    // Only this flag is read while the worker runs, so it is atomic. The plain variables above are
    // read after join, which orders them behind the worker's writes.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        saved = zqPerformAndWaitAndSave(*child, [&] {
            child->insertObject(QString::fromLatin1(TagSchema::entityName));
        });
        zqSaveToParent(*child);
        counted = zqCount(*main, u"TagSchema"_s, std::nullopt);
        done = true;
    });
    // The worker's saves and count hop to the main thread: keep its event loop turning meanwhile.
    const QDeadlineTimer deadline(10000);
    // Joining right away would deadlock: the worker waits for the main thread, which would be
    // waiting for the worker. The deadline turns a hang into a failed test.
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!done) {
        // A std::thread that is still joinable when destroyed ends the whole process, so it has to
        // be detached before the test returns.
        worker.detach(); // still blocked: leave it, the test has failed
        FAIL() << "the worker did not finish";
    }
    worker.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(storedCount(TagSchema::entityName), 1);
}

} // namespace
