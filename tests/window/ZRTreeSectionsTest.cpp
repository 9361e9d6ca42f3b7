// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeSections.h"

#include "TreeTestSupport.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "model/TagSchema.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRTagTreeObject.h"

using namespace Qt::StringLiterals;

namespace
{

using ZRTreeSectionsTest = TreeFixture;

// Checks the contact, category and tag sections of the source tree. Records are made in the
// fixture's main context and saved, and a section is then built from them with a fresh build().
// The child uids are compared as a list, which fixes the order of the nodes as well as their
// number, and the unassigned node is expected last each time. Which documents a node stands for is
// checked by running its predicates against the stored documents.
TEST_F(ZRTreeSectionsTest, EmptySectionsHoldTheUnassignedNodeOnly)
{
    // The three builders share one signature, so a plain function pointer lets a single loop put
    // them through the same checks.
    struct Case {
        std::shared_ptr<ZRGroupTreeObject> (*add)(const ZRTreeBuild &, std::optional<bool>);
        QString header;
        QString unassigned;
        QString title;
    };

    const Case cases[] = {{addContacts, u"contacts"_s, u"contacts/unassigned"_s, u"No Contact"_s},
                          {addCategories, u"categories"_s, u"categories/unassigned"_s, u"No Category"_s},
                          {addTags, u"tags"_s, u"tags/unassigned"_s, u"No Tags"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        const std::shared_ptr<ZRGroupTreeObject> section = c.add(build(), std::nullopt);
        EXPECT_EQ(section->uid(), c.header);
        EXPECT_TRUE(section->sourceGroup());
        // The header selects no documents by itself, while its unassigned child below carries a
        // predicate.
        EXPECT_FALSE(section->predicate().has_value());
        // An assertion, because the next line takes front() of the children, which is undefined on
        // an empty list.
        ASSERT_EQ(childUids(*section), QStringList{c.unassigned});
        const ZRTreeObject &unassigned = *section->children().front();
        EXPECT_EQ(unassigned.title(), c.title);
        EXPECT_FALSE(unassigned.editableTitle());
        EXPECT_TRUE(unassigned.predicate().has_value());
        EXPECT_FALSE(unassigned.badgePredicate().has_value());
    }
}

TEST_F(ZRTreeSectionsTest, RecordsSortedByTitleArchivedOnesDimmedOrLeftOut)
{
    // Created in the order zeta, Alpha, beta, so the expected alpha, beta, zeta cannot come from
    // the order of insertion.
    zqCreateRecord<ContactSchema>(*main, u"c-zeta"_s, u"zeta"_s);
    zqCreateRecord<ContactSchema>(*main, u"c-alpha"_s, u"Alpha"_s);
    ContactSchema archived = zqCreateRecord<ContactSchema>(*main, u"c-beta"_s, u"beta"_s);
    archived.setZqIsArchived(true);
    ContactSchema deleted = zqCreateRecord<ContactSchema>(*main, u"c-gone"_s, u"Gone"_s);
    // Still a record in the store, but marked deleted; it is missing from each list below,
    // whatever the archive flag says.
    deleted.setZqIsDeleted(true);
    zqCreateRecord<ContactSchema>(*main, u""_s, u"Without uid"_s);
    save();

    const std::shared_ptr<ZRGroupTreeObject> shown = addContacts(build(), false);
    EXPECT_EQ(childUids(*shown),
              (QStringList{u"c-alpha"_s, u"c-beta"_s, u"c-zeta"_s, u"contacts/unassigned"_s}));
    EXPECT_TRUE(shown->children()[1]->dimmed());
    EXPECT_FALSE(shown->children()[0]->dimmed());
    EXPECT_TRUE(shown->children()[0]->editableTitle());
    EXPECT_EQ(shown->children()[0]->imageName(), u"ProviderTemplate"_s);
    EXPECT_NE(dynamic_cast<ZRContactTreeObject *>(shown->children()[0].get()), nullptr);
    // No value for the flag acts like false: archived contacts stay in the list.
    EXPECT_EQ(childUids(*addContacts(build(), std::nullopt)), childUids(*shown));

    // With true, c-beta is left out and the other nodes keep their order.
    EXPECT_EQ(childUids(*addContacts(build(), true)),
              (QStringList{u"c-alpha"_s, u"c-zeta"_s, u"contacts/unassigned"_s}));
}

TEST_F(ZRTreeSectionsTest, NodesSelectTheirDocumentsAndCountUnconfirmedOnesWhenAsked)
{
    zqCreateRecord<CategorySchema>(*main, u"cat-1"_s, u"Travel"_s);
    zqCreateRecord<TagSchema>(*main, u"tag-1"_s, u"Alpha"_s);
    zqCreateRecord<TagSchema>(*main, u"tag-10"_s, u"Beta"_s);
    // The three documents differ in what they match: travel has the category and tag-10 and is
    // confirmed, plain has tag-1 plus a tag-10 entry set to false, and untagged has neither a
    // category nor a tag.
    DocumentSchema travel = document();
    travel.setCategory(u"cat-1"_s);
    travel.zqSetTag(u"tag-10"_s, true);
    travel.setConfirmed(true);
    DocumentSchema plain = document();
    plain.zqSetTag(u"tag-1"_s, true);
    plain.zqSetTag(u"tag-10"_s, false);
    DocumentSchema untagged = document();
    save();

    const std::shared_ptr<ZRGroupTreeObject> categories = addCategories(build(true), std::nullopt);
    EXPECT_EQ(selected(*categories->children()[0]), QStringList{travel.uid()});
    // List equality depends on order and these uids are not fixed by the test, so the expected
    // ones are sorted before comparing.
    QStringList uncategorised{plain.uid(), untagged.uid()};
    uncategorised.sort();
    EXPECT_EQ(selected(*categories->children()[1]), uncategorised);
    FetchRequest request;
    request.entityName = u"DocumentSchema"_s;
    request.predicate = *categories->children()[0]->badgePredicate();
    EXPECT_EQ(main->count(request), 0); // its one document is confirmed
    // plain and untagged both lack a category and were never confirmed, which makes 2.
    request.predicate = *categories->children()[1]->badgePredicate();
    EXPECT_EQ(main->count(request), 2);

    const std::shared_ptr<ZRGroupTreeObject> tags = addTags(build(), std::nullopt);
    ASSERT_EQ(childUids(*tags), (QStringList{u"tag-1"_s, u"tag-10"_s, u"tags/unassigned"_s}));
    // "tag-1" is not found inside "tag-10", and an entry set to false does not count.
    EXPECT_EQ(selected(*tags->children()[0]), QStringList{plain.uid()});
    EXPECT_EQ(selected(*tags->children()[1]), QStringList{travel.uid()});
    EXPECT_EQ(selected(*tags->children()[2]), QStringList{untagged.uid()});
    EXPECT_NE(dynamic_cast<ZRTagTreeObject *>(tags->children()[2].get()), nullptr);
    // This section came from build() without true, so its nodes carry no badge predicate.
    EXPECT_FALSE(tags->children()[0]->badgePredicate().has_value());
}

TEST_F(ZRTreeSectionsTest, RecordWithoutUidGetsNoNode)
{
    zqCreateRecord<TagSchema>(*main, u""_s, u"Empty uid"_s);
    // Qt tells a null string from an empty one, so the tag above covers the empty uid and this
    // category the null one.
    CategorySchema noUid = zqCreateRecord<CategorySchema>(*main, std::nullopt, u"Nil uid"_s);
    noUid.setUid(QString());
    save();
    EXPECT_EQ(childUids(*addTags(build(), std::nullopt)), QStringList{u"tags/unassigned"_s});
    EXPECT_EQ(childUids(*addCategories(build(), std::nullopt)), QStringList{u"categories/unassigned"_s});
}

} // namespace
