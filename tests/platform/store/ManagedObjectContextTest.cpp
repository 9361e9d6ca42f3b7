// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ManagedObjectContext.h"

#include "ContextTestSupport.h"
#include "foundation/ZRUndoManager.h"
#include "platform/store/ContextQueue.h"
#include "platform/store/StoreError.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Exercises a tree of managed object contexts over one SQLite store: a child's save moves its
// changes up one level, the root's save writes them to disk, and fetches combine stored rows with
// unsaved changes. The tests seed or insert records through the fixture's `main` and `store`, then
// compare object values, rows read straight from the store and the events caught by signal spies.
// Blocks for a child go through `performAndWait` or `perform`, so that they run on its queue.
// Where an event is counted, earlier changes are usually processed before the spy is attached, so
// that the spy sees only the step under test. A second fixture, further down, adds a computed key
// to the model for predicates, keyed access and sorting.
class ManagedObjectContextTest : public ::testing::Test, public ContextFixtureBase
{
protected:
    // The one event of the spy, which must have caught exactly one.
    static ObjectsDidChangeEvent onlyEvent(const QSignalSpy &spy)
    {
        // This is an EXPECT because the ASSERT macros return from a void function and this one has
        // a result. A wrong count is recorded as a failure and the function goes on, which is why
        // the next line still has to handle an empty spy.
        EXPECT_EQ(spy.count(), 1);
        // The event is read without being taken out of the spy. A test that wants to look at a
        // second event with the same spy must clear it first, or the count will be 2 and the check
        // above fails.
        return spy.isEmpty() ? ObjectsDidChangeEvent{} : spy.first().first().value<ObjectsDidChangeEvent>();
    }

    // Reads the row directly from the store, past every context, so it shows only what has been
    // written to disk. A key without a row gives the text "<missing>", which makes a failed
    // comparison readable instead of reading from an empty vector.
    QString storedTitle(std::int64_t primaryKey)
    {
        const std::vector<StoreRecord> rows = store->fetchByPrimaryKeys({primaryKey});
        return rows.empty() ? u"<missing>"_s : rows.front().value(u"title"_s).toText();
    }
};

// A preset runs before the insert hook, which sees its values: a hook that gives a uid only where none
// stands leaves the preset's.
TEST_F(ManagedObjectContextTest, APresetOfAnInsertRunsBeforeTheInsertHook)
{
    main->setInsertHook([](ManagedObject &object) {
        if (object.value(u"uid"_s).isNull())
            object.setPrimitiveValue(u"uid"_s, u"fromHook"_s);
        // The title is set without a condition, so finding "hooked" on the preset object proves
        // that the hook ran for it too. Its uid "given" therefore survived the hook's null check,
        // and was not kept merely because the hook was skipped.
        object.setPrimitiveValue(u"title"_s, u"hooked"_s);
    });
    ManagedObject *plain = main->insertObject(u"DocumentSchema"_s);
    ManagedObject *preset = main->insertObject(u"DocumentSchema"_s, [](ManagedObject &object) {
        object.setPrimitiveValue(u"uid"_s, u"given"_s);
    });
    EXPECT_EQ(plain->value(u"uid"_s), StoreValue(u"fromHook"_s));
    EXPECT_EQ(preset->value(u"uid"_s), StoreValue(u"given"_s));
    EXPECT_EQ(preset->value(u"title"_s), StoreValue(u"hooked"_s));
    EXPECT_TRUE(preset->isInserted());
    ASSERT_TRUE(main->save());
    EXPECT_EQ(store->count(requestFor(u"DocumentSchema"_s)), 2);
}

TEST_F(ManagedObjectContextTest, NewObjectsHaveTemporaryIdsUntilTheRootSaves)
{
    int hooked = 0;
    main->setInsertHook([&](ManagedObject &object) {
        ++hooked;
        object.setPrimitiveValue(u"uid"_s, u"U1"_s);
    });
    auto child = main->makePrivateChild();
    // Filled inside the child's block and used after it. This copy is not assigned again, yet it
    // stops being temporary when the root saves, so copies of an id follow the record from its
    // temporary to its permanent state.
    ObjectID id;
    child->performAndWait([&] {
        ManagedObject *document = child->insertObject(u"DocumentSchema"_s);
        document->setValue(u"title"_s, u"Fresh"_s);
        id = document->objectID();
        EXPECT_TRUE(document->isInserted());
        EXPECT_TRUE(child->hasChanges());
        ASSERT_TRUE(child->save());
        EXPECT_FALSE(document->isInserted());
        EXPECT_FALSE(child->hasChanges());
    });
    // The hook was set on the main context but runs for an insert made in its child. The count
    // also shows that merging the new object into the parent does not run the hook a second time.
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(id.isTemporary()) << "saving into the parent keeps the id temporary";
    // The parent registers the merged object under the same temporary id, and there it counts as
    // an insert of its own. That is what makes the later root save write a new row.
    ManagedObject *inMain = main->registeredObject(id);
    ASSERT_NE(inMain, nullptr);
    EXPECT_TRUE(inMain->isInserted());
    EXPECT_EQ(inMain->value(u"uid"_s), StoreValue(u"U1"_s));
    ASSERT_TRUE(main->save());
    EXPECT_FALSE(id.isTemporary());
    EXPECT_EQ(storedTitle(id.primaryKey()), u"Fresh"_s);
    EXPECT_EQ(store->count(requestFor(u"DocumentSchema"_s)), 1);
}

TEST_F(ManagedObjectContextTest, OneObjectPerRecordAndFetchingByIdIntoAnotherContext)
{
    const auto keys = seed(u"DocumentSchema"_s, {{{"title", u"One"_s}}});
    const QList<ManagedObject *> first = main->fetch(requestFor(u"DocumentSchema"_s));
    const QList<ManagedObject *> second = main->fetch(requestFor(u"DocumentSchema"_s, u"title == 'One'"_s));
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    // The two fetches use different predicates but must give the same pointer: within one context
    // a record is represented by a single object. Code that holds such a pointer therefore sees
    // changes made through any other fetch of the record.
    EXPECT_EQ(first.front(), second.front());
    EXPECT_EQ(first.front()->objectID().primaryKey(), keys.front());
    first.front()->setValue(u"title"_s, u"Changed"_s);

    auto child = main->makePrivateChild();
    child->performAndWait([&] {
        // The child gets an object of its own for the same id, and asking again gives that same
        // copy. Its title is "Changed", not the stored "One", because the parent's unsaved value
        // takes precedence over the row on disk.
        ManagedObject *copy = child->existingObject(first.front()->objectID());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, first.front());
        EXPECT_EQ(copy->value(u"title"_s), StoreValue(u"Changed"_s)) << "the parent's unsaved value";
        EXPECT_EQ(child->existingObject(first.front()->objectID()), copy);
        // A freshly made temporary id belongs to no object in the child or above it, so the lookup
        // answers with null and creates nothing.
        EXPECT_EQ(child->existingObject(ObjectID::makeTemporary(copy->entity())), nullptr);
    });
}

TEST_F(ManagedObjectContextTest, ChildSaveMergesIntoMainWithOldValuesAndKeepsTheParentsOtherKeys)
{
    const auto keys = seed(u"DocumentSchema"_s, {{{"title", u"Old"_s}, {"notes", u"n0"_s}}});
    ManagedObject *inMain = main->fetch(requestFor(u"DocumentSchema"_s)).front();
    inMain->setValue(u"notes"_s, u"main's note"_s);
    // Reports main's own edit of the notes before the spy is attached. Otherwise the event checked
    // below would contain that edit as well as the merged title.
    main->processPendingChanges();

    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    auto child = main->makePrivateChild();
    // The child saves from a second thread, and its changes have to be merged on the main
    // context's own thread. The main thread therefore waits with `waitUntil` first and joins the
    // worker only afterwards; joining first would block the thread that the save is waiting for.
    std::thread worker([&] {
        child->performAndWait([&] {
            ManagedObject *document = child->fetch(requestFor(u"DocumentSchema"_s)).front();
            document->setValue(u"title"_s, u"New"_s);
            EXPECT_TRUE(child->save());
        });
    });
    ASSERT_TRUE(waitUntil([&] { return changes.count() > 0; }));
    worker.join();

    const ObjectsDidChangeEvent event = onlyEvent(changes);
    ASSERT_EQ(event.changeSets.size(), 1);
    const ChangeSet &set = event.changeSets.front();
    EXPECT_EQ(set.origin, ChangeOrigin::local);
    ASSERT_EQ(set.updated.size(), 1);
    EXPECT_EQ(set.updated.front().object, inMain);
    // The old values are those the parent held before the merge, and only for keys the child
    // changed. The notes are absent, although parent and store differ there, because the child
    // never set them: title goes from "Old" to "New" and nothing else is listed.
    EXPECT_EQ(set.updated.front().oldValues,
              (QHash<QString, StoreValue>{{u"title"_s, StoreValue(u"Old"_s)}}));
    EXPECT_EQ(inMain->value(u"title"_s), StoreValue(u"New"_s));
    EXPECT_EQ(inMain->value(u"notes"_s), StoreValue(u"main's note"_s))
        << "untouched keys keep the parent's value";
    EXPECT_EQ(storedTitle(keys.front()), u"Old"_s) << "nothing on disk before the main context saves";
    ASSERT_TRUE(main->save());
    EXPECT_EQ(storedTitle(keys.front()), u"New"_s);
}

