// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/RecordCacheInvalidation.h"

#include "ContactsAndTagsTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/TitleCache.h"

namespace
{

using RecordCacheInvalidationTest = ContactsAndTagsFixture;

// Changes made in a child reach the caches when the child saves into the root.
TEST_F(RecordCacheInvalidationTest, ChangesSavedFromAChildDropTheStaleEntries)
{
    // Each change makes the cached pair of title and uid wrong: the title moves away, or the tag
    // stops being active.
    struct Case {
        const char *name;
        std::function<void(TagSchema &)> change;
    };

    const std::vector<Case> cases = {
        {"renamed", [](TagSchema &tag) { tag.setTitle(QStringLiteral("Elsewhere")); }},
        {"deleted", [](TagSchema &tag) { tag.setDeleted_(true); }},
        {"archived", [](TagSchema &tag) { tag.setArchived(true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a title of its own, such as "Tag renamed", so no case meets a tag or a
        // cache entry left by another.
        const QString title = QStringLiteral("Tag ") + QString::fromLatin1(c.name);
        // Getting the tag through the main context also fills the workspace's cache. The assertion
        // below makes sure of that; otherwise the empty answer at the end would prove nothing.
        const QString uid = *zqGetOrCreateTagUID(main.get(), title, true);
        ASSERT_EQ(workspace->cachedTagUid(title), uid);
        const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
        // The tag is fetched again in the child and changed on the child's queue, because the main
        // context's object must not be used there.
        child->performAndWait([&] {
            TagSchema tag = *zqGetRecord<TagSchema>(child.get(), uid);
            c.change(tag);
        });
        EXPECT_EQ(workspace->cachedTagUid(title), uid); // not saved yet
        zqSaveToParent(*child);
        EXPECT_EQ(workspace->cachedTagUid(title), std::nullopt);
    }
}

// The document is not touched after the first read, so a new title can appear only if the cached
// one was dropped.
TEST_F(RecordCacheInvalidationTest, ContactAndCategoryRenamesFromAChildDropTheirTitles)
{
    const ContactSchema contact = record<ContactSchema>(QStringLiteral("Before"));
    const CategorySchema category = record<CategorySchema>(QStringLiteral("Kind"));
    DocumentSchema document = this->document(contact.uid(), category.uid());
    save();
    // These reads put both titles into the cache. Without them the later reads would find the new
    // titles anyway.
    EXPECT_EQ(document.zqContactTitle(), QStringLiteral("Before"));
    EXPECT_EQ(document.zqCategoryTitle(), QStringLiteral("Kind"));

    // The uids are copied here because the block below runs on the child's queue, where the main
    // context's records must not be read.
    const QString contactUid = contact.uid();
    const QString categoryUid = category.uid();
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    child->performAndWait([&] {
        zqGetRecord<ContactSchema>(child.get(), contactUid)->setTitle(QStringLiteral("After"));
        zqGetRecord<CategorySchema>(child.get(), categoryUid)->setTitle(QStringLiteral("Sort"));
    });
    zqSaveToParent(*child);
    EXPECT_EQ(document.zqContactTitle(), QStringLiteral("After"));
    EXPECT_EQ(document.zqCategoryTitle(), QStringLiteral("Sort"));
}

// Covers two changes made directly in the main context. Neither is saved: processing the pending
// changes is enough to drop the entries.
TEST_F(RecordCacheInvalidationTest, AChangedUidOrARemovedRecordIsForgotten)
{
    const QString uid = *zqGetOrCreateTagUID(main.get(), QStringLiteral("Moving"), true);
    TagSchema tag = *zqGetRecord<TagSchema>(main.get(), uid);
    // The title stays the same, but the cached uid no longer leads to this tag.
    tag.setUid(QStringLiteral("another-uid"));
    main->processPendingChanges();
    EXPECT_EQ(workspace->cachedTagUid(QStringLiteral("Moving")), std::nullopt);

    ContactSchema contact = record<ContactSchema>(QStringLiteral("Removed"));
    DocumentSchema document = this->document(contact.uid());
    save();
    EXPECT_EQ(document.zqContactTitle(), QStringLiteral("Removed"));
    // Copied before the deletion, so the check at the end does not have to read a deleted record.
    const QString contactUid = contact.uid();
    main->deleteObject(contact.object());
    main->processPendingChanges();
    // Asks the cache itself rather than the document, so that no new lookup can stand between the
    // deletion and the answer.
    EXPECT_EQ(TitleCache::shared().cachedTitle(TitleCache::Kind::contact, contactUid), std::nullopt);
}

// The title cache is shared across libraries, so installing on a new context empties it, while
// repeating the install on the same context must leave it as it is.
TEST_F(RecordCacheInvalidationTest, InstallingEmptiesTheTitleCacheOnceAndOnlyOnce)
{
    const ContactSchema contact = record<ContactSchema>(QStringLiteral("Cached"));
    DocumentSchema document = this->document(contact.uid());
    // Fills the cache, so that both a kept and a dropped entry can be told apart below.
    EXPECT_EQ(document.zqContactTitle(), QStringLiteral("Cached"));
    zqInstallRecordCacheInvalidation(*main); // already installed by the workspace: nothing happens
    EXPECT_EQ(TitleCache::shared().cachedTitle(TitleCache::Kind::contact, contact.uid()),
              QStringLiteral("Cached"));

    // A second stack with its own main context. Installing there drops the title that came from
    // this library.
    BareStack other;
    zqInstallRecordCacheInvalidation(*other.main); // a library opened
    EXPECT_EQ(TitleCache::shared().cachedTitle(TitleCache::Kind::contact, contact.uid()), std::nullopt);
}

} // namespace
