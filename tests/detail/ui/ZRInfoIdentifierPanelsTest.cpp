// SPDX-License-Identifier: AGPL-3.0-or-later
// The notes, identifier and debug panels of the sidebar, as the sidebar shows them.
#include "SidebarTestSupport.h"
#include "detail/ui/ZRInfoDebug.h"
#include "detail/ui/ZRInfoID.h"
#include "detail/ui/ZRInfoNotes.h"
#include "detail/ui/ZRInfoPanelList.h"
#include "foundation/ZRValueTransformer.h"
#include "foundation/ZqLocalizedString.h"
#include "list/ZqDateTimeTransformer.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// Checks three sidebar panels against the stored document: note editing with its undo step,
// copying the identifier, and the JSON dump of the fields. The date transformer is registered by
// name for the length of a test and removed afterwards. Panels that depend on the "Debug" default
// are reached through showWithDebug, which replaces the panel list of a sidebar already made.
// Pointers fetched before that call have to be looked up again.
class ZRInfoIdentifierPanelsTest : public SidebarFixture
{
protected:
    // The transformer is registered before a test builds its sidebar, so dates can be formatted
    // from the first time the panels are shown.
    void SetUp() override
    {
        SidebarFixture::SetUp();
        ZRValueTransformer::setValueTransformer(std::make_shared<ZqDateTimeTransformer>(),
                                                ZqDateTimeTransformer::name);
    }

    // The registration is made through a static function and would outlast the fixture, so an
    // empty pointer is set under the same name to keep it out of later tests.
    void TearDown() override
    {
        ZRValueTransformer::setValueTransformer({}, ZqDateTimeTransformer::name);
        SidebarFixture::TearDown();
    }

    // The sidebar as it stands with the "Debug" default set: its panels made again with it.
    void showWithDebug()
    {
        // The sidebar has to exist first, because its listed view is what gets refilled.
        makeSidebar();
        settle();
        ZqListedView *listed = sidebar->listedView();
        listed->removeAllViewControllers();
        // The last argument, true, asks for the panels of the "Debug" set. The old controllers are
        // removed first, so that no panel is listed twice.
        listed->addViewControllers(zrInfoPanels(document(), settings(), library, true));
        listed->layoutViewControllers();
        settle();
    }
};

} // namespace

TEST_F(ZRInfoIdentifierPanelsTest, TheNotesPanelGrowsWithItsTextAndStoresTheNoteOnce)
{
    makeSidebar();
    settle();
    ZRInfoNotes *notes = panel<ZRInfoNotes>();
    ASSERT_NE(notes, nullptr);
    QWidget *panelView = notes->view();
    ZRInfoNotesTextView *text = notes->textView();
    EXPECT_EQ(text->tag(), ZRInfoNotes::textViewTag);
    // An empty note leaves the smallest panel.
    EXPECT_EQ(panelView->height(), 85);
    EXPECT_EQ(ZRInfoNotesTextView::panelHeightForTextHeight(0), 85);
    // The fixed parts add 52 to the text height, and 85 is the floor: a height of 0 would give 52
    // and is raised to 85, while 100 gives 152.
    EXPECT_EQ(ZRInfoNotesTextView::panelHeightForTextHeight(100), 100 + 8 + 36 + 8);

    // A widget gets keyboard focus only in the active window, and activation may arrive late,
    // hence the wait before typing.
    QApplication::setActiveWindow(sidebar->view()->window());
    text->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }, 2000));
    QTest::keyClicks(text, u"Paid in cash"_s);
    // Six more lines push the text past the height at which the panel still has its smallest size.
    for (int line = 0; line < 6; ++line) {
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, u"line"_s);
    }
    const int grown = panelView->height();
    EXPECT_GT(grown, 85);
    // Nothing is stored while the user types.
    EXPECT_TRUE(document().notes().isEmpty());

    // Leaving the notes ends the edit: one write, one undo step.
    sidebar->view()->setFocus();
    // Losing focus is what commits the note, and settle() lets the write finish before the
    // document is read.
    text->clearFocus();
    settle();
    EXPECT_TRUE(document().notes().startsWith(u"Paid in cash\nline"_s));
    ZRUndoManager *undo = library->windowWillReturnUndoManager();
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_TRUE(document().notes().isEmpty());
    // One undo both empties the note and uses up the undo stack, which proves that the whole
    // typing was a single step.
    EXPECT_FALSE(undo->canUndo());
    // Redo brings the text back, so the panel has lines to lose in the next part.
    undo->redo();
    settle();

    // Removing the lines shrinks the panel back.
    text->setFocus();
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(panelView->height(), 85);
    EXPECT_LT(panelView->height(), grown);
}