TEST_F(ManagedObjectContextTest, UndoAndRedoOfAMainContextChangeRestoreAndNotify)
{
    seed(u"DocumentSchema"_s, {{{"title", u"Before"_s}}});
    ManagedObject *document = main->fetch(requestFor(u"DocumentSchema"_s)).front();
    ZRUndoManager *undo = main->undoManager();
    ASSERT_NE(undo, nullptr);
    // An explicit group makes the edit one complete undo step, so that a single call to undo takes
    // back the title and nothing has to be closed by the event loop first.
    undo->beginUndoGrouping();
    document->setValue(u"title"_s, u"After"_s);
    undo->endUndoGrouping();
    main->processPendingChanges();

    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    undo->undo();
    main->processPendingChanges();
    EXPECT_EQ(document->value(u"title"_s), StoreValue(u"Before"_s));
    ObjectsDidChangeEvent event = onlyEvent(changes);
    ASSERT_EQ(event.changeSets.size(), 1);
    ASSERT_EQ(event.changeSets.front().updated.size(), 1);
    // An undo is reported like any other change, so its old value is the one the undo replaced.
    // Undoing turns "After" into "Before" and lists "After"; the redo further down lists "Before".
    EXPECT_EQ(event.changeSets.front().updated.front().oldValues.value(u"title"_s), StoreValue(u"After"_s));

    changes.clear();
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    main->processPendingChanges();
    EXPECT_EQ(document->value(u"title"_s), StoreValue(u"After"_s));
    event = onlyEvent(changes);
    ASSERT_EQ(event.changeSets.size(), 1);
    EXPECT_EQ(event.changeSets.front().updated.front().oldValues.value(u"title"_s), StoreValue(u"Before"_s));
}

TEST_F(ManagedObjectContextTest, UndoAndRedoOfAMergedChildSave)
{
    seed(u"DocumentSchema"_s, {{{"title", u"Before"_s}}});
    ManagedObject *inMain = main->fetch(requestFor(u"DocumentSchema"_s)).front();
    auto child = main->makePrivateChild();
    child->performAndWait([&] {
        child->fetch(requestFor(u"DocumentSchema"_s)).front()->setValue(u"title"_s, u"From child"_s);
        ManagedObject *added = child->insertObject(u"DocumentSchema"_s);
        added->setValue(u"title"_s, u"Added"_s);
        ASSERT_TRUE(child->save());
    });
    ASSERT_EQ(main->fetch(requestFor(u"DocumentSchema"_s)).size(), 2);

    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    // One undo takes back the whole merged save: the changed title returns to "Before" and the
    // added document disappears, so the fetch drops from 2 objects to 1. The child has no part in
    // this, since the undo is kept by the main context.
    main->undoManager()->undo();
    main->processPendingChanges();
    EXPECT_EQ(inMain->value(u"title"_s), StoreValue(u"Before"_s));
    EXPECT_EQ(main->fetch(requestFor(u"DocumentSchema"_s)).size(), 1) << "the merged insert is undone too";
    ASSERT_EQ(changes.count(), 1);

    main->undoManager()->redo();
    main->processPendingChanges();
    EXPECT_EQ(inMain->value(u"title"_s), StoreValue(u"From child"_s));
    EXPECT_EQ(main->fetch(requestFor(u"DocumentSchema"_s)).size(), 2);
    // The spy was not cleared after the undo, so 2 means that the redo added exactly one event,
    // although it brings back both an update and an insert.
    EXPECT_EQ(changes.count(), 2);
}

// An import thread inside a child's block asks the main context, whose block calls back into the same
// child. Run on a thread of its own so that a deadlock fails the test instead of hanging it.
TEST_F(ManagedObjectContextTest, NestedHopFromChildToMainAndBackCompletes)
{
    seed(u"ContactSchema"_s, {{{"title", u"ACME"_s}}});
    // A deadlock of the main thread ends in an exception instead of hanging the test.
    ContextQueue::setWaitLimitForTesting(std::chrono::seconds(3));

    // Restores the default wait limit however the test ends, including the early return made by
    // FAIL. The limit is static, so the three seconds would otherwise remain in force for tests
    // that run later.
    struct Unlimited {
        ~Unlimited() { ContextQueue::setWaitLimitForTesting({}); }
    } unlimited;

    auto child = main->makePrivateChild();
    std::atomic<int> reached{0};
    std::atomic<bool> finished{false};
    // The thread is allocated on the heap so that the failure path can abandon it, and it takes
    // the child as a plain pointer, so that it does not depend on the `unique_ptr` that the
    // failure path releases.
    auto *thread = new std::thread([&, childContext = child.get()] {
        try {
            childContext->performAndWait([&] {
                childContext->insertObject(u"DocumentSchema"_s);
                main->performAndWait([&] {
                    EXPECT_EQ(main->fetch(requestFor(u"ContactSchema"_s)).size(), 1);
                    childContext->performAndWait([&] {
                        // Adds one and the line after the fetch adds another, hence the expected
                        // total of 2. A block run by a context may enter the same context again
                        // directly, as here, or by way of another context, as in the enclosing
                        // call.
                        childContext->performAndWait([&] { ++reached; }); // re-entrant on its own chain too
                        EXPECT_EQ(childContext->fetch(requestFor(u"ContactSchema"_s)).size(), 1);
                        ++reached;
                    });
                });
                EXPECT_TRUE(childContext->save());
            });
        } catch (const std::exception &error) {
            // An exception that leaves a thread's function ends the whole process. Catching it
            // here turns a wait that ran into the limit into an ordinary test failure, and
            // execution still reaches the line that reports the thread as finished.
            ADD_FAILURE() << error.what();
        }
        finished = true;
    });
    const bool completed = waitUntil([&] { return finished.load(); });
    if (!completed) {
        thread->detach(); // still blocked: leave it, the test has failed
        // The blocked thread may still be using the context, so ownership is given up instead of
        // destroying it. The thread is detached for a similar reason: destroying a `std::thread`
        // that is still joinable terminates the process.
        child.release();
        FAIL() << "the nested hop did not complete";
    }
    thread->join();
    delete thread;
    EXPECT_EQ(reached, 2);
    // The document inserted in the child arrived in main through the save, but main has not saved,
    // so it is pending there.
    EXPECT_TRUE(main->hasChanges());
}

TEST_F(ManagedObjectContextTest, PerformQueuesOnTheChildsOwnThread)
{
    auto child = main->makePrivateChild();
    std::atomic<bool> ran{false};
    std::thread::id where;
    // `perform` only queues the block, so the test has to wait for `ran`. Setting that atomic is
    // the last step of the block, which makes the thread id written before it safe to read once
    // the wait has ended.
    child->perform([&] {
        where = std::this_thread::get_id();
        child->insertObject(u"TagSchema"_s);
        ran = true;
    });
    ASSERT_TRUE(waitUntil([&] { return ran.load(); }));
    EXPECT_NE(where, std::this_thread::get_id());
    bool changed = false;
    // `hasChanges` is asked inside the child's own queue as well; the result is carried out
    // through a local variable because the block returns nothing.
    child->performAndWait([&] { changed = child->hasChanges(); });
    EXPECT_TRUE(changed);
}

