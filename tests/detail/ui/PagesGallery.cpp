// SPDX-License-Identifier: AGPL-3.0-or-later
// The detail view of a receipt with the buttons over its found values, and its page menu, for judging
// their look, and the notice of a damaged file: run under a display (or Xvfb) with an output folder, and it
// saves detail-found-overlays.png, detail-page-menu.png and detail-file-damaged.png there. Not part of the
// application.
#include "detail/ui/ZRAssetLoadingOverlay.h"
#include "detail/ui/ZRFoundOverlays.h"
#include "detail/ui/ZRPDFController.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "support/MinimalPdf.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace
{

// Builds a receipt PDF, stores it in a document of a fresh library and drives a real detail view
// over it through three screenshots. The view gets only the document's uid, so each change to the
// document is saved before the view is expected to show it. Rendering and loading finish later, so
// each shot follows waits that keep the application running. The saved flag gathers the results:
// the exit code is 0 only when all three images were written, and a failed setup step returns 1 at
// once.
QByteArray receiptPdf()
{
    MinimalPdf::Page page;
    page.mediaBox = QRectF(0, 0, 300, 420);
    // Positions are in page space, where y grows upwards: 380 on a page 420 high is near the top,
    // and 136 is the lowest line.
    page.content = MinimalPdf::text(24, 380, 16, "Cora Cafe")
                   + MinimalPdf::text(24, 360, 10, "Market Street 12, Bern")
                   + MinimalPdf::text(24, 330, 11, "Invoice 2026-0017")
                   + MinimalPdf::text(24, 312, 11, "Date 05.03.2026")
                   + MinimalPdf::text(24, 270, 11, "2 Lunch menu        38.00")
                   + MinimalPdf::text(24, 252, 11, "2 Espresso           8.00")
                   + MinimalPdf::text(24, 220, 11, "VAT 8.1%             3.45")
                   + MinimalPdf::text(24, 196, 13, "Total 46.00 CHF")
                   + MinimalPdf::text(24, 150, 9, "IBAN CH93 0076 2011 6238 5295 7")
                   + MinimalPdf::text(24, 136, 9, "VAT ID CHE-123.456.789 MWST");
    // The same page twice makes a document of two pages with equal values on both.
    return MinimalPdf::build({page, page});
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Without an argument the path is empty, which QDir takes as the current directory.
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    QTemporaryDir settingsFolder;
    // The preferences live in a temporary folder, so the shots neither depend on nor change those
    // of the user. The folder is declared first and so outlives the QSettings object, which may
    // still write when it is destroyed.
    QSettings defaults(settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat);

    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    if (!library || !library->moc())
        return 1;
    ManagedObjectContext &moc = *library->moc();
    DocumentSchema receipt = DocumentSchema::zqCreateDocument(moc);
    receipt.setTitle(u"Cora Cafe, lunch with a client"_s);
    receipt.setGross(Decimal::fromString(u"46.00"_s).value());
    receipt.zqSetAssetData(receiptPdf(), u"Receipt"_s, u"application/pdf"_s);
    if (!moc.save())
        return 1;

    std::unique_ptr<ZRPDFDetailViewController> detail(
        ZqViewControllerBase::create<ZRPDFDetailViewController>(library, &defaults));
    // The view is told not to follow its own visibility, and the two appearance calls below are
    // made by hand instead.
    detail->setFollowsViewVisibility(false);
    QWidget *view = detail->view();
    view->setWindowTitle(u"Receipt"_s);
    view->resize(1000, 720);
    view->show();
    detail->viewWillAppear();
    detail->viewDidAppear();
    detail->setRepresentedObject(receipt.uid());
    ZRPDFController *pdf = detail->pdfController();
    ZRPDFView *pages = pdf->pdfView();
    if (!zqWaitForScreenshot([pages] { return pages->isDocumentReady(); }, 5000))
        return 1;
    pages->setDisplayMode(ZRPDFDisplayMode::singlePageContinuous);
    pages->setAutoScales(true);
    pages->goToPage(0);
    // The faint tint of the unframed values shows while the pointer is over the pages.
    detail->setPointerInsideOfPDFView(true);
    // Read before the request, so a render that ends quickly is still seen as one more than
    // before.
    const int before = pdf->renderCount();
    pdf->requestRender();
    zqWaitForScreenshot([pdf, before] { return pdf->renderCount() > before; }, 5000);
    zqWaitForScreenshot([pages] { return pages->visiblePagesAreSharp(); }, 5000);
    zqSettleForScreenshot(300);
    // A shot without a single button would show nothing of what is to be judged, so an empty list
    // counts as a failure and no file is written.
    bool saved = !pdf->foundOverlays().buttons().isEmpty()
                 && zqSaveScreenshot(*view, output.filePath(u"detail-found-overlays.png"_s));

    pages->setCurrentPageIndex(0);
    std::unique_ptr<QMenu> menu = pages->menuForPosition(QPoint(200, 200));
    const QPoint at = pages->viewport()->mapToGlobal(QPoint(200, 120));
    // popup returns at once, unlike exec, so the code can go on to open the submenu and take the
    // picture while the menu is up.
    menu->popup(at);
    QMenu *submenu = nullptr;
    // There is no break, so with several submenus the last one is taken.
    for (QAction *item : menu->actions()) {
        if (item->menu())
            submenu = item->menu();
    }
    // The submenu is opened by hand at the menu's right edge, level with its item: an item 60
    // pixels down puts the submenu's top 60 pixels below the menu's.
    if (submenu) {
        menu->setActiveAction(submenu->menuAction());
        submenu->popup(menu->geometry().topRight()
                       + QPoint(0, menu->actionGeometry(submenu->menuAction()).top()));
    }
    zqSettleForScreenshot(400);
    // united ignores a null rectangle, so without a submenu the area is just the window and the
    // menu.
    const QRect area =
        view->frameGeometry().united(menu->geometry()).united(submenu ? submenu->geometry() : QRect());
    // The earlier result stands last, so this picture is still taken when the first one failed.
    saved = submenu && zqSaveScreenArea(area, output.filePath(u"detail-page-menu.png"_s)) && saved;
    menu->close();
    menu.reset();

    // The same receipt with its file damaged: the page pane says so and how to get the file back.
    receipt.zqSetAssetData("%PDF-1.4 cut short", u"Receipt"_s, u"application/pdf"_s);
    if (!moc.save())
        return 1;
    // The overlay may not exist yet, so the pointer is tested before it is asked for its state.
    zqWaitForScreenshot([pdf] { return pdf->loadingOverlay() && pdf->loadingOverlay()->isUnavailable(); },
                        5000);
    zqSettleForScreenshot(300);
    saved = pdf->loadingOverlay() && zqSaveScreenshot(*view, output.filePath(u"detail-file-damaged.png"_s))
            && saved;

    // The view works on the library's document, so it goes before the library is closed.
    detail.reset();
    library->close();
    return saved ? 0 : 1;
}
