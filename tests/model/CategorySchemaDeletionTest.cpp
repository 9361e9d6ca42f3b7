// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContactsAndTagsTestSupport.h"
#include "model/CategorySchema.h"
#include "model/CoreDataContext.h"
#include "model/TitleCache.h"

namespace
{

using CategorySchemaDeletionTest = ContactsAndTagsFixture;

// Covers the cascade of a category's deletion: documents naming it lose their category, whether
// plain, trashed or confirmed, while a document of another category keeps its own.
TEST_F(CategorySchemaDeletionTest, DeletingClearsDocumentsAndTheCachedTitle)
{
    CategorySchema category = record<CategorySchema>(QStringLiteral("Food"));
    const CategorySchema other = record<CategorySchema>(QStringLiteral("Rent"));
    DocumentSchema named = document({}, category.uid());
    DocumentSchema trashed = document({}, category.uid());
    trashed.setZqIsDeleted(true);
    DocumentSchema confirmed = document({}, category.uid());
    confirmed.setConfirmed(true);
    DocumentSchema ofOther = document({}, other.uid());
    // Reading the title through a document puts it in the shared cache. Without this read, the
    // nullopt check after the deletion could pass with nothing there to clear.
    EXPECT_EQ(named.zqCategoryTitle(), QStringLiteral("Food"));

    category.setZqIsDeleted(true);
    EXPECT_EQ(TitleCache::shared().cachedTitle(TitleCache::Kind::category, category.uid()), std::nullopt);
    EXPECT_TRUE(named.category().isNull());
    EXPECT_TRUE(trashed.category().isNull());
    // Revision safety is off (no settings record): confirmed documents are cleared too.
    EXPECT_TRUE(confirmed.category().isNull());
    EXPECT_EQ(ofOther.category(), other.uid());
}

TEST_F(CategorySchemaDeletionTest, DeletionInAChildReachesTheChildsDocumentsBeforeItSaves)
{
    const CategorySchema category = record<CategorySchema>(QStringLiteral("Shared"));
    const DocumentSchema saved = document({}, category.uid());
    save();
    const QString categoryUid = category.uid();
    const QString documentUid = saved.uid();
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    child->performAndWait([&] {
        // The child looks the category up by uid to get its own object for it, because managed
        // objects belong to one context and must not be changed through another.
        const QList<ManagedObject *> found =
            zqFetch(*child,
                    QStringLiteral("CategorySchema"),
                    Predicate::fromFormat(QStringLiteral("uid == %@"), {categoryUid}));
        ASSERT_EQ(found.size(), 1);
        CategorySchema(found.constFirst()).setZqIsDeleted(true);
    });
    // Saving hands the child's changes to main, so the document held there shows the cleared
    // category. Its uid still reads the same, so the record itself was kept.
    zqSaveToParent(*child);
    EXPECT_TRUE(saved.category().isNull());
    EXPECT_EQ(saved.uid(), documentUid);
}

} // namespace
