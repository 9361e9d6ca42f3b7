// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContactsAndTagsTestSupport.h"
#include "model/ContactSchema.h"
#include "model/TitleCache.h"

namespace
{

using ContactSchemaDeletionTest = ContactsAndTagsFixture;

// The deletion reaches documents in every state used here, live, archived and trashed, and leaves
// alone the one that names another contact.
TEST_F(ContactSchemaDeletionTest, DeletingClearsEveryDocumentNamingItAndItsCachedTitle)
{
    ContactSchema contact = record<ContactSchema>(QStringLiteral("Gone"));
    const ContactSchema other = record<ContactSchema>(QStringLiteral("Stays"));
    DocumentSchema live = document(contact.uid());
    DocumentSchema archived = document(contact.uid());
    archived.setZqIsArchived(true);
    DocumentSchema trashed = document(contact.uid());
    trashed.setZqIsDeleted(true);
    DocumentSchema ofOther = document(other.uid());
    save();
    EXPECT_EQ(live.zqContactTitle(), QStringLiteral("Gone"));
    // Stops the test here if the title was not cached, since its absence after the deletion would
    // then prove nothing.
    ASSERT_EQ(TitleCache::shared().cachedTitle(TitleCache::Kind::contact, contact.uid()),
              QStringLiteral("Gone"));

    contact.setZqIsDeleted(true);
    EXPECT_TRUE(contact.zqIsDeleted());
    // Deleting a contact archives it as well, although only the deleted flag was set.
    EXPECT_TRUE(contact.zqIsArchived());
    EXPECT_EQ(TitleCache::shared().cachedTitle(TitleCache::Kind::contact, contact.uid()), std::nullopt);
    for (const DocumentSchema &cleared : {live, archived, trashed}) {
        EXPECT_TRUE(cleared.contact().isNull());
    }
    EXPECT_EQ(ofOther.contact(), other.uid());
    // The record is gone for lookups, so the title is not cached again.
    live.setContact(contact.uid());
    // The document names the contact again, yet the title lookup finds no record for it, so the
    // uid stays on the document while the title is nullopt.
    EXPECT_EQ(live.zqContactTitle(), std::nullopt);
    live.setContact(QString());

    // Restoring clears references again and gives nothing back.
    DocumentSchema named = document(contact.uid());
    // Setting the flag to false runs the same cascade, so a document that was given the contact
    // while it was deleted loses it now.
    contact.setZqIsDeleted(false);
    EXPECT_FALSE(contact.zqIsDeleted());
    EXPECT_TRUE(named.contact().isNull());
    EXPECT_TRUE(live.contact().isNull());
}

TEST_F(ContactSchemaDeletionTest, ConfirmedDocumentsKeepTheContactUnderRevisionSafety)
{
    // With this mode on, the cascade passes over confirmed documents; the open one beside it shows
    // that the others are still cleared.
    setSharedSettings(1);
    ContactSchema contact = record<ContactSchema>(QStringLiteral("Audited"));
    DocumentSchema confirmed = document(contact.uid());
    confirmed.setConfirmed(true);
    DocumentSchema open = document(contact.uid());
    contact.setZqIsDeleted(true);
    EXPECT_EQ(confirmed.contact(), contact.uid());
    EXPECT_TRUE(open.contact().isNull());
}

TEST(ContactSchemaDeletionBareTest, TheCascadeNeitherMakesTheSettingsRecordNorSaves)
{
    // A store without settings records, as while a library is being rebuilt from its sync files.
    BareStack stack;
    ContactSchema contact = stack.insert<ContactSchema>();
    DocumentSchema named = stack.insert<DocumentSchema>();
    named.setContact(contact.uid());
    // Saved first, so that hasChanges further down can only come from the edit and the deletion.
    // Had the cascade saved, it would be false.
    ASSERT_TRUE(stack.main->save());
    named.setNotes(QStringLiteral("unsaved edit"));

    contact.setZqIsDeleted(true);
    EXPECT_TRUE(named.contact().isNull());
    EXPECT_TRUE(stack.main->hasChanges()) << "the deletion and the edit wait for their owner's save";
    // Reading the revision-safety mode during the cascade must not insert a settings record as a
    // side effect.
    FetchRequest settings = SettingsSchema::fetchRequest();
    EXPECT_EQ(stack.main->count(settings), 0);
}

TEST_F(ContactSchemaDeletionTest, AContactWithoutUidChangesOnlyItsFlags)
{
    // With an empty uid there is nothing for documents to match, so the deletion sets the
    // contact's flags and touches no reference.
    ContactSchema contact = record<ContactSchema>(QStringLiteral("No uid"));
    contact.setUid(QString());
    DocumentSchema unrelated = document(QStringLiteral("x"));
    contact.setZqIsDeleted(true);
    EXPECT_TRUE(contact.zqIsDeleted());
    EXPECT_EQ(unrelated.contact(), QStringLiteral("x"));
}

} // namespace
