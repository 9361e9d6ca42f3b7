// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeArchiving.h"

#include "../support/ZqLogRecorder.h"
#include "TreeTestSupport.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/TagSchema.h"
#include "model/TagsJson.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs the passes that archive contacts, categories and tags no live document uses. Each test
// inserts records, points documents at them by uid, saves, then calls a pass on the main context
// and checks the flags. A live document is neither archived nor deleted. A pass returns how many
// records it newly archived and leaves saving to the caller.
struct ZRTreeArchivingTest : TreeFixture {
    enum class Place { live, trash, deleted };

    template <typename Schema> Schema record(const QString &title, bool archived = false)
    {
        Schema made = insert<Schema>();
        made.setTitle(title);
        if (archived)
            made.setZqIsArchived(true);
        return made;
    }

    // Trash and deletion are separate flags: a trashed document is one with the archived flag set.
    // A live one keeps both flags as document() left them.
    DocumentSchema documentIn(Place place)
    {
        DocumentSchema made = document();
        if (place == Place::trash)
            made.setZqIsArchived(true);
        else if (place == Place::deleted)
            made.setZqIsDeleted(true);
        return made;
    }
};

} // namespace

TEST_F(ZRTreeArchivingTest, ContactsWithoutLiveDocumentsAreArchived)
{
    ContactSchema used = record<ContactSchema>(u"Used"_s);
    ContactSchema trashOnly = record<ContactSchema>(u"Trash only"_s);
    ContactSchema deletedOnly = record<ContactSchema>(u"Deleted only"_s);
    ContactSchema unused = record<ContactSchema>(u"Unused"_s);
    ContactSchema alreadyArchived = record<ContactSchema>(u"Old"_s, true);
    documentIn(Place::live).setContact(used.uid());
    documentIn(Place::trash).setContact(trashOnly.uid());
    documentIn(Place::deleted).setContact(deletedOnly.uid());
    // Saving first clears the pending changes, so hasChanges at the end of the test can only
    // report what the pass itself set.
    save();
    ZqLogRecorder log;
    // The three are trashOnly, deletedOnly and unused. alreadyArchived keeps its flag but is not
    // counted a second time, and the log line carries the same number.
    EXPECT_EQ(performArchiveContacts(*main), 3);
    EXPECT_FALSE(used.zqIsArchived());
    EXPECT_TRUE(trashOnly.zqIsArchived());
    EXPECT_TRUE(deletedOnly.zqIsArchived());
    EXPECT_TRUE(unused.zqIsArchived());
    EXPECT_TRUE(alreadyArchived.zqIsArchived());
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"Archived"_s), QStringList{u"Archived 3 empty contacts"_s});
    EXPECT_NE(log.matching(u"Archived 3"_s).front().function.find("performArchiveContacts"),
              std::string::npos);
    // Only the archived flags changed; nothing is saved by the scan itself.
    EXPECT_TRUE(main->hasChanges());
}

TEST_F(ZRTreeArchivingTest, CategoriesAreArchivedInOnePassAndLoggedOnce)
{
    CategorySchema used = record<CategorySchema>(u"Used"_s);
    for (const QString &title : {u"A"_s, u"B"_s, u"C"_s})
        record<CategorySchema>(title);
    documentIn(Place::live).setCategory(used.uid());
    save();
    ZqLogRecorder log;
    // A, B and C are archived by one call, which writes a single line with the total instead of
    // one line per record.
    EXPECT_EQ(performArchiveCategories(*main), 3);
    EXPECT_FALSE(used.zqIsArchived());
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"Archived"_s), QStringList{u"Archived 3 empty categories"_s});
}

TEST_F(ZRTreeArchivingTest, TagsFollowTheTagSetsOfLiveDocuments)
{
    TagSchema live = record<TagSchema>(u"live"_s);
    TagSchema trashOnly = record<TagSchema>(u"trash"_s);
    TagSchema switchedOff = record<TagSchema>(u"off"_s);
    // Being listed in a set is not enough: only an entry with the value true makes a tag used.
    // switchedOff is named by a live document but with false, so it is archived along with
    // trashOnly, which gives 2.
    documentIn(Place::live).setTagsJson(zqTagSetJson({{live.uid(), true}, {switchedOff.uid(), false}}));
    documentIn(Place::trash).setTagsJson(zqTagSetJson({{trashOnly.uid(), true}}));
    save();
    EXPECT_EQ(performArchiveTags(*main), 2);
    EXPECT_FALSE(live.zqIsArchived());
    EXPECT_TRUE(trashOnly.zqIsArchived());
    EXPECT_TRUE(switchedOff.zqIsArchived());
}

TEST_F(ZRTreeArchivingTest, WithoutLiveDocumentsEveryRecordIsArchived)
{
    ContactSchema contact = record<ContactSchema>(u"c"_s);
    CategorySchema category = record<CategorySchema>(u"k"_s);
    TagSchema tag = record<TagSchema>(u"t"_s);
    save();
    // Each pass archives its one record, 1 + 1 + 1 = 3. An empty set of used uids therefore means
    // that everything is unused, not that there is nothing to do.
    EXPECT_EQ(performArchiveContacts(*main) + performArchiveCategories(*main) + performArchiveTags(*main), 3);
    EXPECT_TRUE(contact.zqIsArchived() && category.zqIsArchived() && tag.zqIsArchived());
}

TEST_F(ZRTreeArchivingTest, NothingEmptyChangesAndLogsNothing)
{
    ContactSchema contact = record<ContactSchema>(u"c"_s);
    documentIn(Place::live).setContact(contact.uid());
    save();
    ZqLogRecorder log;
    EXPECT_EQ(performArchiveContacts(*main), 0);
    // There are no tags at all here, so this pass covers the empty table. A count of 0 leaves the
    // context unchanged and writes no log line.
    EXPECT_EQ(performArchiveTags(*main), 0);
    EXPECT_FALSE(main->hasChanges());
    EXPECT_TRUE(log.messages(ZqLogLevel_info, u"Archived"_s).isEmpty());
}

TEST_F(ZRTreeArchivingTest, ARecordWithoutUidIsNeverArchived)
{
    ContactSchema contact = record<ContactSchema>(u"c"_s);
    // No document can refer to a record without a uid, so it would look unused; the pass has to
    // leave it out explicitly.
    contact.setUid(QString());
    save();
    EXPECT_EQ(performArchiveContacts(*main), 0);
    EXPECT_FALSE(contact.zqIsArchived());
}
