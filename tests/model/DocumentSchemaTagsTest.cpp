// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContactsAndTagsTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ContextQueue.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSet>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using DocumentSchemaTagsTest = ContactsAndTagsFixture;

// Reduces titles to what counts as the same tag: "Tag 1" and "TAG 1" fold to one entry. The result
// can therefore be smaller than the list, which the duplicate check at the end of the writer test
// uses.
QSet<QString> folded(const QStringList &titles)
{
    QSet<QString> result;
    for (const QString &title : titles)
        result.insert(title.toCaseFolded());
    return result;
}

// Keeps the order and any repeats of the given list, so that callers can compare the order or fold
// the titles themselves.
QStringList titlesOf(const QList<TagSchema> &tags)
{
    QStringList titles;
    for (const TagSchema &tag : tags)
        titles.append(tag.title());
    return titles;
}

TEST_F(DocumentSchemaTagsTest, UnreadableOrNonBooleanTagTextMeansNoTags)
{
    // A real tag is used, so that the empty results below come from the form of the text and not
    // from a UID that nobody knows.
    const QString uid = *zqGetOrCreateTagUID(main.get(), QStringLiteral("Travel"), true);
    // One value that is not a boolean spoils the whole object: in the last text the known UID is
    // true, yet the entry "other" makes the document count as having no tags.
    const std::vector<QString> texts = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("{}"),
        QStringLiteral("not json"),
        QStringLiteral("[\"%1\"]").arg(uid),
        QStringLiteral("{\"%1\":\"yes\"}").arg(uid),
        QStringLiteral("{\"%1\":true,\"other\":{}}").arg(uid),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        DocumentSchema document = insert<DocumentSchema>();
        document.setTagsJson(text);
        EXPECT_TRUE(document.zqTagsUIDList().isEmpty());
        EXPECT_TRUE(document.zqTags().isEmpty());
        EXPECT_EQ(document.zqTagsAsCommaSeparatedString(), QString());
    }
}

TEST_F(DocumentSchemaTagsTest, FalseEntriesStayForSingleSwitchesAndGoWhenTitlesAreAdded)
{
    const QString food = *zqGetOrCreateTagUID(main.get(), QStringLiteral("Food"), true);
    DocumentSchema document = insert<DocumentSchema>();
    // An entry with false is part of the stored text but is not a tag of the document, so the UID
    // list holds only the food tag.
    document.setTagsJson(QStringLiteral("{\"off\":false,\"%1\":true}").arg(food));
    EXPECT_EQ(document.zqTagsUIDList(), QStringList{food});

    // Switching a single UID changes just that entry; the unrelated false entry must survive. The
    // UID does not have to belong to an existing tag.
    document.zqSetTag(QStringLiteral("third"), true);
    EXPECT_EQ(zqTagSetFromJson(document.tagsJson()),
              (ZqTagSet{{QStringLiteral("off"), false}, {food, true}, {QStringLiteral("third"), true}}));
    // Switching off takes the entry out, so "third" is gone before titles are added and cannot
    // affect the comparison below.
    document.zqSetTag(QStringLiteral("third"), false);

    // Adding titles rebuilds the set from the entries that are true: food stays, travel joins, and
    // the "off" entry disappears.
    document.zqAddTagTitles({QStringLiteral("Travel")});
    const QString travel = *zqGetOrCreateTagUID(main.get(), QStringLiteral("Travel"), false);
    EXPECT_EQ(zqTagSetFromJson(document.tagsJson()), (ZqTagSet{{food, true}, {travel, true}}));
    EXPECT_EQ(document.zqTagsAsCommaSeparatedString(), QStringLiteral("Food, Travel"));
}

TEST_F(DocumentSchemaTagsTest, WritersProduceCompactTextAndAnEmptySetAsBraces)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.zqSetTag(QStringLiteral("only"), true);
    EXPECT_EQ(document.tagsJson(), QStringLiteral("{\"only\":true}"));
    // Taking out the last tag leaves "{}" and not a null text or an entry with false.
    document.zqSetTag(QStringLiteral("only"), false);
    EXPECT_EQ(document.tagsJson(), QStringLiteral("{}"));

    // Both spellings resolve to one tag, so the text has a single entry; the lookup with "work"
    // below finds that same tag.
    document.zqSetTagTitles({QStringLiteral("Work"), QStringLiteral("WORK")});
    const QString work = *zqGetOrCreateTagUID(main.get(), QStringLiteral("work"), false);
    EXPECT_EQ(document.tagsJson(), QStringLiteral("{\"%1\":true}").arg(work));

    // An empty title list is a valid request to clear the tags. It differs from titles that cannot
    // be resolved, which leave the text alone.
    document.zqSetTagTitles({});
    EXPECT_EQ(document.tagsJson(), QStringLiteral("{}"));

    const TagSchema tag = *zqGetRecord<TagSchema>(main.get(), work);
    // A tag without a UID has no key to be stored under and is skipped, and a tag listed twice is
    // written once, so three list entries give one entry in the text.
    TagSchema withoutUid = insert<TagSchema>();
    withoutUid.setUid(QString());
    document.setZqTags({tag, withoutUid, tag});
    EXPECT_EQ(document.tagsJson(), QStringLiteral("{\"%1\":true}").arg(work));
    document.setZqTags({});
    EXPECT_EQ(document.tagsJson(), QStringLiteral("{}"));
}

