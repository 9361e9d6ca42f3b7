// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFDetailViewController.h"

#include "DetailFixture.h"
#include "detail/ZRFoundElement.h"
#include "detail/ZRFoundValueColors.h"
#include "detail/ui/ZRDetailPane.h"
#include "detail/ui/ZRInfoSidebarSlot.h"
#include "detail/ui/ZRSidebarToggle.h"
#include "detail/ui/ZRValueHighlights.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRSplitViewCollapsable.h"
#include "list/ui/ZRDocumentListPanes.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// Tests the detail pane, which joins the pages, the found values and the sidebar. Hovering a found
// value sends a highlight through the shared ZRValueHighlights object, a click writes the value to
// the document and saves it, and a lock limits which values are taken. Other tests cover the
// registered factories, which are global and must be removed again, and the toggle that collapses
// the sidebar. Hover tests count signals, so the order of enter and exit calls matters.
class ZRPDFDetailViewControllerTest : public DetailFixture
{
protected:
    // The sender is shared by all tests, but this spy is made anew for each one, so its count
    // starts at zero.
    QSignalSpy highlights{&ZRValueHighlights::shared(), &ZRValueHighlights::valueHighlightsChanged};
};

// The sidebar the tests register: it records the document it is handed.
class RecordingSidebar : public ZqViewController
{
public:
    // Static, because the pane creates the sidebar itself through the factory; the test can read
    // the value without holding the object.
    static inline QVariant lastDocument;

protected:
    void addRepresentedObjectObservers() override { lastDocument = representedObject(); }
};

} // namespace

TEST_F(ZRPDFDetailViewControllerTest, HoverLightsTheMatchingFieldAndOnlyTheCurrentElementsExitClearsIt)
{
    ZRPDFDetailViewController *controller = makeDetail();
    // Elements are kept in shared pointers, so the one that is left can be matched with the one
    // that is current.
    const auto amount = std::make_shared<ZRFoundNumber>(Decimal::fromInt64(5));
    const auto date = std::make_shared<ZRFoundDate>(QDateTime::currentDateTime());
    controller->didMouseEnter(amount);
    ASSERT_EQ(highlights.size(), 1);
    // The signal carries the field name, the highlight colour and the normal background to return
    // to, in that order.
    EXPECT_EQ(highlights.last().at(0).toString(), u"gross"_s);
    EXPECT_EQ(highlights.last().at(1).value<QColor>(), zrWithAlpha(dorvaneAmountColor(), 0.25));
    EXPECT_EQ(highlights.last().at(2).value<QColor>(), controller->defaultBackgroundColor());
    // Enters the date before leaving the amount, as happens when two buttons touch. The count
    // rises to 2 and the date becomes current.
    controller->didMouseEnter(date);
    EXPECT_EQ(highlights.last().at(0).toString(), u"date"_s);
    EXPECT_EQ(controller->isPointerInsideOfButton(), 2);
    controller->didMouseExit(amount); // no longer current: only the count goes down
    EXPECT_EQ(highlights.size(), 2);
    EXPECT_EQ(controller->isPointerInsideOfButton(), 1);
    EXPECT_EQ(controller->currentElement(), date);
    controller->didMouseExit(date);
    ASSERT_EQ(highlights.size(), 3);
    // An empty field name is the signal to clear the highlight.
    EXPECT_EQ(highlights.last().at(0).toString(), QString());
    EXPECT_EQ(controller->currentElement(), nullptr);
    // IBAN and VAT id light nothing.
    controller->didMouseEnter(std::make_shared<ZRFoundIBAN>(u"DE1"_s));
    // Still three signals: the IBAN has no field to light.
    EXPECT_EQ(highlights.size(), 3);
}

