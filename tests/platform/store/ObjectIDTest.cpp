// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ObjectID.h"

#include "StoreTestModel.h"
#include "platform/store/ObjectIDRegistryPrivate.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

TEST(ObjectIDTest, TemporaryIdsTurnPermanentForEveryCopy)
{
    auto model = loadShippedModel();
    const EntityDescription &tag = model->requireEntity(u"TagSchema"_s);
    ObjectIDRegistry registry;
    const ObjectID id = ObjectID::makeTemporary(tag);
    const ObjectID copy = id;
    EXPECT_TRUE(copy.isTemporary());
    EXPECT_NE(id, ObjectID::makeTemporary(tag));
    EXPECT_TRUE(id.description().startsWith(u"x-store://TagSchema/t"_s));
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
    const ObjectID first = registry.idForPrimaryKey(tag, 3);
    EXPECT_EQ(registry.idForPrimaryKey(tag, 3), first);
    EXPECT_NE(registry.idForPrimaryKey(tag, 4), first);
    EXPECT_EQ(&first.entity(), &tag);
    EXPECT_TRUE(ObjectID().isNull());
}

} // namespace
