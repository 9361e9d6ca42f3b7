// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRSettingsPopoverView.h"

#include "TreeActionsSupport.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ui/ZqLazyTextField.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/TagSchema.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ZRTrashTreeObject.h"
#include "window/ui/ZRInfoInOutContactView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drives the settings popover against a real test library and checks what ends up in the record,
// how often the library saved and how often the popover asked to close. popover() builds the view
// for a record and counts close requests in closed; the view itself stays alive, so a test can go
// on using it after a close. type() plays a complete visit to a field, because edits are stored
// when the field loses focus. Tests save the library first, so that later save counts and
// hasChanges() reflect the popover alone.
struct ZRSettingsPopoverViewTest : ::testing::Test {
    // The alert handler is global and captures locals of the test that set it, so it must not
    // outlive that test.
    ~ZRSettingsPopoverViewTest() override { zqSetAlertHandler({}); }

    // Types into the field as the user does: enters it, replaces the text, leaves it.
    static void type(ZqLazyTextField *field, const std::optional<QString> &text)
    {
        // The focus events are sent directly, so the field needs neither a visible window nor real
        // keyboard focus.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(field, &in);
        // With nullopt the field is entered and left untouched, which is not the same as typing an
        // empty text.
        if (text)
            field->setText(*text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
    }

    std::unique_ptr<ZRSettingsPopoverView> popover(const BaseSchema &record)
    {
        auto view = std::make_unique<ZRSettingsPopoverView>(record.object());
        view->setCloseAction([this] { ++closed; });
        return view;
    }

    TestTreeLibrary library;
    int closed = 0;
};

} // namespace

TEST_F(ZRSettingsPopoverViewTest, CategoriesAndTagsShowTitleCommentAndButtonsOnly)
{
    CategorySchema category = library.insert<CategorySchema>(u"Travel"_s);
    category.setNotes(u"Trains"_s);
    library.save();
    const auto view = popover(category);
    ASSERT_NE(view->titleField(), nullptr);
    EXPECT_EQ(view->titleField()->text(), u"Travel"_s);
    EXPECT_EQ(view->commentField()->text(), u"Trains"_s);
    // Rows that don't apply to a category are not built at all, so their accessors return null and
    // callers have to check for it.
    EXPECT_EQ(view->ibanField(), nullptr);
    EXPECT_EQ(view->vatIdField(), nullptr);
    EXPECT_EQ(view->doctypeRow(), nullptr);
    EXPECT_EQ(view->archiveButton()->text(), u"Archive"_s);
    EXPECT_EQ(view->width(), ZRSettingsPopoverView::formWidth);
}

TEST_F(ZRSettingsPopoverViewTest, IbanAndVatIdAreStoredNormalised)
{
    ContactSchema contact = library.insert<ContactSchema>(u"Shop"_s);
    library.save();
    const auto view = popover(contact);
    // Spaces and the line break are dropped and letters are raised: "de89 3704\n0044 0532 0130 00"
    // becomes "DE89370400440532013000". The tab in the VAT number below goes the same way.
    type(view->ibanField(), u"de89 3704\n0044 0532 0130 00"_s);
    EXPECT_EQ(contact.iban(), u"DE89370400440532013000"_s);
    // The field shows the stored form as well, not the text as it was typed.
    EXPECT_EQ(view->ibanField()->text(), u"DE89370400440532013000"_s);
    type(view->vatIdField(), u" de 123\t456 789"_s);
    EXPECT_EQ(contact.vatId(), u"DE123456789"_s);
    EXPECT_EQ(view->vatIdField()->text(), u"DE123456789"_s);
    // Leaving a field has already saved, with no further step by the caller.
    EXPECT_FALSE(library.main->hasChanges());
}

