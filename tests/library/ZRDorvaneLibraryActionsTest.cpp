// SPDX-License-Identifier: AGPL-3.0-or-later
#include "LibraryFixture.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/TagSchema.h"
#include "model/ZqSafeArrayController.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/ZqLogRecorder.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Counts the posts of one notification name.
struct PostCounter {
    explicit PostCounter(const QString &name)
    {
        ZqNotificationCenter::defaultCenter().addObserver(this,
                                                          name,
                                                          nullptr,
                                                          [this](const ZqNotification &n) {
                                                              ++posts;
                                                              // Keeps the latest post, so that a test can read its
                                                              // userInfo after the call that caused it has
                                                              // returned.
                                                              last = n;
                                                          });
    }

    // The observer is registered under this address and its callback writes into the object, so
    // both have to end together.
    ~PostCounter() { ZqNotificationCenter::defaultCenter().removeObserver(this); }

    int posts = 0;
    ZqNotification last;
};

// Gives each test its own fixture and an open library, and closes the library afterwards. Some
// tests close it themselves, so close() also runs on a library that is already closed.
class ZRDorvaneLibraryActionsTest : public testing::Test
{
protected:
    void SetUp() override { library = fixture.openReady(); }

    void TearDown() override { library->close(); }

    // Counts in the main context. The library must be open, since moc() is null after a close.
    qint64 documents(const Predicate &predicate)
    {
        return zqCount(*library->moc(), QStringLiteral("DocumentSchema"), predicate);
    }

    LibraryFixture fixture;
    // Declared after the fixture and so destroyed before it.
    std::shared_ptr<ZRDorvaneLibrary> library;
};

TEST_F(ZRDorvaneLibraryActionsTest, SearchTextIsPostedOncePerBurst)
{
    PostCounter search(zq_didChangeSearchString);
    QSignalSpy changed(library.get(), &ZRDorvaneLibrary::searchStringChanged);
    // Five different texts are set without a turn of the event loop in between, which makes them
    // one burst.
    for (const char *text : {"r", "re", "ren", "rent", "rent "})
        library->setSearchString(QString::fromLatin1(text));
    EXPECT_EQ(changed.size(), 5); // observers of the text see every change at once
    EXPECT_EQ(search.posts, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search.posts > 0; }, 5000));
    // Leaves time for a second, unwanted post to arrive before the number is checked.
    QTest::qWait(300);
    EXPECT_EQ(search.posts, 1);
    library->setSearchString(QStringLiteral("rent "));
    QTest::qWait(300);
    EXPECT_EQ(search.posts, 1); // the same text again posts nothing
    EXPECT_EQ(changed.size(), 5);
}

TEST_F(ZRDorvaneLibraryActionsTest, AddedSearchTermsAreJoinedByOneBlank)
{
    // Added to an empty search text, the term stands alone, with no blank in front.
    library->doAddSearchTerm(QStringLiteral("paid"));
    EXPECT_EQ(library->searchString(), QStringLiteral("paid"));
    library->setSearchString(QStringLiteral("rent"));
    library->doAddSearchTerm(QStringLiteral("paid"));
    EXPECT_EQ(library->searchString(), QStringLiteral("rent paid"));
}

TEST_F(ZRDorvaneLibraryActionsTest, CountFollowsLiveDocumentsAndLogsOnlyChanges)
{
    ManagedObjectContext &moc = *library->moc();
    for (int n = 0; n < 3; ++n)
        DocumentSchema::zqCreateDocument(moc);
    // A fourth document, but an archived one; the count below is 3, not 4.
    DocumentSchema::zqCreateDocument(moc).setArchived(true);
    ASSERT_TRUE(moc.save());
    // Set up after the save. The first post is still expected below, so the save alone must not
    // have brought the count up to date.
    PostCounter counted(zq_didChangeDocumentCount);
    ZqLogRecorder log;
    // Answered within the post itself: the count is read on the next line without running the
    // event loop.
    ZqNotificationCenter::defaultCenter().post(zq_shouldCheckDocumentCount);
    EXPECT_EQ(library->count(), 3);
    EXPECT_EQ(counted.posts, 1);
    EXPECT_EQ(counted.last.userInfo.value(QStringLiteral("count")).toLongLong(), 3);
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Document count is now ")),
              QStringList{QStringLiteral("Document count is now 3")});
    // The number is still 3, so there is no second post and the log gets a debug line instead of a
    // user line.
    library->handleDocumentsCount();
    EXPECT_EQ(counted.posts, 1);
    EXPECT_EQ(log.messages(ZqLogLevel_debug, QStringLiteral("Document count = unchanged")).size(), 1);
}

