// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoViewController.h"

#include "SidebarTestSupport.h"
#include "detail/ui/InfoReference.h"
#include "detail/ui/ZRInfoFooterViewController.h"
#include "detail/ui/ZRInfoHistorySlot.h"
#include "detail/ui/ZRInfoInOutDoc.h"
#include "detail/ui/ZRInfoPanelList.h"
#include "detail/ui/ZRInfoTitle.h"
#include "detail/ui/ZRUnlockPopover.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRBasicControls.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// Exercises the sidebar as a whole: which panels are listed, when they are rebuilt, and how the
// title, kind, footer and history act on the document. A change goes in through a panel, a footer
// button or a notification; settle() then lets pending work run before the panels are compared.
// Rebuilds are detected by comparing the address of the first panel before and after. The history
// factory is registered globally, so the test that sets it must clear it again.
QStringList classNames(const ZqListedView::Controllers &panels)
{
    QStringList names;
    for (const std::unique_ptr<ZqViewControllerBase> &panel : panels)
        names << QString::fromLatin1(panel->metaObject()->className());
    return names;
}

using ZRInfoViewControllerTest = SidebarFixture;

} // namespace

TEST_F(ZRInfoViewControllerTest, PanelListFollowsTheSharedSettings)
{
    // One row of the table: the settings and document flags to set up, and the class names
    // expected in exactly this order.
    struct ListCase {
        const char *name;
        bool settingsRecord;
        bool shown;
        bool plain;
        bool credit;
        bool debug;
        QStringList panels;
    };

    // Debit and credit documents share this list; only the plain kind shortens it.
    const QStringList every{u"ZRInfoInOutDoc"_s,
                            u"InfoReference"_s,
                            u"ZRInfoTitle"_s,
                            u"InfoDate"_s,
                            u"ZRInfoGross"_s,
                            u"ZRInfoTaxValues"_s,
                            u"ZRInfoContact"_s,
                            u"ZRInfoCategory"_s,
                            u"ZRInfoTags"_s,
                            u"ZRInfoNotes"_s,
                            u"InfoPayment"_s,
                            u"ZRInfoBank"_s,
                            u"ZRInfoID"_s};
    // A plain document has no amounts: no gross, tax, payment or bank panel.
    const QStringList plainEvery{u"ZRInfoInOutDoc"_s,
                                 u"InfoReference"_s,
                                 u"ZRInfoTitle"_s,
                                 u"InfoDate"_s,
                                 u"ZRInfoContact"_s,
                                 u"ZRInfoCategory"_s,
                                 u"ZRInfoTags"_s,
                                 u"ZRInfoNotes"_s,
                                 u"ZRInfoID"_s};
    // With all panels hidden, kind, date and gross remain, so the settings cannot remove these
    // three. Without a settings record the same three appear although the panels are switched on,
    // and debug adds its panel at the end.
    const ListCase cases[] = {
        {"DebitAllShown", true, true, false, false, false, every},
        {"CreditAllShown", true, true, false, true, false, every},
        {"PlainAllShown", true, true, true, false, false, plainEvery},
        {"AllHidden",
         true,
         false,
         false,
         false,
         false,
         {u"ZRInfoInOutDoc"_s, u"InfoDate"_s, u"ZRInfoGross"_s}},
        {"NoSettingsRecordWithDebug",
         false,
         true,
         false,
         false,
         true,
         {u"ZRInfoInOutDoc"_s, u"InfoDate"_s, u"ZRInfoGross"_s, u"ZRInfoDebug"_s}},
        {"Debug", true, true, false, false, true, every + QStringList{u"ZRInfoDebug"_s}},
    };
    for (const ListCase &c : cases) {
        // Names the table row in a failure message, since all rows share the same check.
        SCOPED_TRACE(c.name);
        showEveryPanel(c.shown);
        DocumentSchema shown = document();
        // Both flags are set on each pass because the rows reuse one record; otherwise the credit
        // flag of the second row would carry over to the third.
        shown.setZqIsCredit(c.credit);
        shown.setZqIsDocument(c.plain);
        // An empty optional stands for a library that has no settings record.
        const std::optional<SettingsSchema> record =
            c.settingsRecord ? library->settingsShare() : std::nullopt;
        EXPECT_EQ(classNames(zrInfoPanels(shown, record, library, c.debug)), c.panels);
    }
}

TEST_F(ZRInfoViewControllerTest, FinishedImportOfTheShownDocumentRebuildsThePanels)
{
    makeSidebar();
    // Kept for its address only and never dereferenced, as a rebuild replaces the panel.
    const ZqViewControllerBase *before = panels().front();
    // Neither of these two posts may rebuild: the first has the right uid under the wrong key, the
    // second has the right key with another document's uid.
    ZqNotificationCenter::defaultCenter().post(zq_didImportItem, nullptr, {{u"docID"_s, uid}});
    ZqNotificationCenter::defaultCenter().post(zq_didImportItem, nullptr, {{u"docUID"_s, u"other"_s}});
    // Needed for the negative check too: without it a wrongly queued rebuild would not have run
    // yet and the test would pass regardless.
    settle();
    EXPECT_EQ(panels().front(), before);

    ZqNotificationCenter::defaultCenter().post(zq_didImportItem, nullptr, {{u"docUID"_s, uid}});
    settle();
    EXPECT_NE(panels().front(), before);
}