TEST_F(ZRSettingsPopoverViewTest, UnchangedFieldsWriteNothingAndAnEmptyTitleIsStored)
{
    TagSchema tag = library.insert<TagSchema>(u"red"_s);
    library.save();
    const auto view = popover(tag);
    // Taken after the setup save, so the differences below count only the popover's own saves.
    const int saves = library.saves;
    type(view->titleField(), std::nullopt);
    type(view->commentField(), std::nullopt);
    EXPECT_EQ(library.saves, saves);
    // An empty text is a real change here: it replaces "red" and costs exactly one save.
    type(view->titleField(), QString(u""_s));
    EXPECT_EQ(tag.title(), QString());
    EXPECT_EQ(library.saves, saves + 1);
    // Unlike the IBAN, a comment keeps its line breaks.
    type(view->commentField(), u"line one\nline two"_s);
    EXPECT_EQ(tag.notes(), u"line one\nline two"_s);
}

TEST_F(ZRSettingsPopoverViewTest, ArchiveTogglesSavesAndCloses)
{
    ContactSchema contact = library.insert<ContactSchema>(u"Old"_s);
    contact.setZqIsArchived(true);
    library.save();
    const auto view = popover(contact);
    EXPECT_EQ(view->archiveButton()->text(), u"Unarchive"_s);
    // A change made elsewhere retitles the button.
    contact.setZqIsArchived(false);
    // Delivers the pending change to observers without saving, so the button has to follow unsaved
    // changes too.
    library.main->processPendingChanges();
    EXPECT_EQ(view->archiveButton()->text(), u"Archive"_s);
    contact.setZqIsArchived(true);
    library.save();
    EXPECT_EQ(view->archiveButton()->text(), u"Unarchive"_s);
    // The click flips the current state, here from archived to not archived, then saves and asks
    // to close.
    view->archiveButton()->click();
    EXPECT_FALSE(contact.zqIsArchived());
    EXPECT_FALSE(library.main->hasChanges());
    EXPECT_EQ(closed, 1);
}

TEST_F(ZRSettingsPopoverViewTest, DeleteAsksAndKeepsThePopoverOpenOnCancel)
{
    ContactSchema contact = library.insert<ContactSchema>(u"Shop"_s);
    DocumentSchema document = library.insert<DocumentSchema>();
    document.setContact(contact.uid());
    library.save();
    const auto view = popover(contact);
    QStringList asked;
    // One past the first button stands for Cancel, as Delete is the first button of this alert.
    int answer = zqAlertFirstButtonResponse + 1;
    // answer is captured by reference, so changing it later alters the reply to the next question
    // without a new handler.
    zqSetAlertHandler([&](const ZqAlert &alert) {
        asked.append(alert.message);
        return answer;
    });
    view->deleteButton()->click();
    EXPECT_FALSE(contact.zqIsDeleted());
    EXPECT_EQ(closed, 0);
    answer = zqAlertFirstButtonResponse;
    view->deleteButton()->click();
    EXPECT_TRUE(contact.zqIsDeleted());
    // Deleting the contact also clears the reference in its document, so no document points to a
    // deleted record.
    EXPECT_TRUE(document.contact().isEmpty());
    EXPECT_FALSE(library.main->hasChanges());
    EXPECT_EQ(closed, 1);
    // The second click asks again; the earlier Cancel is not remembered.
    EXPECT_EQ(asked, (QStringList{u"Do you want to delete “Shop”?"_s, u"Do you want to delete “Shop”?"_s}));
}