TEST_F(ZRDorvaneLibraryActionsTest, DocumentsSavedIntoTheMainContextAreCountedOnceAtItsSave)
{
    ManagedObjectContext &moc = *library->moc();
    PostCounter counted(zq_didChangeDocumentCount);
    // As imports do: each new document saved from its own child context into the main one, where the
    // sync capture, seeing a new document, asks for a count.
    for (int n = 0; n < 3; ++n) {
        std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(moc);
        child->performAndWait([&] {
            DocumentSchema::zqCreateDocument(*child);
            // Saving the child hands the document to the main context, which then has unsaved
            // changes of its own. A failed assertion here leaves the lambda, not the test.
            ASSERT_TRUE(child->save());
        });
        ZqNotificationCenter::defaultCenter().post(zq_shouldCheckDocumentCount);
    }
    EXPECT_EQ(counted.posts, 0); // not counted through the unsaved changes
    // The three requests made in the loop are answered together, by one count that goes from 0 to
    // 3.
    ASSERT_TRUE(moc.save());
    EXPECT_EQ(counted.posts, 1);
    EXPECT_EQ(library->count(), 3);
}

TEST_F(ZRDorvaneLibraryActionsTest, UnsavedNewDocumentsAreCountedWithoutASave)
{
    ManagedObjectContext &moc = *library->moc();
    DocumentSchema::zqCreateDocument(moc);
    // Makes the context take note of the new document without saving it.
    moc.processPendingChanges();
    ZqNotificationCenter::defaultCenter().post(zq_shouldCheckDocumentCount);
    // With no save to wait for, the count has to come from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return library->count() == 1; }));
}

TEST_F(ZRDorvaneLibraryActionsTest, TrashAsksBeforeDeleting)
{
    ManagedObjectContext &moc = *library->moc();
    for (int n = 0; n < 3; ++n)
        DocumentSchema::zqCreateDocument(moc).setArchived(true);
    DocumentSchema::zqCreateDocument(moc);
    ASSERT_TRUE(moc.save());

    // A refusal still shows the question but must leave the three archived documents in place.
    fixture.confirm = false;
    library->doTrashDeletePermanentlyAll();
    EXPECT_EQ(fixture.questions, QStringList{zqLocalized(QStringLiteral("trash.alertTitle"))});
    EXPECT_EQ(documents(zqPredicateArchived()), 3);

    fixture.confirm = true;
    library->doTrashDeletePermanentlyAll();
    // The list of questions keeps growing, so this is the one from above plus one for the second
    // call.
    EXPECT_EQ(fixture.questions.size(), 2);
    EXPECT_EQ(documents(zqPredicateArchived()), 0);
    // The document that was not in the trash survives.
    EXPECT_EQ(documents(zqPredicateActive()), 1);
    EXPECT_FALSE(moc.hasChanges()); // saved
}

TEST_F(ZRDorvaneLibraryActionsTest, DocumentsLeavingForTheTrashOrForGoodAreAnnouncedRemovedOnce)
{
    ManagedObjectContext &moc = *library->moc();
    DocumentSchema trashed = DocumentSchema::zqCreateDocument(moc);
    DocumentSchema starred = DocumentSchema::zqCreateDocument(moc);
    DocumentSchema erased = DocumentSchema::zqCreateDocument(moc);
    DocumentSchema restored = DocumentSchema::zqCreateDocument(moc);
    // Starts in the trash, so that taking it out later is a real change.
    restored.setArchived(true);
    ASSERT_TRUE(moc.save());
    // Works off the changes of the setup before the spy is attached, so they cannot be mistaken
    // for later removals.
    moc.processPendingChanges();
    QSignalSpy removed(library->documentEvents(), &ZRLibraryDocumentEvents::documentsRemoved);
    // Joins the uids of the signals received so far and empties the spy, so each call reports just
    // what came since the one before.
    const auto removedUids = [&removed] {
        QStringList uids;
        for (const QList<QVariant> &emitted : std::as_const(removed))
            uids += emitted.first().value<ZRDocumentEvent>().uids;
        removed.clear();
        return uids;
    };

    // Put in the trash, and taken out of it: only the first leaves the lists. No save needed.
    trashed.setArchived(true);
    // Gives the document an ordinary change in the same batch; it must not be announced as
    // removed.
    starred.setStar(true);
    restored.setArchived(false);
    moc.processPendingChanges();
    EXPECT_EQ(removedUids(), QStringList{trashed.uid()});

    // Emptying the trash deletes what it holds for good.
    fixture.confirm = true;
    library->doTrashDeletePermanentlyAll();
    moc.processPendingChanges();
    // The restored document has left the trash, so the trashed one is the only one deleted. It is
    // announced for this step as well as for its move into the trash.
    EXPECT_EQ(removedUids(), QStringList{trashed.uid()});

    // A record gone from the store.
    const QString erasedUid = erased.uid();
    moc.deleteObject(erased.object());
    moc.processPendingChanges();
    EXPECT_EQ(removedUids(), QStringList{erasedUid});
    // The deletion was announced when it was processed; saving it must not announce it a second
    // time.
    ASSERT_TRUE(moc.save());
    moc.processPendingChanges();
    EXPECT_TRUE(removedUids().isEmpty());
}