TEST_F(DocumentSchemaTagsTest, TitlesThatCannotBeResolvedLeaveTheTagsAsTheyWere)
{
    // A stack without a workspace cannot resolve titles; writing "{}" would drop every tag.
    BareStack bare;
    DocumentSchema document = bare.insert<DocumentSchema>();
    document.setTagsJson(QStringLiteral("{\"kept\":true}"));
    // Starts recording just before the two calls, each of which must warn once; that gives the
    // count of 2 below.
    ZqLogRecorder log;
    document.zqSetTagTitles({QStringLiteral("New")});
    document.zqAddTagTitles({QStringLiteral("Other")});
    EXPECT_EQ(document.tagsJson(), QStringLiteral("{\"kept\":true}"));
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, QStringLiteral("#tags A tag title could not be resolved")).size(),
        2);
}

TEST_F(DocumentSchemaTagsTest, DeletedTagsAreLeftOutAndReportedToTheUserLog)
{
    const QString kept = *zqGetOrCreateTagUID(main.get(), QStringLiteral("kept"), true);
    const QString gone = *zqGetOrCreateTagUID(main.get(), QStringLiteral("gone"), true);
    DocumentSchema document = insert<DocumentSchema>();
    document.zqSetTagTitles({QStringLiteral("kept"), QStringLiteral("gone")});
    // The tag is only flagged as deleted. The document's text is not touched by this and still
    // names the UID, which is the state under test.
    zqGetRecord<TagSchema>(main.get(), gone)->setZqIsDeleted(true);

    // Created after the setup, so the exact comparison below sees just the messages of the one
    // zqTags call.
    ZqLogRecorder log;
    EXPECT_EQ(titlesOf(document.zqTags()), QStringList{QStringLiteral("kept")});
    // The missing UIDs appear as a JSON array, followed by the document's own UID. Passing both to
    // one arg call fills the two places in a single pass, so text from the first value is never
    // taken for a placeholder.
    EXPECT_EQ(log.messages(ZqLogLevel_user),
              QStringList{QStringLiteral(
                              "Missing tags for UIDs [\"%1\"] in document %2. This is not critical and can "
                              "happen if tags were deleted, but are still referenced.")
                              .arg(gone, document.uid())});
    // The text is not repaired.
    EXPECT_TRUE(document.zqTagsUIDList().contains(gone));
    EXPECT_TRUE(document.zqTagsUIDList().contains(kept));
}

TEST_F(DocumentSchemaTagsTest, CommaSeparatedTitlesSortWithoutRegardToCase)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.zqSetTagTitles({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c")});
    EXPECT_EQ(document.zqTagsAsCommaSeparatedString(), QStringLiteral("A, b, c"));
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffectingZqTags(),
              (QStringList{QStringLiteral("tagsJson"), QStringLiteral("deleted_")}));
    // Compares addresses, not contents: both functions have to return a reference to the same list
    // object.
    EXPECT_EQ(&DocumentSchema::keyPathsForValuesAffectingZqTagsUIDList(),
              &DocumentSchema::keyPathsForValuesAffectingZqTagsAsCommaSeparatedString());
}