TEST_F(ManagedObjectContextTest, ChildFetchesSeeTheUnsavedChangesOfTheirAncestors)
{
    seed(u"DocumentSchema"_s,
         {{{"title", u"Saved, later deleted"_s}}, {{"title", u"Saved, renamed"_s}}, {{"title", u"Saved"_s}}});
    QList<ManagedObject *> saved = main->fetch(requestFor(u"DocumentSchema"_s));
    // After this loop one saved record is deleted, one is renamed and one is untouched, all
    // without a save. With one insert in main and one in the child, four titles match below. The
    // deleted one would match "Saved" by its stored row, so it must be removed by main's pending
    // deletion.
    for (ManagedObject *object : saved) {
        if (object->value(u"title"_s).toText() == u"Saved, later deleted"_s)
            main->deleteObject(object);
        if (object->value(u"title"_s).toText() == u"Saved, renamed"_s)
            object->setValue(u"title"_s, u"Match renamed"_s);
    }
    main->insertObject(u"DocumentSchema"_s)->setValue(u"title"_s, u"Match unsaved"_s);
    auto child = main->makePrivateChild();
    auto grandchild = child->makePrivateChild();
    child->performAndWait(
        [&] { child->insertObject(u"DocumentSchema"_s)->setValue(u"title"_s, u"Match in child"_s); });

    QStringList titles;
    grandchild->performAndWait([&] {
        FetchRequest request =
            requestFor(u"DocumentSchema"_s, u"title BEGINSWITH 'Match' OR title BEGINSWITH 'Saved'"_s);
        request.sortDescriptors = {{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}};
        for (ManagedObject *object : grandchild->fetch(request))
            titles << object->value(u"title"_s).toText();
        EXPECT_EQ(grandchild->count(request), 4);
        // The limit applies to the combined result. If it were applied to the stored rows alone,
        // unsaved inserts could push the result over 2, or unsaved deletions could leave it short.
        request.fetchLimit = 2;
        EXPECT_EQ(grandchild->fetch(request).size(), 2);
    });
    EXPECT_EQ(titles, (QStringList{u"Match in child"_s, u"Match renamed"_s, u"Match unsaved"_s, u"Saved"_s}));
}

TEST_F(ManagedObjectContextTest, DeeperNestingSavesThroughEveryLevel)
{
    auto child = main->makePrivateChild();
    auto grandchild = child->makePrivateChild();
    grandchild->performAndWait([&] {
        grandchild->insertObject(u"TagSchema"_s)->setValue(u"title"_s, u"Deep"_s);
        // This save reaches only the child. Each level has to save in turn, from the innermost
        // outwards, before the record is on disk; the final count asks the store itself and so
        // would be 0 if one of the three saves had not passed the record on.
        ASSERT_TRUE(grandchild->save());
    });
    child->performAndWait([&] { ASSERT_TRUE(child->save()); });
    ASSERT_TRUE(main->save());
    EXPECT_EQ(store->count(requestFor(u"TagSchema"_s, u"title == 'Deep'"_s)), 1);
}

// What follows a child's save runs on the parent's queue in the same visit, with the child's changes in
// the parent already, also when the child had none; on the root it follows the save into the store.
TEST_F(ManagedObjectContextTest, WhatFollowsASaveRunsOnTheParentWithTheChangesInIt)
{
    struct Case {
        const char *name;
        bool child;
        bool changes;
    };

    for (const Case c : {Case{"a child with a new record", true, true},
                         Case{"a child with no change", true, false},
                         Case{"the root", false, true}}) {
        SCOPED_TRACE(c.name);
        // Earlier cases leave their saved tags in the store, so the expectations are relative. The
        // first case starts at 0 and stores one tag; the second starts at 1 and adds none; the
        // third starts at 1 and ends at 2.
        const std::int64_t before = store->count(requestFor(u"TagSchema"_s));
        std::unique_ptr<ManagedObjectContext> child = main->makePrivateChild();
        ManagedObjectContext &saving = c.child ? *child : *main;
        bool ranOnMain = false;
        qsizetype inParent = -1;
        std::int64_t inStore = -1;
        const std::function<void()> then = [&] {
            ranOnMain = QThread::currentThread() == main->thread();
            inParent = main->fetch(requestFor(u"TagSchema"_s)).size();
            inStore = store->count(requestFor(u"TagSchema"_s));
        };
        // A plain bool is enough: in the child cases the worker writes it before setting `done`,
        // and the main thread reads it only after seeing `done`. In the root case the main thread
        // alone writes it.
        bool saved = false;
        std::atomic<bool> done{false};
        // The blocks are started from a thread other than main's, so that `ranOnMain` shows a real
        // move to the parent's thread. Meanwhile the main thread stays in `waitUntil`, because
        // both the merge and the work that follows it have to run there.
        std::thread worker([&] {
            saving.performAndWait([&] {
                if (c.changes)
                    saving.insertObject(u"TagSchema"_s)->setValue(u"title"_s, u"Followed"_s);
            });
            if (c.child)
                saving.performAndWait([&] { saved = saving.saveThenOnParent(then); });
            done = true;
        });
        if (!c.child) {
            // For the root the worker only makes the insert, and the save happens on the main
            // thread. It has to wait for the worker first, or the root could be saved before the
            // new tag is in it. The second wait below then finishes at once.
            ASSERT_TRUE(waitUntil([&] { return done.load(); }));
            saved = main->saveThenOnParent(then);
        }
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
        worker.join();
        EXPECT_TRUE(saved);
        EXPECT_TRUE(ranOnMain);
        EXPECT_EQ(inParent, before + (c.changes ? 1 : 0));
        // With a child, the follow-up runs while the change is only in main, so the store still
        // has `before` rows. With the root, it runs after the row has been written and sees one
        // more.
        EXPECT_EQ(inStore, before + (c.child ? 0 : 1)) << "a child's save reaches its parent only";
        ASSERT_TRUE(main->save());
    }
}

TEST_F(ManagedObjectContextTest, GroupedCountsReadTheSavedStoreOnly)
{
    seed(u"DocumentSchema"_s, {{{"contact", u"A"_s}}, {{"contact", u"A"_s}}, {{"contact", u"B"_s}}});
    main->insertObject(u"DocumentSchema"_s)->setValue(u"contact"_s, u"A"_s);
    // Moves the stored "B" to "A" without saving. The store then still has two A and one B, while
    // the objects are four A: two stored, one inserted and one changed. The grouped rows must show
    // the first picture and the object count the second.
    main->fetch(requestFor(u"DocumentSchema"_s, u"contact == 'B'"_s)).front()->setValue(u"contact"_s, u"A"_s);
    const auto rows = main->fetchValues(requestFor(u"DocumentSchema"_s), {{u"contact"_s}, false, true});
    QHash<QString, std::int64_t> counts;
    for (const auto &row : rows)
        counts.insert(row.value(u"contact"_s).toText(), row.value(u"count"_s).toInt64());
    EXPECT_EQ(counts, (QHash<QString, std::int64_t>{{u"A"_s, 2}, {u"B"_s, 1}}));
    EXPECT_EQ(main->count(requestFor(u"DocumentSchema"_s, u"contact == 'A'"_s)), 4)
        << "counts of objects do see them";
}

TEST_F(ManagedObjectContextTest, PrimitiveSetterMarksForSaveWithoutEventOrUndo)
{
    const auto keys = seed(u"DocumentSchema"_s, {{{"title", u"Quiet"_s}}});
    ManagedObject *document = main->fetch(requestFor(u"DocumentSchema"_s)).front();
    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    QSignalSpy values(main.get(), &ManagedObjectContext::objectValueChanged);
    // The primitive setter emits neither signal and registers no undo, but it does mark the object
    // as updated. That mark is what lets the save below write the new title, so quiet changes are
    // not lost.
    document->setPrimitiveValue(u"title"_s, u"Still quiet"_s);
    main->processPendingChanges();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(values.count(), 0);
    EXPECT_FALSE(main->undoManager()->canUndo());
    EXPECT_TRUE(document->isUpdated());
    ASSERT_TRUE(main->save());
    EXPECT_EQ(storedTitle(keys.front()), u"Still quiet"_s);

    document->setValue(u"title"_s, u"Loud"_s);
    EXPECT_EQ(values.count(), 1);
    // The spy still holds the one signal from the line before. Setting an equal value adds none,
    // so the count stays at 1.
    document->setValue(u"title"_s, u"Loud"_s);
    EXPECT_EQ(values.count(), 1) << "setting the same value is no change";
}

TEST_F(ManagedObjectContextTest, RemoteSavesAndDeletionsAreToldApartInOneEvent)
{
    seed(u"DocumentSchema"_s, {{{"uid", u"UID-GONE"_s}, {"title", u"Gone"_s}}, {{"uid", u"UID-LOCAL"_s}}});
    main->fetch(requestFor(u"DocumentSchema"_s));
    auto child = main->makePrivateChild();
    // Makes this child's saves arrive in the parent with the remote origin. The switch is set
    // before the child's work begins, so the deletion below is covered by it.
    child->setRemoteChangeMode(true);
    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    // This local edit is deliberately left unprocessed. The remote merge must report it in an
    // event of its own first, or one event would have to describe changes of different origins. No
    // call to process changes follows: both events arrive during the child's save.
    main->fetch(requestFor(u"DocumentSchema"_s, u"uid == 'UID-LOCAL'"_s))
        .front()
        ->setValue(u"notes"_s, u"local"_s);
    child->performAndWait([&] {
        child->deleteObject(child->fetch(requestFor(u"DocumentSchema"_s, u"uid == 'UID-GONE'"_s)).front());
        ASSERT_TRUE(child->save());
    });
    ASSERT_EQ(changes.count(), 2) << "local changes pending before the merge are reported first";
    const auto local = changes.at(0).first().value<ObjectsDidChangeEvent>();
    const auto remote = changes.at(1).first().value<ObjectsDidChangeEvent>();
    ASSERT_EQ(local.changeSets.size(), 1);
    EXPECT_EQ(local.changeSets.front().origin, ChangeOrigin::local);
    ASSERT_EQ(remote.changeSets.size(), 1);
    const ChangeSet &set = remote.changeSets.front();
    EXPECT_EQ(set.origin, ChangeOrigin::remote);
    ASSERT_EQ(set.deleted.size(), 1);
    // A deleted entry carries the uid, the entity name and the last values itself, so a receiver
    // can tell what has gone without having to fetch the record, which no longer appears in main's
    // results.
    EXPECT_EQ(set.deleted.front().uid, u"UID-GONE"_s);
    EXPECT_EQ(set.deleted.front().entityName, u"DocumentSchema"_s);
    EXPECT_EQ(set.deleted.front().lastValues.value(u"title"_s), StoreValue(u"Gone"_s));
    EXPECT_EQ(main->fetch(requestFor(u"DocumentSchema"_s)).size(), 1);
    ASSERT_TRUE(main->save());
    EXPECT_EQ(store->count(requestFor(u"DocumentSchema"_s)), 1);
}