TEST_F(ZRDorvaneLibraryActionsTest, NewEntryIsSavedAndSelected)
{
    PostCounter select(zq_shouldSelectDocumentByUID);
    library->doNewEntry();
    // The post comes during doNewEntry() itself, as no event loop has run since.
    ASSERT_EQ(select.posts, 1);
    const QString uid = select.last.userInfo.value(QStringLiteral("uid")).toString();
    EXPECT_FALSE(uid.isEmpty());
    // The entry is saved by then, so whoever answers the post finds a stored document.
    EXPECT_FALSE(library->moc()->hasChanges());
    // Without a predicate the fetch returns every document, which shows that exactly one was made.
    const QList<ManagedObject *> made =
        zqFetch(*library->moc(), QStringLiteral("DocumentSchema"), std::nullopt);
    ASSERT_EQ(made.size(), 1);
    const DocumentSchema document(made[0]);
    EXPECT_EQ(document.uid(), uid);
    EXPECT_EQ(document.via(), QStringLiteral("menu"));
    EXPECT_FALSE(document.busy());
}

TEST_F(ZRDorvaneLibraryActionsTest, ImportsGoToTheImportModule)
{
    RecordingImport &import = *fixture.imports[0];
    library->doImport({QUrl::fromLocalFile(QStringLiteral("/tmp/receipt.pdf"))});
    EXPECT_EQ(import.imported.size(), 1);
    // The bytes are no real image, yet they are passed on under the type public.png.
    library->handleData(QByteArray("png bytes"));
    EXPECT_TRUE(import.importedData.isEmpty()); // handed over on the main thread, later
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import.importedData.isEmpty(); }, 5000));
    EXPECT_TRUE(import.calls.contains(QStringLiteral("addImportWithData public.png")));
}

TEST_F(ZRDorvaneLibraryActionsTest, WindowsUndoThroughTheContextsUndoManager)
{
    ASSERT_NE(library->moc()->undoManager(), nullptr);
    EXPECT_EQ(library->windowWillReturnUndoManager(), library->moc()->undoManager());
    library->close();
    // The undo manager is reached through the context, and a closed library has none.
    EXPECT_EQ(library->windowWillReturnUndoManager(), nullptr);
}

TEST_F(ZRDorvaneLibraryActionsTest, DescriptionCountsEveryRecord)
{
    // Archived and not saved, and still part of docs=1, whereas count() leaves archived documents
    // out.
    DocumentSchema::zqCreateDocument(*library->moc()).setArchived(true);
    EXPECT_EQ(library->description(),
              QStringLiteral("<ZRDorvaneLibrary docs=1 contacts=0 categories=0 tags=0>"));
}

TEST_F(ZRDorvaneLibraryActionsTest, RecordListsLiveUntilTheCloseInvalidatesThem)
{
    ManagedObjectContext &moc = *library->moc();
    TagSchema(moc.insertObject(QStringLiteral("TagSchema"))).setTitle(QStringLiteral("travel"));
    TagSchema archived(moc.insertObject(QStringLiteral("TagSchema")));
    archived.setTitle(QStringLiteral("old"));
    archived.setArchived(true);
    ASSERT_TRUE(moc.save());
    ZqSafeArrayController *tags = library->tagsArrayController();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(library->tagsArrayController(), tags); // made once
    // Two tags were stored; the list holds back the archived one.
    ASSERT_EQ(tags->objects().size(), 1);
    EXPECT_EQ(TagSchema(tags->objects()[0]).title(), QStringLiteral("travel"));
    ASSERT_NE(library->sendersArrayController(), nullptr);
    library->close();
    // The pointer taken before the close is still usable: the list is marked invalid, not
    // destroyed, so a view that holds it can ask.
    EXPECT_TRUE(tags->isInvalidated());
    // A list made before the close is still returned afterwards, in its invalidated state.
    EXPECT_TRUE(library->sendersArrayController()->isInvalidated());
    EXPECT_EQ(library->categoriesArrayController(), nullptr); // never made, and no context to make it
}

} // namespace
