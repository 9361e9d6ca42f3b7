// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoRecordPanel.h"

#include "SidebarTestSupport.h"
#include "detail/ui/ZRComboBox.h"
#include "detail/ui/ZRInfoCategory.h"
#include "detail/ui/ZRInfoContact.h"
#include "detail/ui/ZRInfoPanelList.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/CoreDataContext.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Exercises the contact and category panels, which share one pattern: a typed title is matched to
// an existing record, creates a new one, or clears the link when empty. Tests reach this either by
// typing into the combo box or by calling doSetValue directly. SetUp switches both panels on and
// saves a few records, so they are in place before a test makes its sidebar. Later tests cover
// locking, switching documents and renaming a contact.
class ZRInfoRecordPanelTest : public SidebarFixture
{
protected:
    // The titles are picked for matching: "Acme" and "Bacon" both contain "ac", and "École" begins
    // with "e" once accents are ignored. Adding a contact here can change the lists expected
    // below.
    void SetUp() override
    {
        SidebarFixture::SetUp();
        SettingsSchema shared = settings();
        shared.setSShowContact(true);
        shared.setSShowCategory(true);
        for (const QString &title : {u"Acme"_s, u"Bacon"_s, u"École"_s})
            makeRecord<ContactSchema>(title);
        makeRecord<CategorySchema>(u"Office"_s);
        ASSERT_TRUE(moc->save());
        settle();
    }

    // The schema type supplies the entity name, so one helper serves contacts and categories. The
    // record is not saved here; the caller saves after its last one.
    template <typename Schema> QString makeRecord(const QString &title)
    {
        Schema record(moc->insertObject(QString::fromLatin1(Schema::entityName)));
        record.setTitle(title);
        return record.uid();
    }

    // Fetches all records of the entity and compares titles exactly, case included. Objects marked
    // as deleted but still in the context are left out.
    template <typename Schema> int countTitled(const QString &title)
    {
        int count = 0;
        for (ManagedObject *object : zqFetch(*moc, QString::fromLatin1(Schema::entityName), std::nullopt)) {
            if (Schema(object).title() == title && !object->isDeleted())
                ++count;
        }
        return count;
    }

    // Builds a new sidebar on each call, so settings, records and locks have to be in place before
    // it.
    ZRComboBox *contactBox()
    {
        makeSidebar();
        settle();
        return panel<ZRInfoContact>()->comboBox();
    }

    // Sends one key at a time, so completion runs after each letter as it would for a user. Focus
    // is set first, since the line edit has to be the one being edited.
    static void type(ZRComboBox *box, const char *text)
    {
        box->lineEdit()->setFocus();
        QTest::keyClicks(box->lineEdit(), QString::fromUtf8(text));
    }
};

} // namespace

TEST_F(ZRInfoRecordPanelTest, SidebarPlacesContactAndCategoryAfterTheTitle)
{
    // Builds the panel list without a sidebar, and the class names then give the order. indexOf()
    // answers -1 for an absent panel, so a missing contact panel fails the first comparison.
    const ZqListedView::Controllers panels = zrInfoPanels(document(), settings(), library, false);
    QStringList names;
    for (const auto &shown : panels)
        names << QString::fromLatin1(shown->metaObject()->className());
    EXPECT_GT(names.indexOf(u"ZRInfoContact"_s), names.indexOf(u"ZRInfoTitle"_s));
    EXPECT_EQ(names.indexOf(u"ZRInfoCategory"_s), names.indexOf(u"ZRInfoContact"_s) + 1);
    EXPECT_LT(names.indexOf(u"ZRInfoCategory"_s), names.indexOf(u"ZRInfoNotes"_s));
}

TEST_F(ZRInfoRecordPanelTest, TypingListsByContentAndCompletesByPrefixKeepingTheTypedCase)
{
    ZRComboBox *box = contactBox();
    // "Acme" begins with "ac", so "me" is added and selected, and the typed lower case stays:
    // "acme". "Bacon" is listed as well because it contains "ac", but it does not complete.
    type(box, "ac");
    EXPECT_EQ(box->lineEdit()->text(), u"acme"_s);
    EXPECT_EQ(box->lineEdit()->selectedText(), u"me"_s);
    EXPECT_EQ(box->partialString(), u"ac"_s);
    EXPECT_EQ(box->filteredItems(), (QStringList{u"Acme"_s, u"Bacon"_s}));

    // Deleting completes nothing: the list follows the text that is left.
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    // The first Backspace removes the selected "me" and the second removes the "c", which leaves
    // "a".
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(box->lineEdit()->text(), u"a"_s);
    EXPECT_EQ(box->partialString(), u"a"_s);
    EXPECT_EQ(box->filteredItems(), (QStringList{u"Acme"_s, u"Bacon"_s}));
}

TEST_F(ZRInfoRecordPanelTest, CompletionNeedsTheSameLettersNotJustTheSameBase)
{
    // The list ignores case and accents, so "e" finds both "Acme" and "École". Completion in the
    // field is stricter.
    ZRComboBox *box = contactBox();
    type(box, "e");
    // "École" begins with "e" ignoring accents, but completing it would change the typed letter.
    EXPECT_EQ(box->lineEdit()->text(), u"e"_s);
    EXPECT_EQ(box->filteredItems(), (QStringList{u"Acme"_s, u"École"_s}));
}