TEST_F(ZRInfoViewControllerTest, RevisionSafetyChangeRebuildsPanelsThatNoLongerEdit)
{
    makeSidebar();
    // Proves the field starts out editable, so the read-only state below is due to the change.
    ASSERT_FALSE(panel<ZRInfoTitle>()->textField()->isReadOnly());
    document().setConfirmed(true);
    settings().setSRevisionSafetyMode(1);
    ASSERT_TRUE(moc->save());
    // Posted after the save, so whoever rebuilds on it reads the confirmed record and the new
    // mode.
    ZqNotificationCenter::defaultCenter().post(zq_didChangeRevisionSafetyMode);
    settle();
    EXPECT_TRUE(panel<ZRInfoTitle>()->textField()->isReadOnly());
    // isVisibleTo() asks whether the button would show if the sidebar's view did, so the result
    // does not depend on a shown window.
    EXPECT_TRUE(sidebar->footerViewController()->unlockButton()->isVisibleTo(sidebar->view()));
}

TEST_F(ZRInfoViewControllerTest, UnlockClearsTheConfirmationAndSaves)
{
    lockDocument();
    makeSidebar();
    ASSERT_TRUE(panel<ZRInfoTitle>()->textField()->isReadOnly());
    // Unlocking takes two clicks: the footer's button first, then the button inside the popover,
    // which is fetched only after the first click.
    sidebar->footerViewController()->unlockButton()->click();
    sidebar->footerViewController()->unlockPopover()->unlockButton()->click();
    EXPECT_FALSE(document().confirmed());
    // The cleared confirmation must already be saved, not left as a pending change.
    EXPECT_FALSE(moc->hasChanges());
    EXPECT_FALSE(panel<ZRInfoTitle>()->textField()->isReadOnly());
}

TEST_F(ZRInfoViewControllerTest, KindSwitchRebuildsThePanelList)
{
    makeSidebar();
    const ZqViewControllerBase *before = panels().front();
    panel<ZRInfoInOutDoc>()->select(DoctypeSegment::credit);
    // The new kind is written and saved at once; only the panel list is compared after settle().
    EXPECT_TRUE(document().credit());
    EXPECT_FALSE(moc->hasChanges());
    settle();
    EXPECT_NE(panels().front(), before);
}

TEST_F(ZRInfoViewControllerTest, TitleEditIsOneSavedUndoableStep)
{
    makeSidebar();
    ZRTextField *field = panel<ZRInfoTitle>()->textField();
    // Created after the sidebar, so saves made during the setup are not counted.
    QSignalSpy saves(moc, &ManagedObjectContext::didSave);
    field->setFocus();
    // Selects the old title, so that typing replaces it instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, u"Taxi"_s);
    // Four typed letters cause no save. Return commits them together, which is why one save and
    // one undo step cover the whole word.
    EXPECT_EQ(saves.count(), 0);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(document().title(), u"Taxi"_s);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_FALSE(moc->hasChanges());

    // A single undo has to bring back the full old title, not take away one letter.
    library->windowWillReturnUndoManager()->undo();
    EXPECT_EQ(document().title(), u"Receipt"_s);
}

TEST_F(ZRInfoViewControllerTest, LockedDocumentKeepsItsTitleAndKind)
{
    lockDocument();
    makeSidebar();
    // Tries to turn the locked receipt into a plain document; the last check shows that the kind
    // stayed.
    panel<ZRInfoInOutDoc>()->select(DoctypeSegment::document);
    ZRTextField *field = panel<ZRInfoTitle>()->textField();
    // Setting the text and emitting the signal by hand gets round the read-only field, which stops
    // typing only. The panel's own commit must therefore refuse the write.
    field->setText(u"Changed"_s);
    Q_EMIT field->editingFinished();
    EXPECT_EQ(document().title(), u"Receipt"_s);
    EXPECT_FALSE(document().zqIsDocument());
}

TEST_F(ZRInfoViewControllerTest, ReferencePlaceholderPreviewsTheNextNumber)
{
    makeSidebar();
    // The number is only a preview, as the text itself says: it is assigned on confirming.
    EXPECT_EQ(panel<InfoReference>()->textField()->placeholderText(),
              u"2024-0042 (will be set on confirm)"_s);
}

TEST_F(ZRInfoViewControllerTest, ClosingTheLibraryDropsTheFootersRecords)
{
    makeSidebar();
    // Without this precondition the checks after closing would also pass for a footer that never
    // had a record.
    ASSERT_TRUE(sidebar->footerViewController()->doc.has_value());
    // Closing must empty both optionals and the panel list, so that the sidebar keeps no records
    // of a closed library.
    library->close();
    EXPECT_FALSE(sidebar->footerViewController()->doc.has_value());
    EXPECT_FALSE(sidebar->footerViewController()->settings.has_value());
    EXPECT_TRUE(panels().empty());
}