TEST_F(ManagedObjectContextTest, AFailedSaveReportsFailureAndKeepsTheChanges)
{
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(store->path().toUtf8().constData(), &db), SQLITE_OK);
        // The trigger becomes part of the database file, so it also applies to the store's own
        // connection once this one is closed. It aborts each insert into `records`, which makes
        // the save below fail inside SQLite and not in the context's own checks.
        ASSERT_EQ(
            sqlite3_exec(
                db,
                "CREATE TRIGGER refuse BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                nullptr,
                nullptr,
                nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    ManagedObject *tag = main->insertObject(u"TagSchema"_s);
    QSignalSpy saved(main.get(), &ManagedObjectContext::didSave);
    QString error;
    // A failed save must leave the context as it was: the tag is still an insert, its id is still
    // temporary, and `didSave` is not emitted. A later save can then try the same changes again.
    EXPECT_FALSE(main->save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(main->hasChanges());
    EXPECT_TRUE(tag->isInserted());
    EXPECT_TRUE(tag->objectID().isTemporary());
}

TEST_F(ManagedObjectContextTest, ResetDropsObjectsAndChanges)
{
    seed(u"TagSchema"_s, {{{"title", u"T"_s}}});
    main->fetch(requestFor(u"TagSchema"_s)).front()->setValue(u"title"_s, u"changed"_s);
    QSignalSpy resets(main.get(), &ManagedObjectContext::didReset);
    // Reset drops the pending title together with the undo steps, because an undo step kept past
    // this point would refer to objects that are no longer registered. The fetch afterwards reads
    // the row again and finds the stored "T".
    main->reset();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(main->hasChanges());
    EXPECT_FALSE(main->undoManager()->canUndo());
    EXPECT_EQ(main->fetch(requestFor(u"TagSchema"_s)).front()->value(u"title"_s), StoreValue(u"T"_s));
}

TEST_F(ManagedObjectContextTest, ObjectsLeftAfterSavedDeletionsAreStillFoundByTheirIds)
{
    std::vector<ManagedObject *> objects;
    for (int i = 0; i < 1500; ++i) {
        objects.push_back(main->insertObject(u"TagSchema"_s));
        objects.back()->setValue(u"title"_s, u"T%1"_s.arg(i));
    }
    ASSERT_TRUE(main->save());
    std::vector<ObjectID> deleted;
    // Takes indexes 0, 3, 6 up to 1497, which are 500 of the 1500 tags, so 1000 remain. Scattering
    // so many deletions over the registered objects checks that removing them does not disturb the
    // lookup of their neighbours.
    for (size_t i = 0; i < objects.size(); i += 3) {
        deleted.push_back(objects[i]->objectID());
        main->deleteObject(objects[i]);
    }
    ASSERT_TRUE(main->save());
    for (size_t i = 0; i < objects.size(); ++i) {
        // The objects at these indexes were deleted, so only the survivors are looked up here.
        // Each must be found under its id as the very pointer that was returned when it was
        // inserted.
        if (i % 3 == 0)
            continue;
        EXPECT_EQ(main->registeredObject(objects[i]->objectID()), objects[i]) << i;
    }
    for (const ObjectID &id : deleted) {
        // Both lookups are needed: `registeredObject` shows that the context has forgotten the
        // object, and `existingObject` that it is not brought back from the store either.
        EXPECT_EQ(main->registeredObject(id), nullptr);
        EXPECT_EQ(main->existingObject(id), nullptr);
    }
    EXPECT_EQ(main->fetch(requestFor(u"TagSchema"_s)).size(), 1000);
}

TEST_F(ManagedObjectContextTest, MainContextHasWorkspaceSlotAndPolicies)
{
    main->setUserInfo(u"workspace"_s, 42);
    EXPECT_EQ(main->userInfo(u"workspace"_s).toInt(), 42);
    EXPECT_EQ(main->concurrencyType(), ManagedObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(main->mergePolicy(), ManagedObjectContext::MergePolicy::errorOnConflict);
    auto child = main->makePrivateChild();
    EXPECT_EQ(child->concurrencyType(), ManagedObjectContext::ConcurrencyType::privateQueue);
    EXPECT_EQ(child->mergePolicy(), ManagedObjectContext::MergePolicy::propertyObjectTrump);
    // A private child keeps no undo of its own. Its changes become undoable once they have been
    // merged into the main context, which does have an undo manager.
    EXPECT_EQ(child->undoManager(), nullptr);
    EXPECT_EQ(child->parentContext(), main.get());
}

TEST_F(ManagedObjectContextTest, RefreshDiscardsPendingChangesAndReportsTheObject)
{
    seed(u"TagSchema"_s, {{{"title", u"Stored"_s}}});
    ManagedObject *tag = main->fetch(requestFor(u"TagSchema"_s)).front();
    tag->setValue(u"title"_s, u"Pending"_s);
    // Reports the pending edit before the spy is attached, so that the single event below can only
    // come from the refresh.
    main->processPendingChanges();
    QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
    main->refreshObject(tag);
    main->processPendingChanges();
    // The object pointer stays valid and takes the stored value again. Since the edit is
    // discarded, nothing is left to save, and the event names the object under `refreshed`.
    EXPECT_EQ(tag->value(u"title"_s), StoreValue(u"Stored"_s));
    EXPECT_FALSE(main->hasChanges());
    const ObjectsDidChangeEvent event = onlyEvent(changes);
    ASSERT_EQ(event.changeSets.size(), 1);
    EXPECT_EQ(event.changeSets.front().refreshed, QList<ManagedObject *>{tag});
}

TEST_F(ManagedObjectContextTest, ChangesAreFollowedFromSaveToSave)
{
    seed(u"TagSchema"_s, {{{"title", u"One"_s}}, {{"title", u"Two"_s}}});
    const QList<ManagedObject *> tags = main->fetch(requestFor(u"TagSchema"_s));
    ASSERT_EQ(tags.size(), 2);
    EXPECT_FALSE(main->hasChanges());
    tags[0]->setValue(u"title"_s, u"First"_s);
    main->deleteObject(tags[1]);
    EXPECT_TRUE(main->hasChanges());
    ASSERT_TRUE(main->save());
    EXPECT_FALSE(main->hasChanges());
    // A deleted object stays readable after the save, but nothing done to it is saved any more.
    tags[1]->setValue(u"title"_s, u"Gone"_s);
    EXPECT_FALSE(main->hasChanges());
    // An object changed again after a save is saved again.
    tags[0]->setValue(u"title"_s, u"Again"_s);
    EXPECT_TRUE(main->hasChanges());
    ASSERT_TRUE(main->save());
    EXPECT_FALSE(main->hasChanges());
    // A second root context on the same store has none of main's objects, so what it fetches shows
    // what was really saved: one tag, with the title from the second save. The title set on the
    // deleted tag has left no trace.
    auto other = ManagedObjectContext::makeMainContext(store);
    const QList<ManagedObject *> stored = other->fetch(requestFor(u"TagSchema"_s));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.front()->value(u"title"_s), StoreValue(u"Again"_s));
}

TEST_F(ManagedObjectContextTest, SubentitiesAreIncludedUnlessExcluded)
{
    seed(u"TagSchema"_s, {{{"title", u"saved"_s}}});
    main->insertObject(u"CategorySchema"_s);

    struct Case {
        const char *entity;
        bool includesSubentities;
        qsizetype expected;
    };

    // One stored tag and one unsaved category exist. Asking for the base entity with its
    // subentities finds both; without them it finds none, because neither record is of the base
    // entity itself. The tag entity still finds its own record when subentities are excluded.
    for (const Case &c :
         {Case{"BaseSchema", true, 2}, Case{"BaseSchema", false, 0}, Case{"TagSchema", false, 1}}) {
        SCOPED_TRACE(c.entity);
        FetchRequest request = requestFor(QString::fromLatin1(c.entity));
        request.includesSubentities = c.includesSubentities;
        EXPECT_EQ(main->fetch(request).size(), c.expected);
    }
}

TEST_F(ManagedObjectContextTest, LoadedObjectsComeBackInTheStoresOrderAndChangedOnesByTheirNewValues)
{
    seed(u"TagSchema"_s,
         {{{"title", u"b"_s}}, {{"title", u"d"_s}}, {{"title", u"a"_s}}, {{"title", u"c"_s}}});
    FetchRequest request = requestFor(u"TagSchema"_s);
    // Of the titles a, b, c and d the predicate removes c, the sort gives a, b, d and the limit
    // keeps a and b. Filter, order and limit are therefore all needed to get the expected pair.
    request.predicate = Predicate::fromFormat(u"title != 'c'"_s);
    request.sortDescriptors = {SortDescriptor{u"title"_s}};
    request.fetchLimit = 2;
    const auto titles = [](const QList<ManagedObject *> &objects) {
        QStringList texts;
        for (const ManagedObject *object : objects)
            texts.append(object->value(u"title"_s).toText());
        return texts;
    };

    const QList<ManagedObject *> first = main->fetch(request);
    EXPECT_EQ(titles(first), (QStringList{u"a"_s, u"b"_s}));
    // Every tag is registered now and none is changed: the same objects, ordered and limited as stored.
    EXPECT_EQ(main->fetch(requestFor(u"TagSchema"_s)).size(), 4);
    const QList<ManagedObject *> again = main->fetch(request);
    EXPECT_EQ(titles(again), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(again, first);

    // An unsaved change is judged by its new value, in filter and order alike.
    first.front()->setValue(u"title"_s, u"z"_s);
    for (ManagedObject *object : main->fetch(requestFor(u"TagSchema"_s)))
        if (object->value(u"title"_s).toText() == u"c"_s)
            object->setValue(u"title"_s, u"0"_s);
    // The titles are now 0, b, d and z. "0" passes the filter although its stored title is still
    // "c", and "z" falls behind the limit although it is stored as "a". Using the stored values
    // for either step would give a different pair.
    EXPECT_EQ(titles(main->fetch(request)), (QStringList{u"0"_s, u"b"_s}));
    ASSERT_TRUE(main->save());
    EXPECT_EQ(titles(main->fetch(request)), (QStringList{u"0"_s, u"b"_s}));
}

TEST_F(ManagedObjectContextTest, KeysOfDeletedRecordsAreNeverGivenAgain)
{
    // The next record is once of another entity and once of the same one as the deleted document.
    // Both rounds expect a higher key, so the rule holds across entities and not just within one.
    for (const QString &nextEntity : {u"TagSchema"_s, u"DocumentSchema"_s}) {
        SCOPED_TRACE(nextEntity.toStdString());
        main->reset();
        ManagedObject *document = main->insertObject(u"DocumentSchema"_s);
        document->setValue(u"gross"_s, dec("5"));
        ASSERT_TRUE(main->save());
        const ObjectID documentID = document->objectID();
        auto child = main->makePrivateChild();
        // The child has to register the document while it still exists. That leaves a stale object
        // in the child after main has deleted and saved the record.
        child->performAndWait([&] { ASSERT_EQ(child->fetch(requestFor(u"DocumentSchema"_s)).size(), 1); });

        main->deleteObject(document);
        ASSERT_TRUE(main->save());
        ManagedObject *next = main->insertObject(nextEntity);
        next->setValue(u"title"_s, u"next"_s);
        ASSERT_TRUE(main->save());
        EXPECT_GT(next->objectID().primaryKey(), documentID.primaryKey());
        // Lets work already queued for the main thread run before the spy is attached, so that the
        // spy counts only what the child's save causes.
        QCoreApplication::processEvents();

        QSignalSpy changes(main.get(), &ManagedObjectContext::objectsDidChange);
        child->performAndWait([&] {
            ManagedObject *stale = child->registeredObject(documentID);
            ASSERT_NE(stale, nullptr);
            stale->setValue(u"gross"_s, dec("6"));
            // The save succeeds although its only change has no record left to go to; such a
            // change is dropped, not treated as an error. If the new record had been given the old
            // key, the stale change would have landed on it, which the following checks rule out.
            ASSERT_TRUE(child->save());
        });
        EXPECT_EQ(changes.count(), 0) << "the change of a record that is gone is dropped";
        EXPECT_EQ(next->value(u"title"_s), StoreValue(u"next"_s));
        EXPECT_FALSE(next->hasChanges());
        EXPECT_EQ(main->fetch(requestFor(nextEntity, u"title == 'next'"_s)).size(), 1);
        main->deleteObject(next);
        ASSERT_TRUE(main->save());
    }
}

TEST_F(ManagedObjectContextTest, KeysStayUnusedAfterTheFileIsOpenedAgain)
{
    const auto keys = seed(u"TagSchema"_s, {{{"title", u"a"_s}}, {{"title", u"b"_s}}});
    StoreChanges deletion;
    // Deletes the record with the highest key. Taking the highest remaining key plus one would
    // then hand the same number out again: with keys 1 and 2, deleting 2 leaves 1 and gives 2. The
    // expected key must be greater than the deleted one.
    deletion.deleted = {keys.back()};
    store->save(deletion);
    // This resets the smart pointer and so destroys the context, unlike `main->reset()`, which
    // only empties it. The context goes before the store it uses, and a new store is then opened
    // on the same file.
    main.reset();
    store.reset();
    store = std::make_shared<SqliteStore>(folder.filePath(u"library.sqlite"_s), loadShippedModel());
    const auto again = seed(u"TagSchema"_s, {{{"title", u"c"_s}}});
    EXPECT_GT(again.front(), keys.back());
}

TEST_F(ManagedObjectContextTest, ARecordHasOneIdInEveryContextWhileTheRootSaves)
{
    auto child = main->makePrivateChild();
    ManagedObjectContext *reader = child.get();
    std::atomic<bool> stop{false};
    std::vector<std::pair<std::int64_t, ObjectID>> seen;
    std::function<void()> fetchAgain;
    std::atomic<int> fetches{0};
    std::atomic<bool> stopped{false};
    // Each run reads all tags afresh and then queues itself again, so the child keeps fetching
    // while main saves. The reset at the start makes it drop its objects, so that each pass has to
    // obtain the ids anew. Only the child's queue adds to `seen`.
    fetchAgain = [&] {
        reader->reset();
        for (ManagedObject *object : reader->fetch(requestFor(u"TagSchema"_s)))
            seen.emplace_back(object->objectID().primaryKey(), object->objectID());
        ++fetches;
        // Once asked to stop, the block reports back and does not queue itself again. The test
        // waits for that report before it destroys the child and reads `seen`, so no block is left
        // that would still use these local variables.
        if (stop)
            stopped = true;
        else
            reader->perform(fetchAgain);
    };
    child->perform(fetchAgain);
    for (int round = 0; round < 150; ++round) {
        for (int i = 0; i < 20; ++i)
            main->insertObject(u"TagSchema"_s)->setValue(u"title"_s, QString::number(round));
        ASSERT_TRUE(main->save());
        // Waits until at least one more fetch has finished after the save. Without this the 150
        // rounds could run past the child, and few of its reads would fall near a moment when
        // temporary ids become permanent.
        const int before = fetches;
        ASSERT_TRUE(waitUntil([&] { return fetches > before; }));
    }
    stop = true;
    ASSERT_TRUE(waitUntil([&] { return stopped.load(); }));
    child.reset();
    QHash<std::int64_t, ObjectID> inMain;
    for (ManagedObject *object : main->fetch(requestFor(u"TagSchema"_s)))
        inMain.insert(object->objectID().primaryKey(), object->objectID());
    ASSERT_EQ(inMain.size(), 3000);
    int other = 0;
    // Compares each id the child ever read with main's id for the same key. The ids have to be
    // equal and not just carry equal keys: a second id made for a record during a save would be
    // counted here.
    for (const auto &[primaryKey, id] : seen)
        if (!(inMain.value(primaryKey) == id))
            ++other;
    EXPECT_EQ(other, 0) << "of " << seen.size() << " ids the child read";
}

TEST_F(ManagedObjectContextTest, ChildFetchesJudgeByTheCurrentStateNotByOldCopies)
{
    ManagedObject *document = main->insertObject(u"DocumentSchema"_s);
    document->setValue(u"title"_s, u"x"_s);
    ASSERT_TRUE(main->save());
    auto child = main->makePrivateChild();
    const FetchRequest byTitle = requestFor(u"DocumentSchema"_s, u"title == 'x'"_s);
    // Gives the child a registered copy with the title "x". That copy stays in the child through
    // the deletion below, so the later fetches would find it if they judged by what the child
    // holds.
    child->performAndWait([&] { ASSERT_EQ(child->fetch(requestFor(u"DocumentSchema"_s)).size(), 1); });

    main->deleteObject(document);
    child->performAndWait([&] {
        EXPECT_EQ(child->fetch(byTitle).size(), 0) << "deleted in the parent, unsaved";
        EXPECT_EQ(child->count(byTitle), 0);
    });
    ASSERT_TRUE(main->save());
    child->performAndWait([&] {
        EXPECT_EQ(child->fetch(byTitle).size(), 0) << "deleted and saved";
        // The pending tag makes the child judge documents in memory instead of leaving the answer
        // to the store. The same fetch is repeated to show that both ways agree that the document
        // is gone.
        child->insertObject(u"TagSchema"_s);
        EXPECT_EQ(child->fetch(byTitle).size(), 0) << "with an unrelated change pending";
        EXPECT_EQ(child->count(byTitle), 0);
    });

    // A stored change of a record the child holds unchanged decides as well.
    ManagedObject *other = main->insertObject(u"DocumentSchema"_s);
    other->setValue(u"title"_s, u"y"_s);
    ASSERT_TRUE(main->save());
    // Registers the second document in the child while its title is still "y". Main then saves
    // "x", and the child must find it by the new title even though its own unchanged copy was read
    // earlier.
    child->performAndWait([&] { ASSERT_EQ(child->fetch(requestFor(u"DocumentSchema"_s)).size(), 1); });
    other->setValue(u"title"_s, u"x"_s);
    ASSERT_TRUE(main->save());
    child->performAndWait([&] {
        const QList<ManagedObject *> found = child->fetch(byTitle);
        ASSERT_EQ(found.size(), 1) << "the child's pending tag makes no difference";
        EXPECT_EQ(found.front()->objectID(), other->objectID());
    });
}

TEST_F(ManagedObjectContextTest, ARecordGoneAboveIsGoneBelowWhateverTheGrandchildChanged)
{
    // The ways a record can vanish above the grandchild. Deletions and resets are listed
    // separately because a reset leaves no deletion behind: the unsaved insert is simply no longer
    // there, and there is no row in the store to fall back on.
    enum class Gone {
        deletedInChild,
        deletedInMain,
        deletedInMainAndSaved,
        insertOfMainReset,
        insertOfChildReset
    };

    const struct {
        const char *name;
        Gone how;
    } cases[] = {{"deleted in the child", Gone::deletedInChild},
                 {"deleted in main", Gone::deletedInMain},
                 {"deleted in main and saved", Gone::deletedInMainAndSaved},
                 {"inserted in main, main reset", Gone::insertOfMainReset},
                 {"inserted in the child, child reset", Gone::insertOfChildReset}};

    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The number keeps the cases apart. Where the deletion is not saved by main, the row stays
        // in the store after the case, so a title shared between cases could match a record from
        // an earlier one.
        const QString title = u"kept %1"_s.arg(++n);
        const QString changed = u"changed %1"_s.arg(n);
        main->reset();
        auto child = main->makePrivateChild();
        auto grandchild = child->makePrivateChild();
        ObjectID id;
        if (c.how == Gone::insertOfMainReset) {
            ManagedObject *inserted = main->insertObject(u"DocumentSchema"_s);
            inserted->setValue(u"title"_s, title);
            id = inserted->objectID();
        } else if (c.how == Gone::insertOfChildReset) {
            child->performAndWait([&] {
                ManagedObject *inserted = child->insertObject(u"DocumentSchema"_s);
                inserted->setValue(u"title"_s, title);
                id = inserted->objectID();
            });
        } else {
            const std::int64_t primaryKey = seed(u"DocumentSchema"_s, {{{"title", title}}}).front();
            id = main->fetch(requestFor(u"DocumentSchema"_s, u"title == '%1'"_s.arg(title)))
                     .front()
                     ->objectID();
            ASSERT_EQ(id.primaryKey(), primaryKey);
        }
        // The grandchild takes its copy and changes it while the record still exists. This pending
        // change is what must not keep the record alive once it has gone from a context above.
        grandchild->performAndWait([&] {
            ManagedObject *object = grandchild->existingObject(id);
            ASSERT_NE(object, nullptr);
            object->setValue(u"title"_s, changed);
        });

        switch (c.how) {
        case Gone::deletedInChild:
            child->performAndWait([&] { child->deleteObject(child->existingObject(id)); });
            break;
        case Gone::deletedInMain:
        case Gone::deletedInMainAndSaved:
            main->deleteObject(main->existingObject(id));
            if (c.how == Gone::deletedInMainAndSaved) {
                ASSERT_TRUE(main->save());
            }
            break;
        case Gone::insertOfMainReset:
            main->reset();
            break;
        case Gone::insertOfChildReset:
            child->performAndWait([&] { child->reset(); });
            break;
        }

        const FetchRequest byChange = requestFor(u"DocumentSchema"_s, u"title == '%1'"_s.arg(changed));
        grandchild->performAndWait([&] {
            // The changed title exists only in the grandchild, so a match here would mean that its
            // own pending change was judged without asking whether the record still exists. The
            // count must reach the same answer as the fetch.
            EXPECT_TRUE(grandchild->fetch(byChange).isEmpty());
            EXPECT_EQ(grandchild->count(byChange), 0);
            for (const ManagedObject *object : grandchild->fetch(requestFor(u"DocumentSchema"_s)))
                EXPECT_NE(object->objectID().description(), id.description());
        });
        // The save agrees: the change has nothing to merge into, and says so.
        const ZqLogRecorder log;
        // The save returns true although its change is dropped. The exactly one warning that
        // follows is the only sign of it, and the recorder is created just before, so messages
        // from the earlier steps do not count.
        grandchild->performAndWait([&] { EXPECT_TRUE(grandchild->save()); });
        EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#store a saved change of"_s).size(), 1);
        child->performAndWait([&] {
            EXPECT_TRUE(child->fetch(byChange).isEmpty());
            // The child's save must not carry the dropped change further up either, which the last
            // check in main confirms.
            EXPECT_TRUE(child->save());
        });
        EXPECT_TRUE(main->fetch(byChange).isEmpty());
    }
}

TEST_F(ManagedObjectContextTest, AChildsFetchTakesEachKeyFromTheNearestContextThatChangedIt)
{
    const struct {
        const char *name;
        bool mainSaves;
        bool grandchildChanges; // a key of its own, over its copy read before main's change
    } cases[] = {{"main's change pending", false, false},
                 {"main's change saved", true, false},
                 {"the grandchild's change over main's pending one", false, true},
                 {"the grandchild's change over main's saved one", true, true}};

    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = u"child %1"_s.arg(++n);
        const std::int64_t primaryKey =
            seed(u"DocumentSchema"_s, {{{"title", u"old %1"_s.arg(n)}, {"notes", u"old"_s}}}).front();
        // Clears what the seeding and the previous case left registered in main, so that the new
        // child and grandchild start from the stored record.
        main->reset();
        auto child = main->makePrivateChild();
        auto grandchild = child->makePrivateChild();
        const ObjectID id =
            main->fetch(requestFor(u"DocumentSchema"_s, u"title == 'old %1'"_s.arg(n))).front()->objectID();
        ASSERT_EQ(id.primaryKey(), primaryKey);
        // The child holds the whole record and changes one key of it.
        child->performAndWait([&] { child->existingObject(id)->setValue(u"title"_s, title); });
        // This matches only if the title comes from the child and the notes from main. The child's
        // copy still has the notes "old", which it never changed, so taking the child's whole copy
        // as the nearest one would miss the record.
        const FetchRequest both =
            requestFor(u"DocumentSchema"_s, u"title == '%1' AND notes == 'main'"_s.arg(title));
        if (c.grandchildChanges)
            grandchild->performAndWait([&] {
                // Gives the grandchild a copy of its own with the old notes, plus one changed key.
                // The later fetch then has to judge the record by "star" from here, the title from
                // the child and the notes from main, and not by the old notes in this copy.
                grandchild->existingObject(id)->setValue(u"star"_s, true);
                EXPECT_EQ(grandchild->count(both), 0) << "before main's change";
            });
        main->existingObject(id)->setValue(u"notes"_s, u"main"_s);
        if (c.mainSaves) {
            ASSERT_TRUE(main->save());
        }

        grandchild->performAndWait([&] {
            const QList<ManagedObject *> found = grandchild->fetch(both);
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found.front()->objectID(), id);
            EXPECT_EQ(grandchild->count(both), 1);
            // The value is checked only where the grandchild had no changed copy beforehand. There
            // the object is expected to hold the same values by which the fetch selected it.
            if (!c.grandchildChanges) {
                EXPECT_EQ(found.front()->value(u"notes"_s), StoreValue(u"main"_s)) << "registered as judged";
            }
            EXPECT_TRUE(grandchild->save());
        });
        child->performAndWait([&] {
            EXPECT_EQ(child->count(both), 1);
            EXPECT_TRUE(child->save());
        });
        ASSERT_TRUE(main->save());
        const std::vector<StoreRecord> rows = store->fetchByPrimaryKeys({primaryKey});
        ASSERT_EQ(rows.size(), 1u);
        // After the three saves the row has each key from the context that changed it. The child's
        // save wrote its title without putting its old notes back over "main", because a save
        // passes on changed keys only.
        EXPECT_EQ(rows.front().value(u"title"_s), StoreValue(title));
        EXPECT_EQ(rows.front().value(u"notes"_s), StoreValue(u"main"_s));
        if (c.grandchildChanges) {
            EXPECT_EQ(rows.front().value(u"star"_s), StoreValue(true));
        }
    }
}

