// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/RecordLookup.h"

#include "ModelTestSupport.h"
#include "foundation/ZqUid.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/SourceSchema.h"
#include "model/TagSchema.h"
#include "support/ZqLogRecorder.h"

namespace
{

using RecordLookupTest = ModelFixture;

// In flagsNil both flags are unset, which differs from both being false.
enum class RecordState { live, archived, deleted, flagsNil };

// The last two fields are the expected answers of the plain lookup and of the one that includes
// deleted records.
struct LookupCase {
    const char *name;
    RecordState state;
    bool saved;
    bool foundLive;
    bool foundIncludingDeleted;
};

class RecordLookupStateTest : public ModelFixture, public testing::WithParamInterface<LookupCase>
{
};

// Makes one tag, puts it into the state of the case and asks for it by uid in both ways. Unsaved
// cases must be answered from pending changes, saved ones also after the tag has reached the
// store.
TEST_P(RecordLookupStateTest, UidLookupsFollowTheDeletedFlag)
{
    const LookupCase &c = GetParam();
    TagSchema tag =
        zqCreateRecord<TagSchema>(*main, QStringLiteral("uid-of-the-tag"), QStringLiteral("Travel"));
    // A new record starts out live through its insert defaults, so that state needs no change.
    switch (c.state) {
    case RecordState::live:
        break;
    case RecordState::archived:
        tag.setZqIsArchived(true);
        break;
    case RecordState::deleted:
        tag.setZqIsDeleted(true);
        break;
    case RecordState::flagsNil:
        tag.setDeleted_(std::nullopt);
        tag.setArchived(std::nullopt);
        break;
    }
    if (c.saved) {
        ASSERT_TRUE(zqSaveAndHandleError(*main));
    }

    const std::optional<TagSchema> live =
        zqGetRecord<TagSchema>(main.get(), QStringLiteral("uid-of-the-tag"));
    const std::optional<TagSchema> any =
        zqGetRecordIncludingDeleted<TagSchema>(main.get(), QStringLiteral("uid-of-the-tag"));
    // Whether a record was found is compared first; the checks below then run only where there is
    // one to look at.
    EXPECT_EQ(live.has_value(), c.foundLive);
    EXPECT_EQ(any.has_value(), c.foundIncludingDeleted);
    if (live) {
        EXPECT_EQ(live->object(), tag.object()); // the identity map gives the same object back
    }
    if (any) {
        EXPECT_EQ(any->object(), tag.object());
    }
}

// Only the deleted flag changes an answer, and only for the plain lookup: the one that includes
// deleted records finds the tag in all six cases. Archived tags stay findable, and missing flags
// count as false.
INSTANTIATE_TEST_SUITE_P(
    States,
    RecordLookupStateTest,
    testing::Values(LookupCase{"LivePending", RecordState::live, false, true, true},
                    LookupCase{"LiveSaved", RecordState::live, true, true, true},
                    LookupCase{"ArchivedIsStillFound", RecordState::archived, true, true, true},
                    LookupCase{"DeletedPending", RecordState::deleted, false, false, true},
                    LookupCase{"DeletedSaved", RecordState::deleted, true, false, true},
                    LookupCase{"NilFlagsCountAsLive", RecordState::flagsNil, true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The same uid gives none when asked as a tag and the record when asked as a contact, so a uid
// alone does not decide what is found.
TEST_F(RecordLookupTest, UidLookupIsLimitedToTheClassEntity)
{
    zqCreateRecord<ContactSchema>(*main, QStringLiteral("shared-uid"));
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    EXPECT_FALSE(zqGetRecord<TagSchema>(main.get(), QStringLiteral("shared-uid")));
    EXPECT_TRUE(zqGetRecord<ContactSchema>(main.get(), QStringLiteral("shared-uid")));
    // The common base finds records of every entity.
    const std::optional<BaseSchema> base = zqGetRecord<BaseSchema>(main.get(), QStringLiteral("shared-uid"));
    ASSERT_TRUE(base);
    // Found through the base class, the record still knows its real entity.
    EXPECT_EQ(base->object()->entity().name(), QStringLiteral("ContactSchema"));
}

// A null and an empty key both count as missing. The tag is saved under the uid and title used
// with the null context, so none there is not due to a missing record.
TEST_F(RecordLookupTest, MissingContextOrKeyAnswersNoneWithoutAskingTheStore)
{
    zqCreateRecord<TagSchema>(*main, QStringLiteral("a"), QStringLiteral("Travel"));
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    // Taken after the save, so that only the lookups below could raise it.
    const int fetchesBefore = main->storeFetchCount();
    EXPECT_FALSE(zqGetRecord<TagSchema>(main.get(), QString()));
    EXPECT_FALSE(zqGetRecord<TagSchema>(main.get(), QStringLiteral("")));
    EXPECT_FALSE(zqGetRecordIncludingDeleted<TagSchema>(main.get(), QString()));
    // RecordTitle selects the lookup by title; a plain string is taken as a uid.
    EXPECT_FALSE(zqGetRecord<TagSchema>(main.get(), RecordTitle{QString()}));
    EXPECT_FALSE(zqGetRecord<TagSchema>(nullptr, QStringLiteral("a")));
    EXPECT_FALSE(zqGetRecordIncludingDeleted<TagSchema>(nullptr, QStringLiteral("a")));
    EXPECT_FALSE(zqGetRecord<TagSchema>(nullptr, RecordTitle{QStringLiteral("Travel")}));
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);
}

TEST_F(RecordLookupTest, LookupsOnAClosedStoreAnswerNoneWithoutALogLine)
{
    zqCreateRecord<TagSchema>(*main, QStringLiteral("a"), QStringLiteral("Travel"));
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    // The record is already saved at this point, so the empty answers come from the closed store
    // and not from missing data.
    store->removeFromCoordinator();
    // Created after the store is closed, so it records only what the lookups write.
    const ZqLogRecorder recorder;
    const int fetchesBefore = main->storeFetchCount();
    EXPECT_FALSE(zqGetRecord<TagSchema>(main.get(), QStringLiteral("a")));
    EXPECT_FALSE(zqGetRecordIncludingDeleted<TagSchema>(main.get(), QStringLiteral("a")));
    EXPECT_FALSE(zqGetRecord<TagSchema>(main.get(), RecordTitle{QStringLiteral("Travel")}));
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join(u'\n').toStdString();
}

// The title that is stored, the title that is asked for, and whether the two should match.
struct TitleCase {
    const char *name;
    const char16_t *stored;
    const char16_t *asked;
    bool found;
};

class RecordLookupTitleTest : public ModelFixture, public testing::WithParamInterface<TitleCase>
{
};

// Each pair is tried on the pending tag and again after saving, since the comparison must give the
// same answer in memory and in the store.
TEST_P(RecordLookupTitleTest, TitleLookupIgnoresCaseAndDiacritics)
{
    const TitleCase &c = GetParam();
    TagSchema tag = zqCreateRecord<TagSchema>(*main, std::nullopt, QString::fromUtf16(c.stored));
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "pending");
        if (saved) {
            ASSERT_TRUE(zqSaveAndHandleError(*main));
        }
        const std::optional<TagSchema> found =
            zqGetRecord<TagSchema>(main.get(), RecordTitle{QString::fromUtf16(c.asked)});
        // Asserted, so a wrong answer ends the test here and the uid check runs only for pairs
        // that should match.
        ASSERT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(found->uid(), tag.uid());
        }
    }
}

