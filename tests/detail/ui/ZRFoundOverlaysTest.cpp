// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRFoundOverlays.h"

#include "DetailFixture.h"
#include "content/SmartPDFDocument.h"
#include "detail/ZRFoundElement.h"
#include "detail/ZRFoundValueColors.h"
#include "detail/ui/ZRPDFButton.h"
#include "foundation/ui/ZRPlainText.h"
#include "platform/pdf/PdfPage.h"

#include <QMenu>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

namespace
{

// Checks the buttons laid over the values found in a receipt: which pages get them, where they
// lie, how they are coloured and what clicks on them do. rendered stores a test PDF in the
// document, shows it at a fixed scale and waits for one finished render; the other helpers then
// read the buttons from the controller's overlays. Tests that render again ask for the buttons
// anew instead of using earlier pointers. Positions exist twice, in page space on the button's
// page box and in view pixels in its geometry, and both are checked.
class ZRFoundOverlaysTest : public DetailFixture
{
protected:
    // The view over a receipt of the given pages, in the mode, with the buttons of one render.
    ZRPDFController *rendered(int pages, ZRPDFDisplayMode mode)
    {
        // The file is stored before the view is shown, so the view loads this receipt.
        DocumentSchema record = document();
        record.zqSetAssetData(DetailTestPdfs::receipt(pages), u"Receipt"_s, u"application/pdf"_s);
        EXPECT_TRUE(moc->save());
        ZRPDFView *view = shownView();
        // Automatic scaling would undo the fixed scale. At 1, one unit of the page is one pixel,
        // which the expected sizes below count on.
        view->setAutoScales(false);
        view->setScaleFactor(1);
        view->setDisplayMode(mode);
        ZRPDFController *pdf = detail->pdfController();
        renderNow(pdf);
        return pdf;
    }

    // Asks for a render and waits until the counter has moved past its value from before the
    // request. A timeout is recorded as a failure, but the test goes on.
    void renderNow(ZRPDFController *pdf)
    {
        const int before = pdf->renderCount();
        pdf->requestRender();
        EXPECT_TRUE(waitFor([pdf, before] { return pdf->renderCount() > before; }));
    }

    // The button of the receipt's one amount on its first page.
    static ZRPDFButton *amountButton(ZRPDFController *pdf)
    {
        for (ZRPDFButton *button : pdf->foundOverlays().buttons()) {
            // The kind of value is told by the type of the represented object. The page is tested
            // as well, since a receipt of several pages can have the amount on others.
            if (button->page() == 0 && dynamic_cast<const ZRFoundNumber *>(button->representedObject().get()))
                return button;
        }
        return nullptr;
    }

    // A set, so a page with several buttons counts once.
    static QSet<int> pagesWithButtons(ZRPDFController *pdf)
    {
        QSet<int> pages;
        for (ZRPDFButton *button : pdf->foundOverlays().buttons())
            pages.insert(button->page());
        return pages;
    }
};

} // namespace

TEST_F(ZRFoundOverlaysTest, OnlyTheFirstThreePagesGetButtonsAndOnlyVisibleOnesInSinglePageMode)
{
    ZRPDFController *pdf = rendered(5, ZRPDFDisplayMode::singlePageContinuous);
    // Of the five pages, 3 and 4 are left without buttons although the mode is continuous.
    EXPECT_EQ(pagesWithButtons(pdf), (QSet<int>{0, 1, 2}));
    pdf->pdfView()->setDisplayMode(ZRPDFDisplayMode::singlePage);
    pdf->pdfView()->goToPage(1);
    renderNow(pdf);
    // Page 1 is the one shown now, so the buttons of 0 and 2 have to be gone after the new render.
    EXPECT_EQ(pagesWithButtons(pdf), (QSet<int>{1}));
}

TEST_F(ZRFoundOverlaysTest, AButtonCoversItsValueAndFollowsTheZoomWithoutAskingTheScriptAgain)
{
    ZRPDFController *pdf = rendered(1, ZRPDFDisplayMode::singlePageContinuous);
    const QList<ZRPDFButton *> buttons = pdf->foundOverlays().buttons();
    ASSERT_FALSE(buttons.isEmpty());
    // The baseline for the check after the zoom: one run for the one page rendered so far.
    const int runs = pdf->foundOverlays().scriptRuns();
    EXPECT_EQ(runs, 1);
    ZRPDFView *view = pdf->pdfView();
    ZRPDFButton *button = buttons.first();
    // The box of the test, laid on the page the button is on.
    button->setPageBox(0, QRectF(100, 300, 50, 12));
    pdf->foundOverlays().placeAll();
    // The button is larger than its value by 2 pixels left and right and 1 above and below: 50 + 4
    // = 54 and 12 + 2 = 14.
    EXPECT_EQ(button->size(), QSize(54, 14));
    EXPECT_EQ(button->geometry(),
              view->convertFromPage(0, QRectF(100, 300, 50, 12)).adjusted(-2, -1, 2, 1).toRect());
    view->setScaleFactor(2);
    // Only the box grows with the zoom, the margin does not: 2 * 50 + 4 = 104 and 2 * 12 + 2 = 26.
    // placeAll is not called here, so the change of scale alone has to move the button.
    EXPECT_EQ(button->size(), QSize(104, 26)) << "placed again after the zoom";
    renderNow(pdf);
    EXPECT_EQ(pdf->foundOverlays().scriptRuns(), runs) << "a new pass reads the cached answer";
    for (ZRPDFButton *again : pdf->foundOverlays().buttons()) {
        // The same rule for the rest: page box to view coordinates, then the fixed margin, then
        // rounding.
        const QRectF expected = view->convertFromPage(again->page(), again->pageBox()).adjusted(-2, -1, 2, 1);
        EXPECT_EQ(again->geometry(), expected.toRect());
    }
}