TEST_F(ZRInfoIdentifierPanelsTest, TheIdentifierIsCopiedWholeAndItsDatesShowOnlyWithDebug)
{
    makeSidebar();
    settle();
    ZRInfoID *identifier = panel<ZRInfoID>();
    ASSERT_NE(identifier, nullptr);
    EXPECT_EQ(identifier->uidLabel()->text(), uid);
    // Other text is planted first, so a uid already on the clipboard cannot make the check pass.
    QApplication::clipboard()->setText(u"something else"_s);
    identifier->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), uid);
    // isVisibleTo() asks whether the label would show if its panel did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(identifier->datesLabel()->isVisibleTo(identifier->view()));

    showWithDebug();
    identifier = panel<ZRInfoID>();
    ASSERT_NE(identifier, nullptr);
    const QStringList lines = identifier->datesLabel()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // The expected text comes from the same transformer the panel uses, so no date format is fixed
    // here. The check that it is not empty keeps two blank texts from matching.
    const QString created = ZqDateTimeTransformer().transformedValue(document().dateCreated()).toString();
    EXPECT_FALSE(created.isEmpty());
    EXPECT_EQ(lines.at(0), zqLocalized(u"Created"_s) + u": "_s + created);
    EXPECT_TRUE(lines.at(1).startsWith(zqLocalized(u"Updated"_s) + u": "_s));
    EXPECT_TRUE(identifier->datesLabel()->isVisibleTo(identifier->view()));
}

TEST_F(ZRInfoIdentifierPanelsTest, TheDebugPanelShowsTheStoredFieldsUnderTheirKeys)
{
    DocumentSchema shown = document();
    // Noon in UTC makes the expected text below, with its +0000 offset, the same in every time
    // zone.
    shown.setDate(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    shown.setNotes(u"see https://example.org/a/b"_s);
    shown.zqSetTagTitles({u"Work"_s});
    ASSERT_TRUE(moc->save());
    makeSidebar();
    settle();
    EXPECT_EQ(panel<ZRInfoDebug>(), nullptr); // only with the "Debug" default
    showWithDebug();
    ZRInfoDebug *debug = panel<ZRInfoDebug>();
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->textView()->isReadOnly());
    const QString text = debug->textView()->toPlainText();
    EXPECT_TRUE(text.contains(u"https://example.org/a/b"_s)); // slashes unescaped
    const QJsonObject fields = QJsonDocument::fromJson(text.toUtf8()).object();
    // QJsonObject hands out its keys sorted by character code, so "X1_token" comes before
    // "_deleted" and "amount" here. This is not the order in the text. The full list is compared,
    // so adding or dropping a field means changing it.
    const QStringList keys{u"X1_token"_s,   u"X2_text"_s,  u"_deleted"_s,      u"_id"_s,      u"amount"_s,
                           u"archived"_s,   u"asset"_s,    u"assetOriginal"_s, u"category"_s, u"contact"_s,
                           u"credit"_s,     u"currency"_s, u"date"_s,          u"doctype"_s,  u"gross"_s,
                           u"iban"_s,       u"notes"_s,    u"paymentDate"_s,   u"source"_s,   u"tags"_s,
                           u"taxDetails"_s, u"title"_s};
    EXPECT_EQ(fields.keys(), keys);
    EXPECT_EQ(fields.value(u"_id"_s).toString(), uid);
    EXPECT_EQ(fields.value(u"title"_s).toString(), u"Receipt"_s);
    EXPECT_EQ(fields.value(u"date"_s).toString(), u"2026-03-01 12:00:00 +0000"_s);
    EXPECT_EQ(fields.value(u"paymentDate"_s).toString(), QString()); // an absent date is the empty text
    EXPECT_TRUE(fields.value(u"iban"_s).isNull());                   // an absent text is null
    EXPECT_TRUE(fields.value(u"tags"_s).isObject());
    EXPECT_TRUE(fields.value(u"taxDetails"_s).isNull());
    // The keys come sorted in the text itself, case ignored.
    EXPECT_LT(text.indexOf(u"\"_id\""_s), text.indexOf(u"\"amount\""_s));
    // With case ignored, "title" comes before "X1_token", the reverse of the order in the parsed
    // keys above.
    EXPECT_LT(text.indexOf(u"\"title\""_s), text.indexOf(u"\"X1_token\""_s));
}
