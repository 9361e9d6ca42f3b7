// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/SettingsRecords.h"

#include "ModelTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/ZqDevice.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using SettingsRecordsTest = ModelFixture;

// The uid is written out here, so the tests check that the code arrives at this fixed value
// instead of comparing its answer with itself.
const QString sharedUid = QStringLiteral("00000000000000000000000001");

// Puts the question to the store and not to a context, so a result of 1 means the record was
// saved, and an insert still pending in a context does not count.
std::int64_t storedCount(const std::shared_ptr<SqliteStore> &store, const char *entity, const QString &uid)
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entity);
    request.predicate = Predicate::fromFormat(QStringLiteral("uid == %@"), {uid});
    return store->count(request);
}

TEST_F(SettingsRecordsTest, SharedSingletonIsMadeOnceAndSaved)
{
    const SettingsSchema first = SettingsSchema::zqSingleton(*main);
    const SettingsSchema second = SettingsSchema::zqSingleton(*main);
    // The same managed object comes back, which is stricter than an equal uid: the second call
    // found the first call's record.
    EXPECT_EQ(first.object(), second.object());
    EXPECT_EQ(first.uid(), sharedUid);
    EXPECT_EQ(first.title(), QStringLiteral("Shared settings"));
    EXPECT_EQ(first.via(), QStringLiteral("singleton"));
    EXPECT_TRUE(first.name().isNull());
    EXPECT_TRUE(first.sDuplicateDetection()); // the insert defaults of a new shared record
    EXPECT_FALSE(first.sFeatureIdentifier());
    // The test itself saves nothing, so a clean context here means the lookup saved the record it
    // made.
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(storedCount(store, "SettingsSchema", sharedUid), 1);

    // Another context over the same store finds the saved record instead of making one.
    std::unique_ptr<ManagedObjectContext> other = ManagedObjectContext::makeMainContext(store);
    // This context shares no objects with main, so the title can only come from the saved row.
    const SettingsSchema again = SettingsSchema::zqSingleton(*other);
    EXPECT_EQ(again.title(), QStringLiteral("Shared settings"));
    EXPECT_EQ(storedCount(store, "SettingsSchema", sharedUid), 1);
}

TEST_F(SettingsRecordsTest, LocalSingletonUsesTheDeviceIdAndName)
{
    // The device id serves as uid, which gives each machine its own record. Title and name both
    // take the device name, while the shared record's name stays null.
    const LocalSchema local = LocalSchema::zqSingleton(*main);
    EXPECT_EQ(local.uid(), zqCurrentDeviceId());
    EXPECT_EQ(local.title(), zqDeviceDisplayName());
    EXPECT_EQ(local.name(), zqDeviceDisplayName());
    EXPECT_EQ(local.via(), QStringLiteral("singleton"));
    EXPECT_EQ(LocalSchema::zqSingleton(*main).object(), local.object());
    EXPECT_EQ(storedCount(store, "LocalSchema", zqCurrentDeviceId()), 1);
}

TEST_F(SettingsRecordsTest, OtherMachinesRecordsAreNotReturned)
{
    // Saved before the singleton is first asked for, so a lookup that took whichever LocalSchema
    // record exists would return this one instead of making the device's own.
    zqCreateRecord<LocalSchema>(*main, QStringLiteral("other-machine"), QStringLiteral("them@there"));
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    EXPECT_EQ(LocalSchema::zqSingleton(*main).uid(), zqCurrentDeviceId());
    // Without a predicate the count covers the whole entity: the other machine's record plus this
    // device's.
    EXPECT_EQ(zqCount(*main, QStringLiteral("LocalSchema"), std::nullopt), 2);
}

struct DeletedCase {
    const char *name;
    bool shared;
};

// TEST_P needs a fixture that also carries the parameter, so the plain ModelFixture alias used
// above is not enough here.
class SettingsRecordsDeletedTest : public ModelFixture, public testing::WithParamInterface<DeletedCase>
{
};

TEST_P(SettingsRecordsDeletedTest, DeletedSingletonIsReturnedNotRemade)
{
    const bool shared = GetParam().shared;
    // Both branches are wrapped as BaseSchema to give the conditional one type; the deleted flag
    // is reached through that base for either kind.
    BaseSchema record = shared ? BaseSchema(SettingsSchema::zqSingleton(*main).object())
                               : BaseSchema(LocalSchema::zqSingleton(*main).object());
    record.setZqIsDeleted(true);
    // The flag must be in the store before the reset, because the reset discards what the context
    // holds. The next lookup then has to read the record afresh.
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    zqResetAndWait(*main);

    const BaseSchema again = shared ? BaseSchema(SettingsSchema::zqSingleton(*main).object())
                                    : BaseSchema(LocalSchema::zqSingleton(*main).object());
    // The lookup does not skip records marked as deleted. If it did, it would make a second record
    // under the same uid and the count below would be 2.
    EXPECT_TRUE(again.zqIsDeleted());
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(shared ? storedCount(store, "SettingsSchema", sharedUid)
                     : storedCount(store, "LocalSchema", zqCurrentDeviceId()),
              1);
}

