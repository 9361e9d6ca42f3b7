// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ObjectID.h"

#include "StoreTestModel.h"
#include "platform/store/ObjectIDRegistryPrivate.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Copies share one identity: making `id` permanent is seen through `copy`, which the registry was
// never given.
TEST(ObjectIDTest, TemporaryIdsTurnPermanentForEveryCopy)
{
    auto model = loadShippedModel();
    const EntityDescription &tag = model->requireEntity(u"TagSchema"_s);
    ObjectIDRegistry registry;
    const ObjectID id = ObjectID::makeTemporary(tag);
    const ObjectID copy = id;
    EXPECT_TRUE(copy.isTemporary());
    // Two temporary ids of the same entity differ, as each call makes a new identity.
    EXPECT_NE(id, ObjectID::makeTemporary(tag));
    EXPECT_TRUE(id.description().startsWith(u"x-store://TagSchema/t"_s));
    // Gives the id its row key and enters it in the registry, which is why the lookup of row 7
    // below finds this id instead of making a second one.
    registry.makePermanent(id, 7);
    EXPECT_FALSE(copy.isTemporary());
    EXPECT_EQ(copy.primaryKey(), 7);
    EXPECT_EQ(registry.idForPrimaryKey(tag, 7), id) << "a row read later maps to the same id";
    EXPECT_EQ(id.description(), u"x-store://TagSchema/p7"_s);
}

TEST(ObjectIDTest, RegistryHandsOutOneIdPerRowWhileItIsInUse)
{
    auto model = loadShippedModel();
    const EntityDescription &tag = model->requireEntity(u"TagSchema"_s);
    ObjectIDRegistry registry;
    // Holding `first` matters: the registry keeps a row's id only while somebody uses it.
    const ObjectID first = registry.idForPrimaryKey(tag, 3);
    EXPECT_EQ(registry.idForPrimaryKey(tag, 3), first);
    EXPECT_NE(registry.idForPrimaryKey(tag, 4), first);
    EXPECT_EQ(&first.entity(), &tag);
    EXPECT_TRUE(ObjectID().isNull());
}

TEST(ObjectIDTest, CopiesAndMovesKeepTheOneIdentity)
{
    auto model = loadShippedModel();
    const EntityDescription &tag = model->requireEntity(u"TagSchema"_s);
    ObjectIDRegistry registry;
    const ObjectID id = registry.idForPrimaryKey(tag, 9);
    ObjectID copy = id;
    ObjectID moved = std::move(copy);
    // A move leaves its source null, so the identity is handed over and not counted twice.
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(moved, id);
    copy = moved;
    // Drops one of the holders; `copy` has to keep the identity alive on its own.
    moved = ObjectID();
    EXPECT_EQ(copy, id);
    EXPECT_TRUE(moved.isNull());
    // Moving an id onto itself must not release it, which a plain "drop the old, take the new,
    // clear the source" would do.
    copy = std::move(copy);
    EXPECT_EQ(copy.hashValue(), id.hashValue());
    EXPECT_EQ(copy.primaryKey(), 9);
}

TEST(ObjectIDTest, RegistryDropsIdsNobodyHoldsAndKeepsTheOthers)
{
    auto model = loadShippedModel();
    const EntityDescription &tag = model->requireEntity(u"TagSchema"_s);
    ObjectIDRegistry registry;
    std::vector<ObjectID> held;
    for (std::int64_t key = 1; key <= 300; ++key) {
        // This id ends with the iteration unless it is copied to `held`, so 100 of the 300 rows
        // stay in use.
        const ObjectID id = registry.idForPrimaryKey(tag, key);
        if (key % 3 == 0)
            held.push_back(id);
    }
    const ObjectID temporary = ObjectID::makeTemporary(tag);
    // Key 1000 lies outside both loops' ranges, so no other lookup touches this row before the
    // check at the end.
    registry.makePermanent(temporary, 1000);
    // Enough new rows to fill the table several times over.
    for (std::int64_t key = 2000; key < 12000; ++key)
        registry.idForPrimaryKey(tag, key);
    // 10301 rows were given ids and only 101 of them are still held. The wide bound leaves the
    // registry free to drop unused ids in batches.
    EXPECT_LT(registry.size(), 5000u) << "ids nobody holds are dropped";
    for (const ObjectID &id : held)
        EXPECT_EQ(registry.idForPrimaryKey(tag, id.primaryKey()), id);
    EXPECT_EQ(registry.idForPrimaryKey(tag, 1000), temporary);
    // 5 is no multiple of 3, so nobody held this row's id.
    EXPECT_EQ(registry.idForPrimaryKey(tag, 5).primaryKey(), 5) << "a dropped id is made again";
}

TEST(ObjectIDTest, ThreadsGetTheSameIdForARowWhileOneHoldsIt)
{
    auto model = loadShippedModel();
    const EntityDescription &tag = model->requireEntity(u"TagSchema"_s);
    ObjectIDRegistry registry;
    // Keeps the ids of rows 1 to 100 alive throughout, so the threads have to find these and not
    // make new ones.
    std::vector<ObjectID> held;
    for (std::int64_t key = 1; key <= 100; ++key)
        held.push_back(registry.idForPrimaryKey(tag, key));
    // Sized before the threads start: each thread appends to its own element, so the outer vector
    // never changes and no lock is needed.
    std::vector<std::vector<ObjectID>> seen(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] {
            // `t` is captured by value because the loop outside changes it while threads run. It
            // also separates the passing rows: thread 0 uses keys 1000 to 1199, thread 3 uses 1600
            // to 1799.
            for (int round = 0; round < 50; ++round) {
                // Rows nobody keeps come and go meanwhile.
                for (std::int64_t key = 1000; key < 1200; ++key)
                    ObjectID passing =
                        registry.idForPrimaryKey(tag, key + static_cast<std::int64_t>(t) * 200);
                for (std::int64_t key = 1; key <= 100; ++key)
                    if (round == 49)
                        seen[t].push_back(registry.idForPrimaryKey(tag, key));
            }
        });
    // `seen` may only be read once all threads have ended.
    for (std::thread &thread : threads)
        thread.join();
    for (const std::vector<ObjectID> &ids : seen)
        EXPECT_EQ(ids, held);
}

} // namespace