// Accents are ignored on both sides: "cafe" finds "Café" and "CAFÉ" finds "Cafe". The whole title
// has to match, though: for "Travel", neither the shorter "Trav" nor the longer "Travels" is
// enough.
INSTANTIATE_TEST_SUITE_P(Titles,
                         RecordLookupTitleTest,
                         testing::Values(TitleCase{"Lower", u"Travel", u"travel", true},
                                         TitleCase{"Upper", u"Travel", u"TRAVEL", true},
                                         TitleCase{"Diacritics", u"Café", u"cafe", true},
                                         TitleCase{"DiacriticsAsked", u"Cafe", u"CAFÉ", true},
                                         TitleCase{"PrefixIsNoMatch", u"Travel", u"Trav", false},
                                         TitleCase{"LongerIsNoMatch", u"Travel", u"Travels", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// First the deleted tag is the only one with the title and nothing is found. Then a second tag
// with the same title is added and must be the one returned, which shows that the deleted one does
// not hide it.
TEST_F(RecordLookupTest, TitleLookupSkipsDeletedRecordsAndFindsTheLiveOne)
{
    TagSchema deleted = zqCreateRecord<TagSchema>(*main, std::nullopt, QStringLiteral("Travel"));
    deleted.setZqIsDeleted(true);
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    EXPECT_FALSE(zqGetRecord<TagSchema>(main.get(), RecordTitle{QStringLiteral("travel")}));

    TagSchema archived = zqCreateRecord<TagSchema>(*main, std::nullopt, QStringLiteral("Travel"));
    // Archived is not deleted, so this tag still counts as live for the lookup.
    archived.setZqIsArchived(true);
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    const std::optional<TagSchema> found =
        zqGetRecord<TagSchema>(main.get(), RecordTitle{QStringLiteral("travel")});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uid(), archived.uid());
}

// Values that are passed in must win over the insert defaults, above all the uid, which would
// otherwise be generated.
TEST_F(RecordLookupTest, CreateUsesTheGivenUidTitleAndVia)
{
    CategorySchema category = zqCreateRecord<CategorySchema>(*main,
                                                             QStringLiteral("given-uid"),
                                                             QStringLiteral("Office"),
                                                             QStringLiteral("assign"));
    EXPECT_EQ(category.object()->entity().name(), QStringLiteral("CategorySchema"));
    EXPECT_EQ(category.uid(), QStringLiteral("given-uid"));
    EXPECT_EQ(category.title(), QStringLiteral("Office"));
    EXPECT_EQ(category.via(), QStringLiteral("assign"));
    EXPECT_TRUE(category.object()->isInserted());
    EXPECT_TRUE(main->hasChanges()); // nothing is saved
    // The count includes the record although it is still pending.
    EXPECT_EQ(zqCount(*main, QStringLiteral("CategorySchema"), std::nullopt), 1);
}

// Leaving the arguments out must not overwrite the defaults with null, and two records made this
// way must not share a uid.
TEST_F(RecordLookupTest, CreateWithoutValuesKeepsTheInsertDefaults)
{
    TagSchema first = zqCreateRecord<TagSchema>(*main);
    TagSchema second = zqCreateRecord<TagSchema>(*main);
    EXPECT_TRUE(zqIsUID(first.uid())) << first.uid().toStdString();
    EXPECT_EQ(first.uid().size(), 26);
    EXPECT_NE(first.uid(), second.uid());
    // Qt treats a null string and an empty one as equal, so this line passes for both; the next
    // one tells them apart.
    EXPECT_EQ(first.title(), QString());
    EXPECT_FALSE(first.title().isNull()); // the insert default, not nil
    // In contrast to the title, this attribute has no default and stays null.
    EXPECT_TRUE(first.via().isNull());
    EXPECT_EQ(first.deleted_(), std::optional<bool>(false));
}

// This context shares the store but has no insert defaults installed, so the uid has to come from
// the create function itself.
TEST_F(RecordLookupTest, CreateWithoutInsertHookStillGivesAUid)
{
    std::unique_ptr<ManagedObjectContext> bare = ManagedObjectContext::makeMainContext(store);
    TagSchema tag = zqCreateRecord<TagSchema>(*bare);
    EXPECT_TRUE(zqIsUID(tag.uid()));
}

// Two tags with the same title that differ in the deleted flag, so the result shows directly
// whether the rule was added.
TEST_F(RecordLookupTest, NotDeletedPredicateAddsTheRuleUnlessTheFormatStatesOne)
{
    TagSchema live = zqCreateRecord<TagSchema>(*main, QStringLiteral("live"), QStringLiteral("Travel"));
    TagSchema gone = zqCreateRecord<TagSchema>(*main, QStringLiteral("gone"), QStringLiteral("Travel"));
    gone.setZqIsDeleted(true);
    ASSERT_TRUE(zqSaveAndHandleError(*main));

    // Reduces a result to sorted uids, so the comparisons do not depend on the fetch order.
    const auto uidsOf = [](const QList<TagSchema> &tags) {
        QStringList uids;
        for (const TagSchema &tag : tags)
            uids.append(tag.uid());
        uids.sort();
        return uids;
    };
    // The format does not mention the flag, so the rule is added and only the live tag is left.
    EXPECT_EQ(uidsOf(fetchTagsAndWait(
                  *main,
                  zqNotDeletedPredicate(QStringLiteral("title == %@"), {QStringLiteral("Travel")}))),
              QStringList{QStringLiteral("live")});
    // Here the format names deleted_ itself. If the rule were added as well, the two conditions
    // would exclude each other and nothing would be found.
    EXPECT_EQ(
        uidsOf(fetchTagsAndWait(*main,
                                zqNotDeletedPredicate(QStringLiteral("title == %@ AND deleted_ == TRUE"),
                                                      {QStringLiteral("Travel")}))),
        QStringList{QStringLiteral("gone")});
    // Only the exact spelling counts as stating a rule.
    EXPECT_EQ(uidsOf(fetchTagsAndWait(*main, zqNotDeletedPredicate(QStringLiteral("DELETED_ == TRUE")))),
              QStringList());
}

// Stores four contacts and one record each of four other classes, then checks that each typed
// fetch returns its own class only.
TEST_F(RecordLookupTest, TypedFetchesReturnTheirClassFilteredAndSorted)
{
    for (const char16_t *title : {u"cherry", u"apple", u"Banana"})
        zqCreateRecord<ContactSchema>(*main, std::nullopt, QString::fromUtf16(title));
    ContactSchema archived = zqCreateRecord<ContactSchema>(*main, std::nullopt, QStringLiteral("archived"));
    archived.setZqIsArchived(true);
    zqCreateRecord<TagSchema>(*main, std::nullopt, QStringLiteral("a tag"));
    zqCreateRecord<CategorySchema>(*main, std::nullopt, QStringLiteral("a category"));
    zqCreateRecord<DocumentSchema>(*main, std::nullopt, QStringLiteral("a document"));
    zqCreateRecord<SourceSchema>(*main, std::nullopt, QStringLiteral("a folder"));
    ASSERT_TRUE(zqSaveAndHandleError(*main));

    QStringList titles;
    // The archived contact is filtered out, leaving three of four. They were created out of order,
    // so the sort has to put them right.
    for (const ContactSchema &contact : fetchContactsAndWait(*main, zqPredicateActive(), zqSortByTitle()))
        titles.append(contact.title());
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("cherry")}));

    // Without a predicate nothing is filtered, so the archived contact is back.
    EXPECT_EQ(fetchContactsAndWait(*main).size(), 4);
    EXPECT_EQ(fetchTagsAndWait(*main).size(), 1);
    EXPECT_EQ(fetchDocumentsAndWait(*main).size(), 1);
    EXPECT_EQ(fetchSourcesAndWait(*main).size(), 1);
    // The base class covers all entities: four contacts, a tag, a category, a document and a
    // source make 8.
    EXPECT_EQ(fetchBaseRecordsAndWait(*main).size(), 8);
    // This form returns an optional, so that a failed fetch can be told from an empty result.
    const std::optional<QList<DocumentSchema>> documents = zqFetchRecords<DocumentSchema>(*main);
    ASSERT_TRUE(documents);
    ASSERT_EQ(documents->size(), 1);
    EXPECT_EQ(documents->constFirst().title(), QStringLiteral("a document"));
}