INSTANTIATE_TEST_SUITE_P(Kinds,
                         SettingsRecordsDeletedTest,
                         testing::Values(DeletedCase{"Shared", true}, DeletedCase{"Local", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsRecordsTest, ChildAskingForAMissingRecordHasTheRootMakeIt)
{
    std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    const SettingsSchema inChild = SettingsSchema::zqSingleton(*child);
    EXPECT_EQ(inChild.object()->context(), child.get());
    // Starts as true so that the check below fails if the block never runs.
    bool childHasChanges = true;
    QString title;
    // A private context has its own queue, so its state is read inside the block and carried out
    // through the two locals.
    child->performAndWait([&] {
        childHasChanges = child->hasChanges();
        title = inChild.title();
    });
    EXPECT_FALSE(childHasChanges); // nothing of its own to save into the parent
    EXPECT_EQ(title, QStringLiteral("Shared settings"));
    // The count is already 1 although the child has not saved, so the record reached the store
    // through the root.
    EXPECT_EQ(storedCount(store, "SettingsSchema", sharedUid), 1);

    // Saving the child changes nothing about the count; the root's record is the one.
    zqSaveToParent(*child);
    const SettingsSchema inMain = SettingsSchema::zqSingleton(*main);
    EXPECT_EQ(inMain.uid(), sharedUid);
    EXPECT_EQ(storedCount(store, "SettingsSchema", sharedUid), 1);
}

TEST_F(SettingsRecordsTest, ChildOfAChildStillMakesNoRecordOfItsOwn)
{
    std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    std::unique_ptr<ManagedObjectContext> grandchild = zqMakePrivateContext(*child);
    const LocalSchema local = LocalSchema::zqSingleton(*grandchild);
    EXPECT_EQ(local.object()->context(), grandchild.get());
    // Saves travel one level at a time, so the grandchild goes first and the child second. A
    // record made by either of them would arrive in main this way and raise the last count to 2.
    zqSaveToParent(*grandchild);
    zqSaveToParent(*child);
    EXPECT_EQ(storedCount(store, "LocalSchema", zqCurrentDeviceId()), 1);
    EXPECT_EQ(zqCount(*main, QStringLiteral("LocalSchema"), std::nullopt), 1);
}

TEST_F(SettingsRecordsTest, ChildrenRacingOnWorkerThreadsMakeOneRecord)
{
    constexpr int workers = 4;
    // The contexts are made on this thread before any worker starts, and each worker then uses
    // just the one at its index.
    std::vector<std::unique_ptr<ManagedObjectContext>> children;
    for (int i = 0; i < workers; ++i)
        children.push_back(zqMakePrivateContext(*main));
    std::atomic<int> finished = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) {
        // The index is captured by value because the loop changes it while the threads run.
        // Everything else is captured by reference and outlives the joins.
        threads.emplace_back([&, i] {
            ManagedObjectContext &child = *children[static_cast<size_t>(i)];
            SettingsSchema::zqSingleton(child);
            LocalSchema::zqSingleton(child);
            zqSaveToParent(child);
            // Counted last, so a total of 4 means that each worker is through with its lookups and
            // its save.
            ++finished;
        });
    }
    // The root's queue is this thread: keep it running while the workers hop onto it.
    const bool done = QTest::qWaitFor([&] { return finished.load() == workers; }, 30000);
    // Joining comes before the assertion: a failed ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the process.
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_TRUE(done);
    // A duplicate pushed up by a child would be pending in main; this save brings it to the store,
    // where the counts would show it.
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    EXPECT_EQ(storedCount(store, "SettingsSchema", sharedUid), 1);
    EXPECT_EQ(storedCount(store, "LocalSchema", zqCurrentDeviceId()), 1);
}

TEST_F(SettingsRecordsTest, EnsureMakesBothRecordsOnceOnTheMainContext)
{
    zqEnsureSettingsRecords(*main);
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(storedCount(store, "SettingsSchema", sharedUid), 1);
    EXPECT_EQ(storedCount(store, "LocalSchema", zqCurrentDeviceId()), 1);

    std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    // Read after the child is made, so the comparison covers the two lookups alone.
    const int rootFetches = main->storeFetchCount();
    SettingsSchema::zqSingleton(*child);
    LocalSchema::zqSingleton(*child);
    EXPECT_EQ(main->storeFetchCount(), rootFetches); // found in the child: the root was not asked

    // A repeated call must find both records: no pending change, and still one record in each
    // entity.
    zqEnsureSettingsRecords(*main);
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(zqCount(*main, QStringLiteral("SettingsSchema"), std::nullopt), 1);
    EXPECT_EQ(zqCount(*main, QStringLiteral("LocalSchema"), std::nullopt), 1);
}

TEST_F(SettingsRecordsTest, SharedSettingReadsTheSharedRecord)
{
    SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    settings.setSShowContact(true);
    settings.setSDefaultDoctype(QStringLiteral("kind-uid"));
    ASSERT_TRUE(zqSaveAndHandleError(*main));

    // The getter is passed as a member pointer and its return type decides the optional's type,
    // bool here and QString for the child below.
    EXPECT_EQ(zqSharedSetting(*main, &SettingsSchema::sShowContact), std::optional<bool>(true));
    std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    EXPECT_EQ(zqSharedSetting(*child, &SettingsSchema::sDefaultDoctype),
              std::optional<QString>(QStringLiteral("kind-uid")));
}

TEST_F(SettingsRecordsTest, SharedSettingMakesTheRecordWhenMissing)
{
    // No singleton was asked for before, so the true is the insert default of a record made by
    // this very call.
    EXPECT_EQ(zqSharedSetting(*main, &SettingsSchema::sDuplicateDetection), std::optional<bool>(true));
    EXPECT_EQ(storedCount(store, "SettingsSchema", sharedUid), 1);
}

TEST_F(SettingsRecordsTest, SharedSettingOnAClosedStoreIsNoneAndMakesNothing)
{
    // The store goes away before any record exists, so the record can be neither found nor saved.
    // The empty optional keeps this case apart from a stored false, and no half-made insert may
    // stay in the context.
    store->removeFromCoordinator();
    EXPECT_EQ(zqSharedSetting(*main, &SettingsSchema::sShowContact), std::nullopt);
    EXPECT_FALSE(main->hasChanges());
}

} // namespace