TEST_F(ZRFoundOverlaysTest, TheButtonOfAnAmountLiesOnThePrintedAmount)
{
    ZRPDFController *pdf = rendered(1, ZRPDFDisplayMode::singlePageContinuous);
    ZRPDFButton *amount = amountButton(pdf);
    ASSERT_NE(amount, nullptr);
    // Each match is a list of boxes, as a text may be split into several. The amount has to be
    // printed exactly once for the comparison to mean anything.
    const QList<QList<QRectF>> printed = pdf->pdfDocument()->page(0)->findText(u"12.50"_s);
    ASSERT_EQ(printed.size(), 1);
    ASSERT_FALSE(printed.first().isEmpty());
    const QRectF word = printed.first().first();
    // Only the centre is compared, so the two boxes may differ a little at their edges. With y
    // counted from the wrong end the centre would generally fall outside.
    EXPECT_TRUE(amount->pageBox().contains(word.center()))
        << amount->pageBox().y() << " " << word.y() << ": page space, y up";
    // The same in view pixels, which also covers the conversion from the page.
    EXPECT_TRUE(amount->geometry().contains(pdf->pdfView()->convertFromPage(0, word).center().toPoint()));
}

TEST_F(ZRFoundOverlaysTest, TheGrossIsFramedAndOtherAmountsAreNot)
{
    DocumentSchema record = document();
    // Equal to the amount printed on the receipt, which is what gives the button its frame.
    record.setGross(Decimal::fromString(u"12.50"_s).value());
    ASSERT_TRUE(moc->save());
    ZRPDFController *pdf = rendered(1, ZRPDFDisplayMode::singlePageContinuous);
    ZRPDFButton *amount = amountButton(pdf);
    ASSERT_NE(amount, nullptr);
    ASSERT_TRUE(amount->retainedBorderColor().has_value());
    // Frame and filling share one colour and differ only in opacity, 0.75 against 0.25.
    EXPECT_EQ(*amount->retainedBorderColor(), zrWithAlpha(dorvaneAmountColor(), 0.75));
    EXPECT_EQ(amount->retainedBackgroundColor(), zrWithAlpha(dorvaneAmountColor(), 0.25));
    EXPECT_FALSE(amount->toolTip().isEmpty());
    // Every tip is the plain form of its text: a found value that looks like markup shows as it stands.
    for (ZRPDFButton *button : pdf->foundOverlays().buttons()) {
        const QString tip = button->toolTip();
        // Reads the tip as HTML, takes its plain text and makes a tip of that again. A raw "<b>"
        // in a tip would be swallowed as a tag on the way and the result would differ.
        EXPECT_EQ(zrPlainToolTip(QTextDocumentFragment::fromHtml(tip).toPlainText()), tip);
    }

    // The printed 12.50 no longer equals the gross, so the same button now has to come without a
    // frame.
    record.setGross(Decimal::fromString(u"99.00"_s).value());
    ASSERT_TRUE(moc->save());
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "pointer over the pages" : "pointer elsewhere");
        detail->setPointerInsideOfPDFView(inside);
        renderNow(pdf);
        ASSERT_NE(amountButton(pdf), nullptr);
        EXPECT_FALSE(amountButton(pdf)->retainedBorderColor().has_value());
        // An unframed value gets a faint tint of 0.1 while the pointer is over the pages and is
        // fully transparent otherwise.
        EXPECT_EQ(amountButton(pdf)->retainedBackgroundColor(),
                  inside ? zrWithAlpha(dorvaneAmountColor(), 0.1) : QColor(Qt::transparent));
    }
}

TEST_F(ZRFoundOverlaysTest, AClickSetsTheValueButNotOnALockedDocument)
{
    DocumentSchema record = document();
    // Differs from the printed 12.50, so a click that takes effect can be told from one that does
    // not.
    record.setGross(Decimal::fromString(u"1.00"_s).value());
    ASSERT_TRUE(moc->save());
    setRevisionSafety(true);
    ZRPDFController *pdf = rendered(1, ZRPDFDisplayMode::singlePageContinuous);
    ZRPDFButton *amount = amountButton(pdf);
    ASSERT_NE(amount, nullptr);
    amount->click();
    EXPECT_EQ(document().gross(), Decimal::fromString(u"1.00"_s));
    setRevisionSafety(false);
    // The same button is clicked without a new render, so the lock has to be judged at the click
    // and not when the button was made.
    amount->click();
    EXPECT_EQ(document().gross(), Decimal::fromString(u"12.50"_s));
}

TEST_F(ZRFoundOverlaysTest, ASecondaryClickShowsTheViewsMenuWithTheValuesItemsOnTop)
{
    ZRPDFController *pdf = rendered(1, ZRPDFDisplayMode::singlePageContinuous);
    ZRPDFButton *amount = amountButton(pdf);
    ASSERT_NE(amount, nullptr);
    // No real pointer moves in the test, so entering the value is reported by hand before the menu
    // is asked for. The matching exit at the end takes it back.
    detail->didMouseEnter(amount->representedObject());
    const std::unique_ptr<QMenu> menu = amount->menuForEvent(QPoint(2, 2));
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    // Compared by object name, which does not change with the language as a title would.
    EXPECT_EQ(menu->actions().first()->objectName(), u"doSetAmount:"_s);
    detail->didMouseExit(amount->representedObject());
}