// The same failure seen through both kinds of fetch, for pending and for saved records.
TEST_F(RecordLookupTest, FetchOnAnUnknownKeyLogsAndGivesAnEmptyList)
{
    zqCreateRecord<TagSchema>(*main, std::nullopt, QStringLiteral("Travel"));
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "pending");
        if (saved) {
            ASSERT_TRUE(zqSaveAndHandleError(*main));
        }
        // A new recorder in each pass, so the messages of the first pass are not counted in the
        // second.
        const ZqLogRecorder recorder;
        // The format itself parses; the unknown key is noticed only when the fetch runs.
        const Predicate predicate = Predicate::fromFormat(QStringLiteral("noSuchKey == 1"));
        // This call hides the failure behind an empty list, while the next one reports it as none.
        EXPECT_TRUE(fetchTagsAndWait(*main, predicate).isEmpty());
        EXPECT_FALSE(zqFetchRecords<TagSchema>(*main, predicate));
        const QStringList errors =
            recorder.messages(ZqLogLevel_error,
                              QStringLiteral("#moc Failed to fetch records with predicate: "));
        // One message for each of the two fetches. It must name the key, so that the log shows
        // which predicate failed.
        ASSERT_EQ(errors.size(), 2) << recorder.messages().join(u'\n').toStdString();
        EXPECT_TRUE(errors.constFirst().contains(QStringLiteral("noSuchKey")))
            << errors.constFirst().toStdString();
    }
}