TEST_F(ManagedObjectContextTest, TextsSortByCodePointWithChangesPendingAsInTheStore)
{
    // U+FF21 comes before U+1F600 by code point. In UTF-16 the second is stored as a surrogate
    // pair starting with 0xD83D, which is less than 0xFF21, so comparing the 16-bit units of the
    // texts would reverse the two.
    seed(u"TagSchema"_s, {{{"title", u"\uFF21"_s}}, {{"title", u"\U0001F600"_s}}});
    FetchRequest request = requestFor(u"TagSchema"_s);
    request.sortDescriptors = {SortDescriptor{u"title"_s}};
    const auto titles = [&] {
        QStringList texts;
        for (const ManagedObject *object : main->fetch(request))
            texts.append(object->value(u"title"_s).toText());
        return texts;
    };
    EXPECT_EQ(titles(), (QStringList{u"\uFF21"_s, u"\U0001F600"_s}));
    // With an insert pending, the fetch sorts in memory. The new "b" goes first and the other two
    // must keep the order they had when the store sorted them.
    main->insertObject(u"TagSchema"_s)->setValue(u"title"_s, u"b"_s);
    EXPECT_EQ(titles(), (QStringList{u"b"_s, u"\uFF21"_s, u"\U0001F600"_s}));
}

TEST_F(ManagedObjectContextTest, LocalizedSortOfTheStoreEqualsTheSortWithChangesPending)
{
    // Case, accents, digits, an empty and a missing title, and equal titles ordered by their keys.
    seed(u"TagSchema"_s,
         {{{"title", u"\u00e9clair"_s}},
          {{"title", u"Eclair"_s}},
          {{"title", u"apple"_s}},
          {{"title", u"Zebra"_s}},
          {{"title", u"10 items"_s}},
          {{"title", u"2 items"_s}},
          {{"title", u""_s}},
          {{"uid", u"untitled"_s}},
          {{"title", u"stra\u00dfe"_s}},
          {{"title", u"Strasse"_s}},
          {{"title", u"apple"_s}}});
    for (const bool ascending : {true, false}) {
        FetchRequest request = requestFor(u"TagSchema"_s);
        request.sortDescriptors = {
            SortDescriptor{u"title"_s, ascending, SortDescriptor::Comparison::localizedCaseInsensitive}};
        const auto keys = [&] {
            QList<std::int64_t> order;
            // The pending insert has a temporary id and no place in the stored order, so it is
            // left out. What remains can be compared key by key with the order the store gave.
            for (const ManagedObject *object : main->fetch(request))
                if (!object->objectID().isTemporary())
                    order.append(object->objectID().primaryKey());
            return order;
        };
        const QList<std::int64_t> inTheStore = keys();
        ASSERT_EQ(inTheStore.size(), 11);
        // A pending insert that sorts nowhere near: the fetch now judges and sorts in memory.
        ManagedObject *pending = main->insertObject(u"TagSchema"_s);
        EXPECT_EQ(keys(), inTheStore) << "ascending " << ascending;
        // Takes the pending insert away again, so that the descending round also starts with a
        // baseline from the store and not from a sort in memory.
        main->deleteObject(pending);
        main->processPendingChanges();
    }
}