TEST_F(ZRInfoViewControllerTest, AltAloneConfirmsWithoutPaidOnAPlainDocument)
{
    DocumentSchema shown = document();
    // Saved before the sidebar is built, so the footer meets a plain document from the start.
    shown.setZqIsDocument(true);
    ASSERT_TRUE(moc->save());
    makeSidebar();
    ZRInfoFooterViewController *footer = sidebar->footerViewController();
    // A list rather than a single flag, so the check covers the number of calls as well as the
    // value: exactly one call, with false.
    std::vector<bool> reported;
    footer->onConfirm = [&](bool paid) { reported.push_back(paid); };
    // Sets the state directly instead of sending a key event, which keeps the test independent of
    // the real keyboard.
    footer->setAltDown(true);
    footer->confirmButton()->click();
    EXPECT_EQ(reported, std::vector<bool>{false});
    EXPECT_EQ(footer->confirmButton()->text(), u"Confirm and Next"_s);
}

TEST_F(ZRInfoViewControllerTest, HistoryToggleShowsThePlaceholder)
{
    makeSidebar();
    sidebar->footerViewController()->historyButton()->click();
    EXPECT_TRUE(sidebar->showingHistory());
    EXPECT_TRUE(sidebar->historyView()->isVisible());
    EXPECT_FALSE(sidebar->listedView()->isVisible());
    // A second click on the history button does not switch back. The two buttons each choose a
    // view, and only the panels button leaves the history.
    sidebar->footerViewController()->historyButton()->click();
    EXPECT_TRUE(sidebar->showingHistory());
    sidebar->footerViewController()->panelsButton()->click();
    EXPECT_FALSE(sidebar->showingHistory());
}

// A history view that notes which documents it was told.
class RecordingHistoryPanel : public ZqViewController, public ZRInfoHistoryPanel
{
public:
    // The list is borrowed, not owned: it belongs to the test and is touched only when
    // showHistoryOf() runs.
    explicit RecordingHistoryPanel(QStringList *shown)
        : m_shown(shown)
    {
    }

    // The same object is both the panel and its view controller, so it hands out itself.
    ZqViewController &historyController() override { return *this; }

    void showHistoryOf(const QString &documentUid) override { m_shown->append(documentUid); }

private:
    QStringList *m_shown;
};

TEST_F(ZRInfoViewControllerTest, HistoryToggleShowsTheRegisteredHistoryOfTheDocument)
{
    QStringList shown;
    int made = 0;
    // The factory captures the test's local variables by reference, so it may not stay registered
    // after the test ends.
    zrRegisterInfoHistory([&](const std::shared_ptr<ZRLibraryRecords> &) {
        ++made;
        return std::unique_ptr<ZRInfoHistoryPanel>(
            ZqViewControllerBase::create<RecordingHistoryPanel>(&shown));
    });
    makeSidebar();
    ZRInfoFooterViewController *footer = sidebar->footerViewController();
    footer->historyButton()->click();
    EXPECT_TRUE(sidebar->historyView()->isVisible());
    EXPECT_FALSE(sidebar->listedView()->isVisible());
    footer->panelsButton()->click();
    EXPECT_FALSE(sidebar->historyView()->isVisible());
    footer->historyButton()->click();
    // A refresh while the history shows tells it again; the view is made once.
    sidebar->handleUpdateView();
    // An empty function removes the factory, so later tests do not call into variables that no
    // longer exist.
    zrRegisterInfoHistory({});
    // Three reports: the first click, the click after returning from the panels, and the refresh
    // while the history shows.
    EXPECT_EQ(shown, (QStringList{uid, uid, uid}));
    EXPECT_EQ(made, 1);
}

TEST_F(ZRInfoViewControllerTest, TypingThenSelectingAnotherDocumentWritesTheTypedTextToTheFirst)
{
    // A second record, saved up front, to which the selection can move.
    DocumentSchema other = DocumentSchema::zqCreateDocument(*moc);
    other.setTitle(u"Other"_s);
    const QString otherUid = other.uid();
    ASSERT_TRUE(moc->save());
    makeSidebar();
    ZRTextField *field = panel<ZRInfoTitle>()->textField();
    field->setFocus();
    // Text is set without Return, so at the moment of the switch it is an uncommitted edit.
    field->setText(u"Typed"_s);
    // The pending text has to be written before the panels turn to the new document; if it came
    // later, it would land in the wrong record.
    sidebar->setRepresentedObject(otherUid);
    settle();
    EXPECT_EQ(document().title(), u"Typed"_s);
    EXPECT_EQ(zqGetRecord<DocumentSchema>(moc, otherUid)->title(), u"Other"_s);
    // The panel is looked up again, because the earlier field pointer may belong to a panel that
    // the switch replaced.
    EXPECT_EQ(panel<ZRInfoTitle>()->textField()->text(), u"Other"_s);
}