// In contrast to an unknown key, a closed store is no error worth logging: the lists are empty and
// the log stays empty too.
TEST_F(RecordLookupTest, TypedFetchOnAClosedStoreIsEmptyAndSilent)
{
    zqCreateRecord<TagSchema>(*main, std::nullopt, QStringLiteral("Travel"));
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    store->removeFromCoordinator();
    const ZqLogRecorder recorder;
    EXPECT_TRUE(fetchTagsAndWait(*main).isEmpty());
    EXPECT_TRUE(fetchBaseRecordsAndWait(*main).isEmpty());
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join(u'\n').toStdString();
}

// Runs on the test's own thread against a private context. The lookups wait for the queue
// themselves, but reading an attribute of a result still has to be put on that queue by the
// caller.
TEST_F(RecordLookupTest, LookupsAndFetchesSwitchToAPrivateContextsQueue)
{
    zqCreateRecord<TagSchema>(*main, QStringLiteral("tag-uid"), QStringLiteral("Travel"));
    ASSERT_TRUE(zqSaveAndHandleError(*main));
    std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);

    // Called from outside the child's queue: each operation waits for the queue itself.
    const std::optional<TagSchema> tag = zqGetRecord<TagSchema>(child.get(), QStringLiteral("tag-uid"));
    ASSERT_TRUE(tag);
    // The result belongs to the child, not to the main context in which the tag was made.
    EXPECT_EQ(tag->object()->context(), child.get());
    QString title;
    child->performAndWait([&] { title = tag->title(); });
    EXPECT_EQ(title, QStringLiteral("Travel"));
    const QList<TagSchema> tags = fetchTagsAndWait(*child, zqPredicateActive());
    ASSERT_EQ(tags.size(), 1);
    // Within one context a record has one object, so the fetch returns the same one as the lookup
    // before it.
    EXPECT_EQ(tags.constFirst().object(), tag->object());
}

} // namespace