TEST_F(ManagedObjectContextTest, TiesGoByKeyInTheSortsDirectionAndNewObjectsAsTheNewest)
{
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        const QString group = ascending ? u"up"_s : u"down"_s;
        const QDateTime early = utc(2024, 3, 1);
        const QDateTime late = utc(2024, 3, 2);
        // Keys k0..k5, the two dates alternating.
        const std::vector<std::int64_t> k = seed(u"DocumentSchema"_s,
                                                 {{{"title", group}, {"date", early}},
                                                  {{"title", group}, {"date", late}},
                                                  {{"title", group}, {"date", early}},
                                                  {{"title", group}, {"date", late}},
                                                  {{"title", group}, {"date", early}},
                                                  {{"title", group}, {"date", late}}});
        FetchRequest request = requestFor(u"DocumentSchema"_s, u"title == '"_s + group + u"'"_s);
        request.sortDescriptors = {SortDescriptor{u"date"_s, ascending}};
        const auto fetched = [&] { return main->fetch(request); };
        const auto keys = [](const QList<ManagedObject *> &objects) {
            std::vector<std::int64_t> order;
            for (const ManagedObject *object : objects)
                order.push_back(object->objectID().primaryKey());
            return order;
        };
        // Ascending, the early dates come first and equal dates go by rising key: k0, k2, k4, then
        // k1, k3, k5. Descending reverses the ties as well as the dates, which gives k5, k3, k1
        // and then k4, k2, k0.
        const std::vector<std::int64_t> stored =
            ascending ? std::vector<std::int64_t>{k[0], k[2], k[4], k[1], k[3], k[5]}
                      : std::vector<std::int64_t>{k[5], k[3], k[1], k[4], k[2], k[0]};
        EXPECT_EQ(keys(fetched()), stored) << "as the store orders them";

        // Two new objects on the early date, sorted in memory, then saved and fetched from the store.
        ManagedObject *first = main->insertObject(u"DocumentSchema"_s);
        ManagedObject *second = main->insertObject(u"DocumentSchema"_s);
        for (ManagedObject *object : {first, second}) {
            object->setValue(u"title"_s, group);
            object->setValue(u"date"_s, early);
        }
        QList<ManagedObject *> expected;
        // Puts the stored objects into the expected order by looking up each key in a fetch. The
        // two new objects are not matched, as they have no stored key yet, and are added below.
        for (const std::int64_t key : stored)
            for (ManagedObject *object : fetched())
                if (object->objectID().primaryKey() == key)
                    expected.append(object);
        // Both go in at index 3, so the one inserted last stands first. Ascending this gives k0,
        // k2, k4, first, second, k1 and so on: after the older early dates. Descending it gives
        // k5, k3, k1, second, first, k4 and so on: before them.
        expected.insert(3, ascending ? second : first);
        expected.insert(3, ascending ? first : second);
        EXPECT_EQ(fetched(), expected) << "sorted in memory";
        ASSERT_TRUE(main->save());
        // The keys are given in the order of insertion. This is what allows unsaved objects to be
        // sorted as the newest: the store finds the same order by key once they are saved.
        EXPECT_GT(second->objectID().primaryKey(), first->objectID().primaryKey());
        EXPECT_EQ(fetched(), expected) << "sorted by the store after the save";
    }
}