TEST_F(ZRInfoRecordPanelTest, CommittedTitlesAssignFindOrCreateAndClear)
{
    // A second contact starting with the same letters shows that a committed title has to match as
    // a whole, not as a prefix.
    makeRecord<ContactSchema>(u"ACME Ltd"_s);
    ASSERT_TRUE(moc->save());
    ZRComboBox *box = contactBox();
    ZRInfoContact *contact = panel<ZRInfoContact>();

    // Surrounding spaces are dropped and case is ignored, so this finds the existing "Acme", and
    // the box then shows the stored spelling.
    contact->doSetValue(u"  acme  "_s);
    EXPECT_EQ(document().zqContactTitle(), u"Acme"_s);
    EXPECT_EQ(countTitled<ContactSchema>(u"Acme"_s), 1);
    EXPECT_EQ(box->currentText(), u"Acme"_s);

    // No record has this title, so one is created and assigned.
    contact->doSetValue(u"Delta Foods"_s);
    EXPECT_EQ(document().zqContactTitle(), u"Delta Foods"_s);
    EXPECT_EQ(countTitled<ContactSchema>(u"Delta Foods"_s), 1);

    // Spaces alone trim down to nothing, which removes the contact from the document.
    contact->doSetValue(u"   "_s);
    EXPECT_FALSE(document().zqContact());
}

TEST_F(ZRInfoRecordPanelTest, TypingAndLeavingTheFieldAssigns)
{
    ZRComboBox *box = contactBox();
    // "ba" is completed to "bacon" in the field, and Return commits that whole text, which then
    // finds "Bacon".
    type(box, "ba");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(document().zqContactTitle(), u"Bacon"_s);
}

TEST_F(ZRInfoRecordPanelTest, CategoryIsFoundCreatedAndClearedWhenEmptied)
{
    makeSidebar();
    settle();
    ZRInfoCategory *category = panel<ZRInfoCategory>();
    ASSERT_NE(category, nullptr);
    // The lower case and the trailing space still lead to the existing "Office".
    category->doSetValue(u"office "_s);
    EXPECT_EQ(document().zqCategoryTitle(), u"Office"_s);
    EXPECT_EQ(countTitled<CategorySchema>(u"Office"_s), 1);
    category->doSetValue(u"Travel"_s);
    EXPECT_EQ(document().zqCategoryTitle(), u"Travel"_s);
    // An emptied field clears the category, as it clears the contact.
    category->doSetValue(u""_s);
    EXPECT_FALSE(document().zqCategory());
}

TEST_F(ZRInfoRecordPanelTest, LockedDocumentIsUnchanged)
{
    DocumentSchema shown = document();
    // The contact is assigned before the lock, so there is a value that the refused changes could
    // have replaced.
    shown.zqAssignContactWithTitle(u"Bacon"_s);
    ASSERT_TRUE(moc->save());
    lockDocument();
    makeSidebar();
    settle();
    ZRInfoContact *contact = panel<ZRInfoContact>();
    EXPECT_FALSE(contact->comboBox()->isEnabled());
    // The call bypasses the disabled box, so the refusal has to come from the panel itself. The
    // box must still show "Bacon" afterwards, not the refused title.
    contact->doSetValue(u"Acme"_s);
    panel<ZRInfoCategory>()->doSetValue(u"Office"_s);
    EXPECT_EQ(document().zqContactTitle(), u"Bacon"_s);
    EXPECT_FALSE(document().zqCategory());
    EXPECT_EQ(contact->comboBox()->currentText(), u"Bacon"_s);
    // The one "Acme" is the record from SetUp.
    EXPECT_EQ(countTitled<ContactSchema>(u"Acme"_s), 1);
}

TEST_F(ZRInfoRecordPanelTest, AnotherDocumentShowsItsContactAtOnce)
{
    DocumentSchema other = DocumentSchema::zqCreateDocument(*moc);
    other.zqAssignContactWithTitle(u"Bacon"_s);
    ASSERT_TRUE(moc->save());
    ZRComboBox *box = contactBox();
    // The fixture's own document has no contact, so "Bacon" can appear only through the switch
    // below.
    EXPECT_EQ(box->currentText(), u""_s);
    sidebar->setRepresentedObject(other.uid());
    settle();
    // The panel is looked up again after the switch instead of reusing the box from before it.
    EXPECT_EQ(panel<ZRInfoContact>()->comboBox()->currentText(), u"Bacon"_s);
}

TEST_F(ZRInfoRecordPanelTest, RenamedContactShowsItsNewTitle)
{
    DocumentSchema shown = document();
    shown.zqAssignContactWithTitle(u"Bacon"_s);
    ASSERT_TRUE(moc->save());
    ZRComboBox *box = contactBox();
    ASSERT_EQ(box->currentText(), u"Bacon"_s);
    // The change is made to the contact and not to the document, so the box has to follow the
    // linked record too. The update may arrive after the save, hence the wait of up to five
    // seconds.
    document().zqContact()->setTitle(u"Bacon & Eggs"_s);
    ASSERT_TRUE(moc->save());
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->currentText() == u"Bacon & Eggs"_s; }, 5000));
}
