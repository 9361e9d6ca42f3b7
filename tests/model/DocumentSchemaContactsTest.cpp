// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContactsAndTagsTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "support/ZqLogRecorder.h"

#include <QList>

#include <vector>

namespace
{

using DocumentSchemaContactsTest = ContactsAndTagsFixture;

// Records of the entity with the uid in the store itself, unsaved changes of any context aside.
std::int64_t savedCount(SqliteStore &store, const char *entity, const QString &uid)
{
    // The fetch is counted by the store and not by a context, which lets the child context test
    // tell what the parent has saved from what the child still holds.
    FetchRequest request;
    request.entityName = QString::fromLatin1(entity);
    request.predicate = Predicate::fromFormat(QStringLiteral("uid == %@"), {uid});
    return store.count(request);
}

// Assigning a contact also fills in a category, taken from that contact's documents in the store.
// The test saves a mix of categories, assigns the contact to a new document and reads back what
// was picked.
TEST_F(DocumentSchemaContactsTest, CategoryPredictionTakesTheMostFrequentSavedCategory)
{
    // An entry in categories stands for one saved document. expectedOneOf lists the results that
    // are acceptable, because a tie has more than one right answer.
    struct Case {
        const char *name;
        std::vector<const char *> categories;
        std::vector<const char *> expectedOneOf;
    };

    // In the first case A leads B by 3 to 1. In the second A and B both have 2 and C has 1, so
    // either leader passes but C fails.
    const std::vector<Case> cases = {
        {"clearWinner", {"A", "A", "A", "B"}, {"A"}},
        {"tieGoesToAStoreGroup", {"A", "A", "B", "B", "C"}, {"A", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ContactSchema contact = record<ContactSchema>(QStringLiteral("Shop"));
        // The contact's uid is appended to the letter, so category "A" of one case differs from
        // "A" of the next, although the documents of both cases stay in the same store.
        for (const char *category : c.categories)
            document(contact.uid(), QString::fromLatin1(category) + contact.uid());
        save();

        // A new document starts without a category, so whatever it holds after zqSetContact came
        // from the prediction.
        DocumentSchema fresh = document();
        fresh.zqSetContact(contact.uid());
        QStringList expected;
        for (const char *category : c.expectedOneOf)
            expected.append(QString::fromLatin1(category) + contact.uid());
        EXPECT_TRUE(expected.contains(fresh.category())) << fresh.category().toStdString();
        EXPECT_EQ(fresh.contact(), contact.uid());
    }
}

// One valid document stands against two of each excluded kind and three unsaved ones. If any group
// were counted, it would beat "counted" by at least 2 to 1 and the test would fail.
TEST_F(DocumentSchemaContactsTest, ArchivedDeletedUncategorisedAndUnsavedDocumentsNeverCount)
{
    const ContactSchema contact = record<ContactSchema>(QStringLiteral("Shop"));
    document(contact.uid(), QStringLiteral("counted"));
    for (int i = 0; i < 2; ++i) {
        document(contact.uid(), QStringLiteral("archived")).setZqIsArchived(true);
        document(contact.uid(), QStringLiteral("deleted")).setZqIsDeleted(true);
        // This document has the contact but no category. Were empty values counted as a group,
        // this group of two would win.
        document(contact.uid());
    }
    // The save divides the documents: those above are in the store, those below exist in the
    // context alone. Moving it down would let "unsaved" win 3 to 1.
    save();
    // Unsaved documents are not in the store's count.
    for (int i = 0; i < 3; ++i)
        document(contact.uid(), QStringLiteral("unsaved"));

    DocumentSchema fresh = document();
    fresh.zqSetContact(contact.uid());
    EXPECT_EQ(fresh.category(), QStringLiteral("counted"));
}

// With no categorised document to learn from, assigning the contact must leave an existing
// category as it is and not clear it.
TEST_F(DocumentSchemaContactsTest, ContactWithoutCategorisedDocumentsKeepsTheCategory)
{
    const ContactSchema contact = record<ContactSchema>(QStringLiteral("New shop"));
    save();
    DocumentSchema fresh = document({}, QStringLiteral("mine"));
    fresh.zqSetContact(contact.uid());
    EXPECT_EQ(fresh.category(), QStringLiteral("mine"));

    // A null uid takes the contact away again. The category is independent of that and stays.
    fresh.zqSetContact(QString());
    EXPECT_TRUE(fresh.contact().isNull());
    EXPECT_EQ(fresh.category(), QStringLiteral("mine"));
}

// The third argument of zqSetContact decides whether the contact's document type is carried over
// to the document.
TEST_F(DocumentSchemaContactsTest, ContactDocumentTypeAppliesOnlyWhenAsked)
{
    // A null expectedDoctype marks an entry. The income and expense types are not stored as such:
    // they turn into a null doctype, with the credit flag telling the two apart.
    struct Case {
        const char *name;
        QString contactType;
        bool contactDoctype;
        QString expectedDoctype;
        bool expectedCredit;
    };

    const QString plain = QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);
    const QString income = QString::fromLatin1(DocumentSchema::incomeDocTypeUid);
    const QString expense = QString::fromLatin1(DocumentSchema::expenseDocTypeUid);
    const QString before = QStringLiteral("custom-type");
    // With income and the argument set, doctype goes from "custom-type" to null and credit becomes
    // true. The plain type is copied as it is. An unknown type or none leaves both attributes
    // untouched.
    const std::vector<Case> cases = {
        {"incomeAsked", income, true, QString(), true},
        {"incomeNotAsked", income, false, before, false},
        {"expenseAsked", expense, true, QString(), false},
        {"plainAsked", plain, true, plain, false},
        {"otherTypeChangesNothing", QStringLiteral("elsewhere"), true, before, false},
        {"noTypeChangesNothing", QString(), true, before, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ContactSchema contact = record<ContactSchema>(QStringLiteral("Typed"));
        contact.setDoctype(c.contactType);
        DocumentSchema fresh = document();
        // A doctype that no contact in the table uses is set first, so a case that should change
        // nothing can be told from one that wrote a value.
        fresh.setDoctype(before);
        fresh.setCredit(false);
        fresh.zqSetContact(contact.uid(), false, c.contactDoctype);
        EXPECT_EQ(fresh.doctype(), c.expectedDoctype);
        EXPECT_EQ(fresh.credit(), c.expectedCredit);
    }
}

// The title is trimmed and its inner whitespace runs become single spaces before the lookup. A
// match returns the existing record, and without one a new record is made from the cleaned title.
TEST_F(DocumentSchemaContactsTest, AssignByTitleCleansTheTitleAndFindsIgnoringCaseAndDiacritics)
{
    const ContactSchema existing = record<ContactSchema>(QStringLiteral("Café Müller"));
    save();
    DocumentSchema fresh = document();

    // The text cleans to "cafe MULLER", which matches "Café Müller" once case and accents are
    // ignored. The uid argument has no effect here because no record is created.
    ManagedObject *found = fresh.zqAssignByTitleWithEntityName(QStringLiteral("ContactSchema"),
                                                               QStringLiteral("  cafe \n  MULLER  "),
                                                               QStringLiteral("unused-uid"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(ContactSchema(found).uid(), existing.uid());

    // Nothing matches this title, so a record is created. The three spaces and the tab each shrink
    // to one space, and the given uid is used for the new record.
    ManagedObject *created = fresh.zqAssignByTitleWithEntityName(QStringLiteral("ContactSchema"),
                                                                 QStringLiteral("  Bäckerei   am\tMarkt "),
                                                                 QStringLiteral("given-uid"));
    ASSERT_NE(created, nullptr);
    const ContactSchema made(created);
    EXPECT_EQ(made.title(), QStringLiteral("Bäckerei am Markt"));
    EXPECT_EQ(made.via(), QStringLiteral("assign"));
    EXPECT_EQ(made.uid(), QStringLiteral("given-uid"));
    // Without a parent the new record waits for the owner's save.
    EXPECT_TRUE(created->isInserted());
    EXPECT_EQ(savedCount(*store, "ContactSchema", made.uid()), 0);

    // Null, empty and whitespace-only titles all clean to nothing. The result is then nullptr, so
    // callers must check it before use.
    for (const QString &blank : {QString(), QStringLiteral(""), QStringLiteral(" \n\t ")}) {
        EXPECT_EQ(fresh.zqAssignByTitleWithEntityName(QStringLiteral("CategorySchema"), blank), nullptr);
    }
}

// Assigning a title in a child context creates the contact in the parent and saves it there, while
// the document that asked for it stays an unsaved insert of the child.
TEST_F(DocumentSchemaContactsTest, AssignInAChildMakesAndSavesTheRecordInTheParentFirst)
{
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    QString childUid;
    QString documentUid;
    // performAndWait returns after the block has run, so the strings captured by reference are
    // filled before they are read below. An ASSERT in the lambda leaves just the lambda and not
    // the test.
    child->performAndWait([&] {
        DocumentSchema fresh(child->insertObject(QStringLiteral("DocumentSchema")));
        documentUid = fresh.uid();
        fresh.zqAssignContactWithTitle(QStringLiteral("Hardware Store"));
        childUid = fresh.contact();
        const std::optional<ContactSchema> inChild = fresh.zqContact();
        ASSERT_TRUE(inChild.has_value());
        // The document gets the child's own object for the contact, not the parent's, because
        // objects belong to one context. It is not an insert there, since the parent has already
        // saved the record.
        EXPECT_EQ(inChild->object()->context(), child.get());
        EXPECT_FALSE(inChild->object()->isInserted());
    });
    ASSERT_FALSE(childUid.isEmpty());
    // In the store before the child saved; the document itself is not.
    EXPECT_EQ(savedCount(*store, "ContactSchema", childUid), 1);
    EXPECT_EQ(savedCount(*store, "DocumentSchema", documentUid), 0);
    // The parent must know the record too, and "assign" in via shows that it was made by this
    // route.
    const std::optional<ContactSchema> inMain = zqGetRecord<ContactSchema>(main.get(), childUid);
    ASSERT_TRUE(inMain.has_value());
    EXPECT_EQ(inMain->via(), QStringLiteral("assign"));
}

// Assigning a contact by title also reaches other documents that have the same signature and no
// contact yet, and these get the predicted category as well.
TEST_F(DocumentSchemaContactsTest, AssignContactSpreadsToUnassignedDocumentsWithTheSameSignature)
{
    const ContactSchema contact = record<ContactSchema>(QStringLiteral("Fuel"));
    // This saved document supplies the category "car" for the contact. Its signature differs from
    // the target's, so it plays no part in the spread.
    document(contact.uid(), QStringLiteral("car"), QStringLiteral("other words"));
    save();
    // These documents are created after the save, so the spread has to find them among the unsaved
    // objects of the context.
    DocumentSchema same = document({}, {}, QStringLiteral("diesel litre station"));
    // Same signature, but it already has a contact, which must not be overwritten.
    DocumentSchema assignedElsewhere =
        document(QStringLiteral("someone"), {}, QStringLiteral("diesel litre station"));
    DocumentSchema otherSignature = document({}, {}, QStringLiteral("bread"));
    DocumentSchema archived = document({}, {}, QStringLiteral("diesel litre station"));
    archived.setZqIsArchived(true);

    DocumentSchema target = document({}, {}, QStringLiteral("diesel litre station"));
    // The lower-case "fuel" finds the existing "Fuel". If a new contact were created instead, the
    // uids below would differ and there would be no category to predict.
    target.zqAssignContactWithTitle(QStringLiteral("fuel"));

    EXPECT_EQ(target.contact(), contact.uid());
    EXPECT_EQ(target.category(), QStringLiteral("car"));
    EXPECT_EQ(same.contact(), contact.uid());
    EXPECT_EQ(same.category(), QStringLiteral("car"));
    EXPECT_EQ(assignedElsewhere.contact(), QStringLiteral("someone"));
    EXPECT_TRUE(otherSignature.contact().isNull());
    EXPECT_TRUE(archived.contact().isNull());
}

// Two cascades are checked: a contact spreads to documents with the same signature, and a category
// spreads to documents with the same contact. The shared settings decide whether confirmed
// documents take part.
TEST_F(DocumentSchemaContactsTest, CascadesSkipConfirmedDocumentsOnlyUnderRevisionSafety)
{
    for (const qint16 mode : {qint16(0), qint16(1)}) {
        SCOPED_TRACE(mode);
        setSharedSettings(mode);
        const ContactSchema contact = record<ContactSchema>(QStringLiteral("Bank"));
        // The contact's uid makes the signature unique to this round, so the second round's
        // cascade doesn't touch documents left over from the first.
        const QString signature = QStringLiteral("signature ") + contact.uid();
        DocumentSchema confirmedSame = document({}, {}, signature);
        confirmedSame.setConfirmed(true);
        DocumentSchema openSame = document({}, {}, signature);
        DocumentSchema confirmedOfContact = document(contact.uid());
        confirmedOfContact.setConfirmed(true);
        DocumentSchema openOfContact = document(contact.uid());

        DocumentSchema target = document({}, {}, signature);
        // The second argument asks for the spread by signature. The next call spreads the category
        // by contact and so depends on the contact being set first.
        target.zqSetContact(contact.uid(), true);
        target.zqSetCategory(QStringLiteral("fees"));

        // For mode 1 the confirmed documents must still have null values, and for mode 0 they must
        // have been filled. Comparing isNull() with locked covers both in one line.
        const bool locked = mode != 0;
        EXPECT_EQ(openSame.contact(), contact.uid());
        EXPECT_EQ(openOfContact.category(), QStringLiteral("fees"));
        EXPECT_EQ(confirmedSame.contact().isNull(), locked);
        EXPECT_EQ(confirmedOfContact.category().isNull(), locked);
        EXPECT_EQ(target.category(), QStringLiteral("fees"));
        save();
    }
}

// Both documents have a null contact. That must not count as sharing a contact, or a category set
// on one would spread to every document without a contact.
TEST_F(DocumentSchemaContactsTest, CategoryWithoutContactChangesOnlyThatDocument)
{
    DocumentSchema lonely = document();
    DocumentSchema other = document();
    lonely.zqAssignCategory(QStringLiteral("  Office   supplies "));
    const std::optional<CategorySchema> category = lonely.zqCategory();
    ASSERT_TRUE(category.has_value());
    EXPECT_EQ(category->title(), QStringLiteral("Office supplies"));
    EXPECT_EQ(category->via(), QStringLiteral("assign"));
    EXPECT_TRUE(other.category().isNull());
}

// The contact is predicted by counting the saved documents with the same signature, grouped by
// contact.
TEST_F(DocumentSchemaContactsTest, ContactPredictionFromTheSignature)
{
    const QString signature = QStringLiteral("invoice power utility");
    const ContactSchema power = record<ContactSchema>(QStringLiteral("Power"));
    const ContactSchema water = record<ContactSchema>(QStringLiteral("Water"));
    // Power has two matching documents and water has one. Counting the target itself would make it
    // 2 to 2, and counting water's document with another signature as well would make it 3 to 2
    // for water.
    DocumentSchema target = document({}, {}, signature);
    // The document's own contact never counts for its own prediction.
    target.setContact(water.uid());
    document(power.uid(), {}, signature);
    document(power.uid(), {}, signature);
    document(water.uid(), {}, signature);
    document(water.uid(), {}, QStringLiteral("something else"));
    save();

    EXPECT_EQ(target.zqPredictContactFromMetaData(), power.uid());
    // A document with no signature or an empty one gets no prediction, although documents without
    // a signature could be said to match each other.
    EXPECT_EQ(document().zqPredictContactFromMetaData(), std::nullopt);
    EXPECT_EQ(document({}, {}, QStringLiteral("")).zqPredictContactFromMetaData(), std::nullopt);

    // The second setting switches the prediction off. The target and the stored documents are the
    // same as in the first check, so the setting alone makes the difference.
    setSharedSettings(0, false);
    EXPECT_EQ(target.zqPredictContactFromMetaData(), std::nullopt);
}

// zqContact, zqCategory and the titles are looked up from the uids stored in the document, so they
// have to follow renames, unknown uids and deletion.
TEST_F(DocumentSchemaContactsTest, LiveRecordsAndTitlesFollowTheAttributes)
{
    ContactSchema contact = record<ContactSchema>(QStringLiteral("Old name"));
    const CategorySchema category = record<CategorySchema>(QStringLiteral("Travel"));
    DocumentSchema fresh = document(contact.uid(), category.uid());
    EXPECT_EQ(fresh.zqContact()->uid(), contact.uid());
    EXPECT_EQ(fresh.zqContactTitle(), QStringLiteral("Old name"));
    EXPECT_EQ(fresh.zqCategoryTitle(), QStringLiteral("Travel"));

    // A rename reaching the root context drops the cached title at once.
    contact.setTitle(QStringLiteral("New name"));
    EXPECT_EQ(fresh.zqContactTitle(), QStringLiteral("New name"));

    // A uid without a record gives no title rather than the uid itself or an empty text.
    EXPECT_EQ(document(QStringLiteral("no such contact")).zqContactTitle(), std::nullopt);
    EXPECT_EQ(document().zqContact(), std::nullopt);
    // Each derived property names the stored attribute it depends on, so that observers can be
    // told about it when that attribute changes.
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffectingZqContactTitle(),
              QStringList{QStringLiteral("contact")});
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffectingZqCategory(),
              QStringList{QStringLiteral("category")});

    // The wrapper outlives the deleted record. It must then answer with nothing, even though the
    // contact still exists and its title was read a moment ago.
    main->deleteObject(fresh.object());
    EXPECT_EQ(fresh.zqContact(), std::nullopt);
    EXPECT_EQ(fresh.zqContactTitle(), std::nullopt);
}

// The grouped fetch can run on any attribute, but the result is handed out as text. Other kinds of
// values end as no prediction.
TEST_F(DocumentSchemaContactsTest, MostFrequentValueIsTextOrNothing)
{
    for (int i = 0; i < 3; ++i)
        document().setStatusCode(qint64(404));
    document().setStatusCode(qint64(200));
    save();
    const DocumentSchema asking = document();
    const Predicate all = Predicate::fromFormat(QStringLiteral("statusCode != nil"));
    // 404 is the clear winner by 3 to 1, yet it is a number, so the answer is nullopt and not the
    // text "404".
    EXPECT_EQ(asking.zqMostFrequentValue(QStringLiteral("statusCode"), all), std::nullopt);
    // No document here has a contact, so there is no group to choose from.
    EXPECT_EQ(asking.zqMostFrequentValue(QStringLiteral("contact"),
                                         Predicate::fromFormat(QStringLiteral("contact != nil"))),
              std::nullopt);
    // A key the entity lacks fails the grouped fetch: no prediction, no exception.
    EXPECT_EQ(asking.zqMostFrequentValue(QStringLiteral("noSuchKey"), all), std::nullopt);
}

// This test uses the plain model fixture to show the title cache by itself: a title is remembered
// under the contact's uid until it is invalidated.
TEST_F(ModelFixture, WithoutCacheInvalidationARenameKeepsTheCachedTitleUntilInvalidated)
{
    // No workspace, so nothing watches the records: the cache keeps what it read.
    ContactSchema contact = insert<ContactSchema>();
    contact.setTitle(QStringLiteral("Before"));
    DocumentSchema document = insert<DocumentSchema>();
    document.setContact(contact.uid());
    EXPECT_EQ(document.zqContactTitle(), QStringLiteral("Before"));
    contact.setTitle(QStringLiteral("After"));
    // The first read above put "Before" into the cache, and the rename does not reach it. Without
    // that first read this line would see "After".
    EXPECT_EQ(document.zqContactTitle(), QStringLiteral("Before"));
    // This drops the entry of one contact. The function is static, so the cache belongs to no
    // single document.
    DocumentSchema::invalidateContactTitleCacheWithUid(contact.uid());
    EXPECT_EQ(document.zqContactTitle(), QStringLiteral("After"));
    contact.setTitle(QStringLiteral("Again"));
    DocumentSchema::invalidateAllTitleCaches();
    EXPECT_EQ(document.zqContactTitle(), QStringLiteral("Again"));
}

} // namespace