TEST_F(ManagedObjectContextTest, LargeValuesOfAChildsObjectBelongToTheStateItWasReadIn)
{
    enum class Then { changed, deleted, changedAfterCopy };
    for (const Then then : {Then::changed, Then::deleted, Then::changedAfterCopy}) {
        SCOPED_TRACE(static_cast<int>(then));
        main->reset();
        ManagedObject *document = main->insertObject(u"DocumentSchema"_s);
        document->setValue(u"title"_s, u"old title"_s);
        document->setValue(u"content"_s, u"old content"_s);
        ASSERT_TRUE(main->save());
        const ObjectID id = document->objectID();
        // Drops the object that was used for the insert, so that the document below is loaded from
        // the store and does not still hold the content it was given by the setter.
        main->reset();
        document = main->existingObject(id);
        ASSERT_NE(document, nullptr);
        if (then == Then::changedAfterCopy)
            document->setValue(u"notes"_s, u"pending"_s); // the child copies the parent's object

        auto child = main->makePrivateChild();
        ManagedObject *copy = nullptr;
        // The copy is taken but none of its values is read here. The content is asked for only
        // after main has overwritten or deleted the row, so the child cannot depend on finding it
        // there at that time.
        child->performAndWait([&] { copy = child->existingObject(id); });
        ASSERT_NE(copy, nullptr);

        if (then == Then::deleted) {
            main->deleteObject(document);
        } else {
            document->setValue(u"title"_s, u"new title"_s);
            document->setValue(u"content"_s, u"new content"_s);
        }
        // The save replaces the stored content or removes the row. The child's copy must still
        // give the old title together with the old content; a new content beside an old title
        // would mix two states of the record.
        ASSERT_TRUE(main->save());

        child->performAndWait([&] {
            EXPECT_EQ(copy->value(u"title"_s), StoreValue(u"old title"_s));
            EXPECT_EQ(copy->value(u"content"_s), StoreValue(u"old content"_s));
        });
    }
}