// Eight import-like writers, each in its own private child context, tag documents by title (with titles
// that differ only in case and one title all of them use), assign contacts by title and save up to the
// store, while the main thread keeps saving the main context. No lock may be held across a context
// operation, or a writer waiting for the main queue and a main-thread save waiting for that lock would
// stop each other.
TEST_F(DocumentSchemaTagsTest, EightWritersAndMainSavesFinishWithEveryTagAndNoTitleTwice)
{
    constexpr int writerCount = 8;
    constexpr int documentsPerWriter = 6;

    struct Expected {
        QString documentUid;
        QSet<QString> tagTitles;
        QString contactTitle;
    };

    // Guards the vector below, which the writers and the main thread both append to.
    std::mutex expectedLock;
    std::vector<Expected> expected;
    std::atomic<int> finished{0};
    std::atomic<int> failures{0};

    // A wait that never ends fails the test instead of hanging it.
    ContextQueue::setWaitLimitForTesting(std::chrono::seconds(60));
    std::vector<std::thread> writers;
    for (int writer = 0; writer < writerCount; ++writer) {
        // The writer number is captured by value because the loop variable changes while the
        // threads run. Everything else is captured by reference, so no thread may outlive this
        // function.
        writers.emplace_back([&, writer] {
            // An exception that left the thread function would end the whole program through
            // std::terminate; here it becomes a counted failure that the test reports after
            // joining.
            try {
                std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
                for (int index = 0; index < documentsPerWriter; ++index) {
                    // The two formulas make writers meet on the same tags in different spellings:
                    // writer 2 with index 3 uses "Tag 5" and "TAG 9". Where both give the same
                    // number, as for writer 0 with index 0, the document has one tag fewer, which
                    // folding the expected titles accounts for.
                    const QStringList titles = {QStringLiteral("Tag %1").arg((writer + index) % 10),
                                                QStringLiteral("TAG %1").arg((writer * 3 + index) % 10)};
                    const QString added = QStringLiteral("Shared");
                    // The same three contact titles come up in each writer, so all of them compete
                    // to create the same records.
                    const QString contactTitle = QStringLiteral("Contact %1").arg(index % 3);
                    child->performAndWait([&] {
                        DocumentSchema document(child->insertObject(QStringLiteral("DocumentSchema")));
                        document.zqSetTagTitles(titles);
                        document.zqAddTagTitles({added});
                        document.zqAssignContactWithTitle(contactTitle);
                        // Taken only once tagging and contact assignment have returned. Held
                        // across them, it could block the main thread, which needs the same mutex
                        // in its loop below.
                        const std::lock_guard lock(expectedLock);
                        expected.push_back(
                            {document.uid(), folded(titles + QStringList{added}), contactTitle});
                    });
                    // Saving after each document, not once at the end, makes every writer meet the
                    // main thread's saves six times.
                    zqSaveToParent(*child);
                }
                child.reset();
            } catch (const std::exception &error) {
                std::fprintf(stderr, "writer failed: %s\n", error.what());
                ++failures;
            }
            // Stands after the catch, so a writer that failed is counted too and the main loop
            // does not wait for it until the deadline.
            ++finished;
        });
    }

    // The main thread tags documents of its own meanwhile: a writer that held a cache lock while it waits
    // for the main queue would stop it here.
    QDeadlineTimer deadline(std::chrono::seconds(120));
    int round = 0;
    while (finished.load() < writerCount && !deadline.hasExpired()) {
        // Handles waiting events for about 5 milliseconds at most, so the loop soon gets back to
        // its own saves and to the deadline check.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Forty rounds use each of "tag 0" to "tag 9" four times, in lower case against the
        // writers' "Tag" and "TAG". After that the loop only handles events and saves.
        if (round < 40) {
            const QStringList titles = {QStringLiteral("tag %1").arg(round % 10)};
            DocumentSchema document = insert<DocumentSchema>();
            document.zqSetTagTitles(titles);
            // The guard ends with this block, so the mutex is free again before the save of the
            // main context below.
            const std::lock_guard lock(expectedLock);
            // The null contact title marks a document without a contact; the check after the loop
            // skips it.
            expected.push_back({document.uid(), folded(titles), QString()});
            ++round;
        }
        zqSaveAndHandleError(*main);
    }
    if (finished.load() < writerCount) {
        // The writers still use this fixture; returning would pull it from under them.
        std::fprintf(stderr, "deadlock: %d of %d writers finished\n", finished.load(), writerCount);
        // Joining would wait for a thread that may never end, and destroying a thread that can
        // still be joined terminates the program anyway. Ending it here comes after the message
        // with the count.
        std::abort();
    }
    for (std::thread &writer : writers)
        writer.join();
    // The limit is set on the class and would carry over to later tests. It is reset before the
    // assertions, since a failing ASSERT leaves the function at once.
    ContextQueue::setWaitLimitForTesting(std::chrono::milliseconds(0));
    ASSERT_EQ(failures.load(), 0);
    ASSERT_TRUE(zqSaveAndHandleError(*main));

    // The writers alone add 8 times 6, or 48 documents. The main thread adds up to 40 more,
    // depending on how long they run, so only the lower bound is fixed.
    ASSERT_GE(expected.size(), size_t(writerCount * documentsPerWriter));
    for (const Expected &each : expected) {
        SCOPED_TRACE(each.documentUid.toStdString());
        const std::optional<DocumentSchema> document =
            zqGetRecord<DocumentSchema>(main.get(), each.documentUid);
        ASSERT_TRUE(document.has_value());
        // Tags are compared as folded sets because the stored title has the spelling of whichever
        // thread created the tag first.
        EXPECT_EQ(folded(titlesOf(document->zqTags())), each.tagTitles);
        if (!each.contactTitle.isNull()) {
            EXPECT_EQ(document->zqContactTitle(), each.contactTitle);
        }
    }
    for (const char *entity : {"TagSchema", "ContactSchema"}) {
        SCOPED_TRACE(entity);
        const QList<ManagedObject *> records = zqFetch(*main, QString::fromLatin1(entity), std::nullopt);
        QStringList titles;
        for (ManagedObject *record : records)
            titles.append(BaseSchema(record).title());
        // Equal sizes mean that no two records have titles that are the same or differ only in
        // case; the joined titles show the culprits on failure.
        EXPECT_EQ(folded(titles).size(), titles.size()) << titles.join(u", ").toStdString();
    }
    EXPECT_EQ(zqCount(*main, QStringLiteral("TagSchema"), std::nullopt), 11); // Tag 0..9 and Shared
    // The contact number is the index modulo 3, so "Contact 0" to "Contact 2" are the only ones
    // that may exist.
    EXPECT_EQ(zqCount(*main, QStringLiteral("ContactSchema"), std::nullopt), 3);
}

} // namespace
