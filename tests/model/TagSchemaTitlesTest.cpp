// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContactsAndTagsTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/TagSchema.h"
#include "support/ZqLogRecorder.h"

#include <vector>

namespace
{

using TagSchemaTitlesTest = ContactsAndTagsFixture;

// Counts the tags without any condition, so tests can tell a lookup that found a tag from one that
// quietly made another.
std::int64_t tagCount(ManagedObjectContext &context)
{
    return zqCount(context, QStringLiteral("TagSchema"), std::nullopt);
}

// A run of blanks, line breaks and most punctuation becomes a single minus, and none is left at
// either end. In "  Travel / Work!" the leading blanks and the final "!" vanish and the three
// characters " / " become one minus, giving "travel-work". A title made of separators alone ends
// up empty.
TEST(TagSchemaNormalizedTitle, SeparatorsCollapseToOneMinusAndLettersGoLowerCase)
{
    struct Case {
        const char *title;
        const char *normalized;
    };

    // Not all punctuation separates: dots, round and square brackets and "&" are kept. Accented
    // letters are lower-cased but keep their marks, so this form is stricter than the tag lookup,
    // which ignores diacritics.
    const std::vector<Case> cases = {
        {"  Travel / Work!", "travel-work"},
        {"A_b-C", "a-b-c"},
        {"--edge--", "edge"},
        {"!!! ?? ##", ""},
        {"", ""},
        {"a'b\"c\\d<e>f#g?h~i+j=k|l@m$n;o:p,q", "a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p-q"},
        {"line\nbreak\ttab", "line-break-tab"},
        {"keeps.dots (and) [brackets] & more", "keeps.dots-(and)-[brackets]-&-more"},
        {"Ünïcode Straße", "ünïcode-straße"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TagSchema::zqNormalizedTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.normalized));
    }
}

TEST_F(TagSchemaTitlesTest, RefusesWithoutContextTitleOrWorkspace)
{
    {
        // The block ends this recorder before the next setup, so the list compared below holds
        // just the warnings of these two calls, in order.
        ZqLogRecorder log;
        EXPECT_EQ(zqGetOrCreateTagUID(nullptr, QStringLiteral("Travel"), true), std::nullopt);
        EXPECT_EQ(zqGetOrCreateTagUID(main.get(), QString(), true), std::nullopt);
        EXPECT_EQ(log.messages(ZqLogLevel_warning),
                  (QStringList{QStringLiteral("No managed object context provided"),
                               QStringLiteral("Attempted to get or create tag with empty title")}));
    }
    // A stack whose context has no workspace, which is the third reason to refuse.
    BareStack bare;
    ZqLogRecorder log;
    EXPECT_EQ(zqGetOrCreateTagUID(bare.main.get(), QStringLiteral("Travel"), true), std::nullopt);
    EXPECT_TRUE(log.messages(ZqLogLevel_warning)
                    .contains(QStringLiteral("No workspace found for managed object context")));
    // Creation was asked for, yet the refusal left no tag behind.
    EXPECT_EQ(tagCount(*bare.main), 0);
}

TEST_F(TagSchemaTitlesTest, FindsIgnoringCaseAndDiacriticsCreatesOnlyWhenAskedAndSaves)
{
    // With false as the last argument an unknown title is only reported as not found; the count
    // below confirms that nothing was inserted.
    EXPECT_EQ(zqGetOrCreateTagUID(main.get(), QStringLiteral("Café"), false), std::nullopt);
    EXPECT_EQ(tagCount(*main), 0);

    const std::optional<QString> created = zqGetOrCreateTagUID(main.get(), QStringLiteral("Café"), true);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->size(), 26);
    const std::optional<TagSchema> tag = zqGetRecord<TagSchema>(main.get(), *created);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->title(), QStringLiteral("Café"));
    EXPECT_TRUE(tag->via().isEmpty());
    // The new tag is saved as part of the call, so the caller has no pending change to save.
    EXPECT_FALSE(main->hasChanges());

    // Creation is allowed here, so a variant that failed to match would make a tag of its own and
    // return another uid.
    for (const char *variant : {"cafe", "CAFÉ", "Café"}) {
        SCOPED_TRACE(variant);
        EXPECT_EQ(zqGetOrCreateTagUID(main.get(), QString::fromUtf8(variant), true), created);
    }
    // Blanks are part of the title: " " is a title of its own.
    const std::optional<QString> blank = zqGetOrCreateTagUID(main.get(), QStringLiteral(" "), true);
    ASSERT_TRUE(blank.has_value());
    EXPECT_NE(blank, created);
    // One tag for the three spellings of the first title and one for the blank title.
    EXPECT_EQ(tagCount(*main), 2);

    // A known title resolves from the cache without asking the store.
    const int fetches = main->storeFetchCount();
    EXPECT_EQ(zqGetOrCreateTagUID(main.get(), QStringLiteral("cafe"), true), created);
    EXPECT_EQ(main->storeFetchCount(), fetches);
}