// Documents that compute "contactTitle" from their contact.
std::shared_ptr<const ModelDescription> modelWithContactTitle()
{
    std::shared_ptr<ModelDescription> model = loadShippedModel();
    model->addComputedKey(u"DocumentSchema"_s, u"contactTitle"_s, {u"contact"_s});
    return model;
}

class ManagedObjectContextComputedKeyTest : public ::testing::Test, public ContextFixtureBase
{
protected:
    // The changed model has to be handed to the base class constructor, because the key must be
    // part of the model from the start for the store and contexts built on it.
    ManagedObjectContextComputedKeyTest()
        : ContextFixtureBase(modelWithContactTitle())
    {
    }
};

TEST_F(ManagedObjectContextComputedKeyTest, PredicatesOnComputedKeysAreJudgedInMemory)
{
    // A missing contact gives a null value and not an empty text. Upper case makes the computed
    // value differ from the stored one, so "acme" and "Acme" both become "ACME", which a
    // comparison with the contact itself would not match.
    main->setComputedValue([](const StoreRecord &record, const QString &) {
        const StoreValue contact = record.value(u"contact"_s);
        return contact.isNull() ? StoreValue() : StoreValue(contact.toText().toUpper());
    });
    main->insertObject(u"DocumentSchema"_s)->setValue(u"contact"_s, u"acme"_s);
    ASSERT_TRUE(main->save());
    main->insertObject(u"DocumentSchema"_s)->setValue(u"contact"_s, u"Acme"_s);
    main->insertObject(u"DocumentSchema"_s)->setValue(u"contact"_s, u"other"_s);
    // Drops the two unsaved documents, so that they cannot add to the result. The saved "acme" and
    // the "Acme" inserted next are the two expected; a third would mean that one of the dropped
    // inserts was still being judged.
    main->reset();
    main->insertObject(u"DocumentSchema"_s)->setValue(u"contact"_s, u"Acme"_s);
    const QList<ManagedObject *> found =
        main->fetch(requestFor(u"DocumentSchema"_s, u"contactTitle == 'ACME'"_s));
    EXPECT_EQ(found.size(), 2) << "the saved one and the new one";
    EXPECT_EQ(found.front()->value(u"contactTitle"_s), StoreValue(u"ACME"_s));
}

// One key read from entities that hold its attribute at different positions ("category" is the 14th
// attribute of a contact and the 30th of a document), from one that lacks it, and for a computed key:
// each read answers what reading by the name answers.
TEST_F(ManagedObjectContextComputedKeyTest, AKeyReadsWhatItsNameReadsOnEveryEntity)
{
    main->setComputedValue([](const StoreRecord &record, const QString &) {
        return StoreValue(record.value(u"contact"_s).toText().toUpper());
    });
    ManagedObject *document = main->insertObject(u"DocumentSchema"_s);
    document->setValue(u"category"_s, u"travel"_s);
    document->setValue(u"contact"_s, u"acme"_s);
    ManagedObject *contact = main->insertObject(u"ContactSchema"_s);
    contact->setValue(u"category"_s, u"suppliers"_s);
    ManagedObject *tag = main->insertObject(u"TagSchema"_s);
    // A precondition of the test: if both entities had the attribute at the same position, an
    // index remembered from one would happen to be right for the other and the reads below would
    // prove nothing.
    ASSERT_NE(document->entity().attributeIndex(u"category"_s),
              contact->entity().attributeIndex(u"category"_s));

    const AttributeKey category(u"category"_s);
    // The second round reads with a key that has meanwhile been used on a contact and refused by a
    // tag, so it also shows that neither use spoils the next read of a document.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(document->value(category), StoreValue(u"travel"_s));
        EXPECT_EQ(contact->value(category), StoreValue(u"suppliers"_s));
        try {
            tag->value(category);
            ADD_FAILURE() << "a tag has no category";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.errorCase(), StoreError::Case::unknownKey);
        }
    }
    EXPECT_EQ(document->value(attributeKey<u"contactTitle">()), StoreValue(u"ACME"_s));
    EXPECT_EQ(document->value(attributeKey<u"category">()), document->value(u"category"_s));
    EXPECT_EQ(&attributeKey<u"category">(), &attributeKey<u"category">()) << "one key per name";
}

// The same key set on both entities in turn, so that its index from one is never used on the other; an
// entity without the attribute, and a computed key, refuse it as setting by the name does.
TEST_F(ManagedObjectContextComputedKeyTest, AKeySetsWhatItsNameSetsOnEveryEntity)
{
    ManagedObject *document = main->insertObject(u"DocumentSchema"_s);
    ManagedObject *contact = main->insertObject(u"ContactSchema"_s);
    ManagedObject *tag = main->insertObject(u"TagSchema"_s);
    // Saving first clears the inserted state, so that the changed keys checked below come from the
    // keyed setter alone.
    ASSERT_TRUE(main->save());
    ASSERT_NE(document->entity().attributeIndex(u"category"_s),
              contact->entity().attributeIndex(u"category"_s));

    const AttributeKey category(u"category"_s);
    // The loop alternates between the entities twice with new values. The contact gets a different
    // text from the document, so a value written to the wrong object or attribute would show in
    // the reads by name.
    for (const QString &value : {u"travel"_s, u"office"_s}) {
        const QString suppliers = value + u" suppliers"_s;
        document->setPrimitiveValue(category, value);
        contact->setPrimitiveValue(category, suppliers);
        EXPECT_EQ(document->value(u"category"_s), StoreValue(value));
        EXPECT_EQ(contact->value(u"category"_s), StoreValue(suppliers));
        // Only "category" may be listed, in the second round too: the refused attempts of the
        // first round must not have marked another key as changed.
        EXPECT_EQ(document->changedKeys(), QSet<QString>{u"category"_s});
        // Pairs each key with an object that has to refuse it: the tag lacks "category", and the
        // document has "contactTitle" only as a computed value. The comparison of addresses below
        // selects the object that belongs to the key.
        for (const AttributeKey *refused : {&category, &attributeKey<u"contactTitle">()}) {
            try {
                (refused == &category ? tag : document)->setPrimitiveValue(*refused, StoreValue(value));
                ADD_FAILURE() << qPrintable(refused->name()) << " was set";
            } catch (const StoreError &error) {
                EXPECT_EQ(error.errorCase(), StoreError::Case::unknownKey);
            }
        }
    }
    ASSERT_TRUE(main->save());
    // Counts through the store's data after the save. Only the document has exactly "office"; the
    // contact ended with "office suppliers" and is of another entity anyway.
    EXPECT_EQ(
        main->count(FetchRequest{u"DocumentSchema"_s, Predicate::fromFormat(u"category == 'office'"_s)}),
        1);
}

TEST_F(ManagedObjectContextComputedKeyTest, ASortInMemoryReadsEachComputedValueOnce)
{
    int reads = 0;
    main->setComputedValue([&reads](const StoreRecord &record, const QString &) {
        ++reads;
        return StoreValue(record.value(u"contact"_s).toText().toUpper());
    });
    for (int i = 0; i < 60; ++i)
        main->insertObject(u"DocumentSchema"_s)->setValue(u"contact"_s, u"c%1"_s.arg(i % 7));
    ASSERT_TRUE(main->save());
    FetchRequest request = requestFor(u"DocumentSchema"_s);
    request.sortDescriptors = {SortDescriptor{u"contactTitle"_s, false}};
    // Discards the reads made while inserting and saving, so that the count covers the fetch
    // alone.
    reads = 0;
    const QList<ManagedObject *> found = main->fetch(request);
    // One read for each of the 60 documents. A comparison that computed its values each time it
    // was called would need many more, since sorting compares each object several times.
    EXPECT_EQ(reads, 60);
    ASSERT_EQ(found.size(), 60);
    for (qsizetype i = 1; i < found.size(); ++i) {
        const QString previous = found[i - 1]->value(u"contact"_s).toText();
        const QString current = found[i]->value(u"contact"_s).toText();
        // The 60 contacts have only seven values, c0 to c6, so there are many ties, and in a
        // descending sort the higher key has to come first within each. Comparing the contact is
        // enough, because upper case does not change the order of these texts.
        EXPECT_TRUE(previous > current
                    || (previous == current
                        && found[i - 1]->objectID().primaryKey() > found[i]->objectID().primaryKey()))
            << "row " << i;
    }
}

} // namespace