TEST_F(ZRPDFDetailViewControllerTest, TaxModeHoverAsksTheTaxFieldToSetOrAdd)
{
    ZRPDFDetailViewController *controller = makeDetail();
    ZRFoundValueModifiers held{true, false};
    // The source reads the local variable by reference, so changing it below takes effect at the
    // next hover.
    controller->setModifierSource([&held] { return held; });
    const auto amount = std::make_shared<ZRFoundNumber>(Decimal::fromInt64(5));
    controller->didMouseEnter(amount);
    EXPECT_EQ(highlights.last().at(0).toString(), u"tax"_s);
    EXPECT_EQ(highlights.last().at(1).value<QColor>(), dorvaneTaxColor());
    // The fourth argument names the operation, set or add; the add flag alone makes the
    // difference.
    EXPECT_EQ(highlights.last().at(3).toString(), u"set"_s);
    held.addMode = true;
    // Entering the same element again has to read the modifiers anew, not repeat the earlier
    // signal.
    controller->didMouseEnter(amount);
    EXPECT_EQ(highlights.last().at(3).toString(), u"add"_s);
}

TEST_F(ZRPDFDetailViewControllerTest, ClicksOnALockedDocumentTakeOnlyTheIbanAndVatId)
{
    setRevisionSafety(true);
    ZRPDFDetailViewController *controller = makeDetail();
    ASSERT_TRUE(document().zqIsLocked());
    // Both clicks must be ignored: the gross stays at 107 and the title stays as it was.
    controller->didClick(std::make_shared<ZRFoundNumber>(Decimal::fromInt64(1)));
    controller->didClick(std::make_shared<ZRFoundIdentifier>(u"Changed"_s));
    EXPECT_EQ(document().gross(), Decimal::fromInt64(107));
    EXPECT_EQ(document().title(), u"Receipt"_s);
    controller->didClick(std::make_shared<ZRFoundIBAN>(u"DE89 3704 0044"_s));
    // The IBAN is taken despite the lock, and it is stored with its spaces as found.
    EXPECT_EQ(document().iban(), u"DE89 3704 0044"_s);
    EXPECT_FALSE(moc->hasChanges()); // saved
}

TEST_F(ZRPDFDetailViewControllerTest, ClickOnAnAmountSetsTheGrossAndSaves)
{
    ZRPDFDetailViewController *controller = makeDetail();
    // Replaces the real keyboard with no keys held, so a key pressed on the test machine cannot
    // turn the click into something else.
    controller->setModifierSource([] { return ZRFoundValueModifiers{}; });
    controller->didClick(std::make_shared<ZRFoundNumber>(Decimal::fromString(u"12.50").value()));
    EXPECT_EQ(document().gross(), Decimal::fromString(u"12.50"));
    EXPECT_FALSE(moc->hasChanges());
}

TEST_F(ZRPDFDetailViewControllerTest, ADropOnALockedDocumentIsRefused)
{
    setRevisionSafety(true);
    ZRPDFDetailViewController *controller = makeDetail();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder.folderPath() + u"/scan.pdf"_s)});
    EXPECT_FALSE(controller->performDragOperation(data));
    // Without a document there is nothing to attach a file to, so the drop is refused as well.
    controller->setRepresentedObject(QVariant());
    EXPECT_FALSE(controller->performDragOperation(data));
}

TEST_F(ZRPDFDetailViewControllerTest, ThePdfUpdateNotificationRendersTheFoundValuesAgain)
{
    ZRPDFDetailViewController *controller = makeDetail();
    ZRPDFController *pdf = controller->pdfController();
    // Waits for the first render, so that the second one can only come from the notification.
    ASSERT_TRUE(waitFor([pdf] { return pdf->renderCount() == 1; }));
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdatePDFView);
    EXPECT_TRUE(waitFor([pdf] { return pdf->renderCount() == 2; }));
}