TEST_F(ZRSettingsPopoverViewTest, OkAndControlReturnOnlyClose)
{
    TagSchema tag = library.insert<TagSchema>(u"red"_s);
    library.save();
    const auto view = popover(tag);
    const int saves = library.saves;
    view->okButton()->click();
    EXPECT_EQ(closed, 1);
    // The first close only raised the counter, so the same view can be shown for the keyboard
    // part.
    view->show();
    // The key is sent to a button that should hold focus, which needs an exposed and active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->activateWindow();
    view->okButton()->setFocus();
    QTest::keyClick(view->okButton(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(closed, 2);
    // Neither way of closing saves, because edits are stored field by field beforehand.
    EXPECT_EQ(library.saves, saves);
}

TEST_F(ZRSettingsPopoverViewTest, TheDefaultDocumentTypeIsSavedAtOnce)
{
    ContactSchema contact = library.insert<ContactSchema>(u"Shop"_s);
    library.save();
    const auto view = popover(contact);
    ZRInfoInOutContactView *row = view->doctypeRow();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->checkbox()->isChecked());
    EXPECT_FALSE(row->segments()->isEnabled());
    // The disabled segments are dimmed by a graphics effect. The cast relies on that effect being
    // an opacity effect.
    EXPECT_EQ(static_cast<QGraphicsOpacityEffect *>(row->segments()->graphicsEffect())->opacity(), 0.5);
    // With no stored type the row still preselects debit, which is what ticking the checkbox then
    // stores.
    EXPECT_EQ(row->segments()->selectedSegment(), DoctypeSegment::debit);
    row->checkbox()->click();
    EXPECT_EQ(contact.doctype(), QString::fromLatin1(DocumentSchema::expenseDocTypeUid));
    EXPECT_FALSE(library.main->hasChanges());
    EXPECT_TRUE(row->segments()->isEnabled());
    // Emits the segment's signal as a click on the third cell would; index 2 selects document.
    Q_EMIT row->segments()->cellClicked(2);
    EXPECT_EQ(contact.doctype(), QString::fromLatin1(DocumentSchema::plainDocumentTypeUid));
    EXPECT_EQ(row->segments()->selectedSegment(), DoctypeSegment::document);
    EXPECT_FALSE(library.main->hasChanges());
    // Unticking clears the stored type instead of keeping the last choice for later.
    row->checkbox()->click();
    EXPECT_TRUE(contact.doctype().isEmpty());
    EXPECT_FALSE(row->segments()->isEnabled());
}

TEST_F(ZRSettingsPopoverViewTest, StoredDocumentTypesSelectTheirSegment)
{
    struct Case {
        QString doctype;
        DoctypeSegment segment;
    };

    // An empty type falls back to debit, while a uid that matches none of the named types falls
    // back to credit.
    const Case cases[] = {
        {QString(), DoctypeSegment::debit},
        {QString::fromLatin1(DocumentSchema::expenseDocTypeUid), DoctypeSegment::debit},
        {QString::fromLatin1(DocumentSchema::incomeDocTypeUid), DoctypeSegment::credit},
        {QString::fromLatin1(DocumentSchema::plainDocumentTypeUid), DoctypeSegment::document},
        {u"ffc5d0c5d0c5d0c5d0c5d0c5d0c5d0c5"_s, DoctypeSegment::credit}};
    for (const Case &c : cases) {
        EXPECT_EQ(ZRInfoInOutContactView::segmentFor(c.doctype), c.segment) << c.doctype.toStdString();
        // The reverse mapping is checked just where it is unambiguous: an empty type shares debit
        // with the expense type, and credit also takes in the unknown uid.
        if (!c.doctype.isEmpty() && c.segment != DoctypeSegment::credit) {
            EXPECT_EQ(ZRInfoInOutContactView::doctypeFor(c.segment), c.doctype);
        }
    }
}

TEST_F(ZRSettingsPopoverViewTest, OnlyRecordNodesHaveAPopover)
{
    ContactSchema contact = library.insert<ContactSchema>(u"Shop"_s);
    library.save();
    ZRContactTreeObject node(u"Shop"_s);
    node.setUid(contact.uid());
    node.setEditableTitle(true);
    // The returned popover has no other owner here, so the unique_ptr takes it over.
    std::unique_ptr<ZRSettingsPopoverView> made(
        ZRSettingsPopoverView::makeSettingsPopover(node, contact.object(), [] {}));
    EXPECT_NE(made, nullptr);
    ZRContactTreeObject withoutContact(u"None"_s);
    // This node is given neither a uid nor an editable title, so no popover is made although a
    // valid record object is passed.
    EXPECT_EQ(ZRSettingsPopoverView::makeSettingsPopover(withoutContact, contact.object(), [] {}), nullptr);
    ZRTrashTreeObject trash(u"Trash"_s);
    // An editable title alone is not enough: the trash node still gets no popover.
    trash.setEditableTitle(true);
    EXPECT_EQ(ZRSettingsPopoverView::makeSettingsPopover(trash, contact.object(), [] {}), nullptr);
}