TEST_F(TagSchemaTitlesTest, DeletedRenamedOrArchivedTagsLeaveTheCache)
{
    const QString travelUid = *zqGetOrCreateTagUID(main.get(), QStringLiteral("Travel"), true);
    TagSchema travel = *zqGetRecord<TagSchema>(main.get(), travelUid);

    // Archived: dropped, then found again by its title, so no second tag of that title is made.
    travel.setZqIsArchived(true);
    // Setting the archive flag clears the cache entry at once, without waiting for a save.
    EXPECT_EQ(workspace->cachedTagUid(QStringLiteral("Travel")), std::nullopt);
    EXPECT_EQ(zqGetOrCreateTagUID(main.get(), QStringLiteral("Travel"), true), travelUid);
    travel.setZqIsArchived(false);

    // Renamed: the old title no longer leads to it.
    zqGetOrCreateTagUID(main.get(), QStringLiteral("Travel"), true);
    // The lookup just above makes sure the title is cached again. Without it the rename would have
    // no entry to drop and the check would prove little.
    travel.setTitle(QStringLiteral("Trips"));
    const std::optional<QString> newTravel = zqGetOrCreateTagUID(main.get(), QStringLiteral("Travel"), true);
    ASSERT_TRUE(newTravel.has_value());
    EXPECT_NE(newTravel, travelUid);
    // Creation is off, so the uid can only come from the renamed tag.
    EXPECT_EQ(zqGetOrCreateTagUID(main.get(), QStringLiteral("trips"), false), travelUid);

    // Deleted: a new tag is made rather than the deleted one handed out.
    TagSchema replacement = *zqGetRecord<TagSchema>(main.get(), *newTravel);
    replacement.setZqIsDeleted(true);
    // By now the first tag is called "Trips" and the second is deleted, so neither may answer for
    // "Travel".
    const std::optional<QString> third = zqGetOrCreateTagUID(main.get(), QStringLiteral("Travel"), true);
    ASSERT_TRUE(third.has_value());
    EXPECT_NE(third, newTravel);
    EXPECT_NE(third, travelUid);
}

TEST_F(TagSchemaTitlesTest, AChildThatDeletesATagNeverGetsItBackForItsTitle)
{
    const QString uid = *zqGetOrCreateTagUID(main.get(), QStringLiteral("Food"), true);
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    std::optional<QString> lookedUp;
    std::optional<QString> made;
    // The block has finished when this call returns, which is why it may capture locals by
    // reference and why the results can be read right after it.
    child->performAndWait([&] {
        zqGetRecord<TagSchema>(child.get(), uid)->setZqIsDeleted(true);
        // Nothing in the block has saved the child, so the deletion clears the shared cache while
        // it is still pending.
        EXPECT_EQ(workspace->cachedTagUid(QStringLiteral("Food")), std::nullopt);
        lookedUp = zqGetOrCreateTagUID(child.get(), QStringLiteral("Food"), false);
        // The root still holds the live tag; the child, which deleted it, gets a new one.
        made = zqGetOrCreateTagUID(child.get(), QStringLiteral("Food"), true);
    });
    EXPECT_EQ(lookedUp, std::nullopt);
    ASSERT_TRUE(made.has_value());
    EXPECT_NE(made, uid);
}

// A lookup notes the cache generation before it reads, and its result is stored only if that
// generation is still current. Otherwise a uid read before a rename or deletion could enter the
// cache after the entry was cleared.
TEST_F(TagSchemaTitlesTest, ALookupRacingWithAnInvalidationIsNotCached)
{
    const std::uint64_t before = workspace->tagCacheGeneration();
    // Forgetting an unrelated title is enough: the generation covers the whole cache, not one
    // title.
    workspace->forgetTagUid(QStringLiteral("anything"));
    workspace->cacheTagUidIfCurrent(QStringLiteral("Late"), QStringLiteral("uid"), before);
    EXPECT_EQ(workspace->cachedTagUid(QStringLiteral("Late")), std::nullopt);
    // The same entry with the generation read just now is accepted, so the refusal above was due
    // to the old number alone.
    workspace->cacheTagUidIfCurrent(QStringLiteral("Late"),
                                    QStringLiteral("uid"),
                                    workspace->tagCacheGeneration());
    EXPECT_EQ(workspace->cachedTagUid(QStringLiteral("Late")), QStringLiteral("uid"));
}

} // namespace