TEST_F(ZRPDFDetailViewControllerTest, TheRegisteredPaneAndSidebarAreMadeAndHandedTheDocument)
{
    // Both factories are registered before the pane is made, because the pane asks for its sidebar
    // while it is being built.
    zrRegisterInfoSidebar([](const std::shared_ptr<ZRLibraryRecords> &) {
        return std::unique_ptr<ZqViewController>(ZqViewControllerBase::create<RecordingSidebar>());
    });
    zrRegisterDetailPane(&defaults);
    // Made through the registry rather than makeDetail(); the casts below then prove that the
    // registered types were used.
    std::unique_ptr<ZqViewControllerBase> pane =
        zrMakeDocumentListPane(ZRDocumentListPane::detail, ZRDocumentListPaneContext{library, nullptr});
    auto *controller = dynamic_cast<ZRPDFDetailViewController *>(pane.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(dynamic_cast<RecordingSidebar *>(controller->infoController()), nullptr);
    controller->setRepresentedObject(uid);
    // The document was given to the pane only, so the sidebar can have it only by being handed on.
    EXPECT_EQ(RecordingSidebar::lastDocument, QVariant(uid));
    EXPECT_EQ(controller->pdfView()->viewController(), controller);
    // The pane goes first, then both registrations, which would otherwise remain for later tests.
    pane.reset();
    zrRegisterDocumentListPane(ZRDocumentListPane::detail, {});
    zrRegisterInfoSidebar({});
    EXPECT_EQ(
        dynamic_cast<ZRPDFDetailViewController *>(
            zrMakeDocumentListPane(ZRDocumentListPane::detail, ZRDocumentListPaneContext{library, nullptr})
                .get()),
        nullptr);
}

TEST_F(ZRPDFDetailViewControllerTest, TheToggleOverThePagesCollapsesTheSidebarAndPutsItBackWhereItStood)
{
    ZRPDFView *pages = shownView();
    ZRPDFDetailViewController *controller = detail.get();
    ZRSplitViewCollapsable *split = controller->splitView();
    ZRSidebarToggle *toggle = controller->sidebarToggle();
    // Stops the test here if either is missing, as the code below dereferences both.
    ASSERT_TRUE(split && toggle);
    QWidget *sidebar = controller->infoController()->view();
    // Index 0 is the pages and index 1 the sidebar. The width is awaited because the layout may
    // not be done when the view is first shown.
    const auto sidebarWidth = [split] { return split->sizes().at(1); };
    ASSERT_TRUE(waitFor([&] { return sidebarWidth() > 0; }));
    // The toggle sits in the top-right corner of the pages, above them.
    const QRect viewport = pages->viewport()->geometry();
    // The toggle is a child of the view, not of its viewport, so its geometry and the viewport's
    // share one coordinate system and can be compared directly.
    EXPECT_EQ(toggle->parentWidget(), pages);
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_TRUE(viewport.contains(toggle->geometry()));
    EXPECT_GT(toggle->geometry().left(), viewport.center().x());
    EXPECT_LT(toggle->geometry().top(), viewport.center().y());
    EXPECT_FALSE(toggle->isChecked());

    // Puts the divider at a known place, against which the later return is measured.
    split->dragDivider(520);
    const int widthBefore = sidebarWidth();
    ASSERT_EQ(split->dividerPosition(), 520);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(sidebarWidth(), 0);
    // The position is remembered while collapsed; it is what the next click goes back to.
    EXPECT_EQ(split->lastDividerPosition(), 520);

    // Another document and a wider pane keep the sidebar collapsed, the pages filling the pane.
    DocumentSchema other(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    other.setTitle(u"Ticket"_s);
    ASSERT_TRUE(moc->save());
    controller->setRepresentedObject(other.uid());
    controller->view()->resize(1000, 600);
    // Gives queued layout work time to run, so a sidebar that reopened late would be caught.
    QTest::qWait(50);
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_EQ(sidebarWidth(), 0);
    // The pages take the full width less one pixel for the divider.
    EXPECT_EQ(split->sizes().at(0), 1000 - 1);
    EXPECT_TRUE(pages->viewport()->geometry().contains(toggle->geometry()));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_FALSE(toggle->isChecked());
    // The remembered position survives the resize, so the sidebar gets the extra width: 1000 - 1 -
    // 520 = 479.
    EXPECT_EQ(split->dividerPosition(), 520);
    EXPECT_EQ(sidebarWidth(), 1000 - 1 - 520);
    EXPECT_GT(sidebarWidth(), widthBefore);
    EXPECT_TRUE(sidebar->isVisible());

    // Dragging the divider to the far right collapses the sidebar as the toggle does, and back shows it.
    split->dragDivider(1000);
    // The drag went to the full width of the pane, and the toggle has to follow a collapse it did
    // not cause.
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_TRUE(toggle->isChecked());
    // Dragging back to 700 leaves room for the sidebar again, which must also uncheck the toggle.
    split->dragDivider(700);
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_FALSE(toggle->isChecked());
}
