// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/EntityDescription.h"

#include "StoreTestModel.h"
#include "platform/store/StoreError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Declares computed keys on the shipped model and checks how EntityDescription follows them from a
// changed key to the values derived from it. SetUp() adds the declarations through the model; the
// tests then read them back from the entities, which see their own keys and those of their parent
// entity. The answers of keysAffectedBy() are sorted by name and name each key once.
class EntityDescriptionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A few of the document's derived values, declared as the data model declares them.
        m_model->addComputedKey(u"DocumentSchema"_s, u"zqNet"_s, {u"gross"_s, u"tax"_s});
        m_model->addComputedKey(u"DocumentSchema"_s,
                                u"amountNormalized"_s,
                                {u"gross"_s, u"amount"_s, u"currencyCode"_s, u"doctype"_s});
        // Rests on another computed key as well as on stored ones, so a change of gross reaches it
        // only through amountNormalized.
        m_model->addComputedKey(u"DocumentSchema"_s,
                                u"signedAmountNormalized"_s,
                                {u"amountNormalized"_s, u"doctype"_s, u"credit"_s});
        m_model->addComputedKey(u"DocumentSchema"_s, u"amountString"_s, {u"amountNormalized"_s});
        m_model->addComputedKey(u"BaseSchema"_s, u"zqIsDeleted"_s, {u"deleted_"_s});
    }

    std::shared_ptr<ModelDescription> m_model = loadShippedModel();
};

// Traced for gross: it feeds zqNet and amountNormalized directly, and amountNormalized in turn
// feeds amountString and signedAmountNormalized, which makes four. The changed key itself is not
// in the answer.
TEST_F(EntityDescriptionTest, ChangeOfAStoredKeyReachesEveryDerivedValue)
{
    const EntityDescription &document = m_model->requireEntity(u"DocumentSchema"_s);
    EXPECT_EQ(
        document.keysAffectedBy(u"gross"_s),
        (QStringList{u"amountNormalized"_s, u"amountString"_s, u"signedAmountNormalized"_s, u"zqNet"_s}));
    EXPECT_EQ(document.keysAffectedBy(u"tax"_s), (QStringList{u"zqNet"_s}));
    EXPECT_EQ(document.keysAffectedBy(u"credit"_s), (QStringList{u"signedAmountNormalized"_s}));
    EXPECT_EQ(document.keysAffectedBy(u"deleted_"_s), (QStringList{u"zqIsDeleted"_s})); // inherited
    EXPECT_TRUE(document.keysAffectedBy(u"title"_s).isEmpty());
}

// A key declared on BaseSchema is seen by both entities, while one declared on DocumentSchema
// stays unknown to its sibling TagSchema.
TEST_F(EntityDescriptionTest, ComputedKeysApplyToSubEntitiesOnly)
{
    const EntityDescription &document = m_model->requireEntity(u"DocumentSchema"_s);
    const EntityDescription &tag = m_model->requireEntity(u"TagSchema"_s);
    EXPECT_TRUE(document.isComputedKey(u"zqNet"_s));
    EXPECT_FALSE(tag.isComputedKey(u"zqNet"_s));
    EXPECT_TRUE(tag.isComputedKey(u"zqIsDeleted"_s));
    EXPECT_TRUE(tag.keysAffectedBy(u"gross"_s).isEmpty());
    EXPECT_EQ(document.computedKeyDependencies(u"zqNet"_s), (QStringList{u"gross"_s, u"tax"_s}));
}

TEST_F(EntityDescriptionTest, StoredKeyCannotBeDeclaredComputed)
{
    // gross is already a stored key of the entity, and NoSchema is no entity of the model; both
    // declarations are refused with a StoreError.
    EXPECT_THROW(m_model->addComputedKey(u"DocumentSchema"_s, u"gross"_s, {u"tax"_s}), StoreError);
    EXPECT_THROW(m_model->addComputedKey(u"NoSchema"_s, u"x"_s, {}), StoreError);
}

TEST_F(EntityDescriptionTest, CycleOfComputedKeysEnds)
{
    // a needs b, and b needs a and title. From title the search finds b, then a, then b again,
    // where it has to stop; both keys are named once.
    m_model->addComputedKey(u"TagSchema"_s, u"a"_s, {u"b"_s});
    m_model->addComputedKey(u"TagSchema"_s, u"b"_s, {u"a"_s, u"title"_s});
    EXPECT_EQ(m_model->requireEntity(u"TagSchema"_s).keysAffectedBy(u"title"_s),
              (QStringList{u"a"_s, u"b"_s}));
}

} // namespace
