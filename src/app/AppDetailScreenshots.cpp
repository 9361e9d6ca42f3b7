// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppDetailScreenshots.h"

#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRPDFController.h"
#include "detail/ui/ZRPDFControlsState.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"
#include "detail/ui/ZRSidebarToggle.h"
#include "foundation/Decimal.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ui/ZRDorvaneWindow.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// A shop's receipt as its till prints it to PDF: text and rules, so that sharpness shows at any scale.
QByteArray receiptPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(80, 150), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(u"Receipt"_s);
    QPainter painter(&writer);
    // The painter covers the page without its margins: 80 mm less 2 x 6 mm is 68 mm, about 803
    // dots at 300 dots per inch.
    const int width = painter.viewport().width();
    QFont font(u"DejaVu Sans"_s);
    // Draws one row and moves y below it by the font's height plus 12 dots. As y is the caller's
    // own variable, rows come out from top to bottom in call order, and a caller makes a gap by
    // adding to y. Size and weight are set on each call, so neither carries over from the row
    // before.
    const auto line =
        [&painter, &font, width](int &y, const QString &left, const QString &right, int points, bool bold) {
            font.setPointSize(points);
            font.setBold(bold);
            painter.setFont(font);
            const int height = painter.fontMetrics().height();
            painter.drawText(QRect(0, y, width, height), Qt::AlignLeft, left);
            if (!right.isEmpty())
                painter.drawText(QRect(0, y, width, height), Qt::AlignRight, right);
            y += height + 12;
        };
    int y = 0;
    line(y, u"Corner Bakery & Café"_s, {}, 13, true);
    line(y, u"Market Street 12, 10115 Berlin"_s, {}, 7, false);
    line(y, u"VAT ID DE123456789"_s, {}, 7, false);
    y += 30;
    line(y, u"Invoice no. 2026-0417"_s, u"28.03.2026"_s, 8, false);
    painter.drawLine(0, y, width, y);
    y += 30;
    // The amounts belong together: 4.80 + 3.60 + 3.20 + 3.40 + 1.90 = 16.90, the total printed
    // below and the gross amount addDocument stores. The tax line follows from it: 16.90 x 7 / 107
    // = 1.106, printed as 1.11. Change one and the others must follow.
    const QList<std::pair<QString, QString>> items{{u"Sourdough loaf"_s, u"4.80"_s},
                                                   {u"2 x Croissant"_s, u"3.60"_s},
                                                   {u"Cappuccino"_s, u"3.20"_s},
                                                   {u"Apple cake, slice"_s, u"3.40"_s},
                                                   {u"Mineral water 0.5 l"_s, u"1.90"_s}};
    for (const auto &[item, amount] : items)
        line(y, item, amount, 8, false);
    painter.drawLine(0, y, width, y);
    y += 30;
    line(y, u"Total EUR"_s, u"16.90"_s, 10, true);
    line(y, u"incl. 7% VAT"_s, u"1.11"_s, 7, false);
    y += 40;
    line(y, u"Paid by card  IBAN DE89 3704 0044 0532 0130 00"_s, {}, 6, false);
    line(y, u"Thank you for your visit!"_s, {}, 8, false);
    // A second page, so that the two-page modes show a spread.
    writer.newPage();
    // A new page does not reset y; without this the rows would go on from the foot of the first
    // page.
    y = 0;
    line(y, u"Delivery note 2026-0417"_s, {}, 11, true);
    line(y, u"Delivered to: Office, 3rd floor"_s, {}, 7, false);
    y += 30;
    for (const auto &[item, amount] : items)
        line(y, item, u"1"_s, 8, false);
    painter.drawLine(0, y, width, y);
    y += 30;
    line(y, u"Received in good order"_s, {}, 8, false);
    // Ending the painter makes the writer finish the PDF. Until then the bytes are an incomplete
    // file, so this must come before the return.
    painter.end();
    return bytes;
}

// The receipt's page as a picture, for a run without a scanned receipt at hand.
QByteArray pictureStandIn()
{
    QImage image(900, 1400, QImage::Format_RGB32);
    image.fill(QColor(246, 244, 238));
    QPainter painter(&image);
    QFont font(u"DejaVu Sans Mono"_s);
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    // Spaces alone line up the amounts, each after 13 characters, which works only in a
    // fixed-width font.
    const QStringList lines{u"SUPER MART"_s,
                            u""_s,
                            u"Bread        2.50"_s,
                            u"Milk         1.20"_s,
                            u""_s,
                            u"TOTAL        3.70"_s,
                            u"28/03/2026"_s};
    int y = 120;
    for (const QString &text : lines) {
        painter.drawText(120, y, text);
        y += 60;
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Inserts a document with a fixed date, amount and currency, attaches the file and returns the uid
// that select later asks for. It makes no call to save; the caller saves once, after both
// documents are in.
QString addDocument(ZRDorvaneLibrary &library,
                    const QString &title,
                    const QByteArray &file,
                    const QString &type)
{
    ManagedObjectContext *moc = library.safeMOC();
    DocumentSchema document(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    document.setTitle(title);
    document.setDate(QDateTime(QDate(2026, 3, 28), QTime(12, 0)));
    document.setGross(Decimal::fromString(u"16.90"));
    document.setCurrencyCode(u"EUR"_s);
    document.zqSetAssetData(file, title, type);
    return document.uid();
}

// The window can hold several page views. The answer is the visible one, the last found if there
// are several, or null if none is visible.
ZRPDFView *shownView(ZRDorvaneWindow &window)
{
    ZRPDFView *shown = nullptr;
    for (ZRPDFView *view : window.findChildren<ZRPDFView *>()) {
        if (view->isVisible())
            shown = view;
    }
    return shown;
}

// Selects the document in the window's list and waits until its pages are drawn sharp.
ZRPDFView *select(ZRDorvaneWindow &window, ZRDorvaneLibrary &library, const QString &uid)
{
    library.documentEvents()->requestSelection(ZRDocumentEvent{{uid}, std::nullopt});
    ZRPDFView *view = nullptr;
    zqWaitForScreenshot(
        [&] {
            // Looked up again at each poll, because the selection can bring another view to the
            // front while the wait runs.
            view = shownView(window);
            return view && view->isDocumentReady() && view->visiblePagesAreSharp();
        },
        15000);
    // The result of the wait is not passed on: null means that no view was visible at the last
    // poll, while a view whose pages were still not sharp is returned all the same.
    return view;
}

// Takes a null view, so that the result of select can be handed straight in, and answers false for
// it. Otherwise the answer tells only whether the file was saved; pages still not sharp when the
// time is up are photographed as they are.
bool shootSharp(ZRDorvaneWindow &window, ZRPDFView *view, const QString &file)
{
    if (!view)
        return false;
    zqWaitForScreenshot([view] { return view->visiblePagesAreSharp(); }, 15000);
    zqSettleForScreenshot(300);
    return zqSaveScreenshot(window, file);
}

} // namespace

// Adds a PDF and a picture document, then changes one window step by step and saves it after each
// change. Later steps build on the state earlier ones leave, so a step that alters the sidebar,
// scale or window size for its own picture puts it back. Only a missing first view ends the run
// early; other failures are remembered in ok.
bool zrShootDetailView(ZRDorvaneWindow &window,
                       ZRDorvaneLibrary &library,
                       const QString &scanPath,
                       const QString &output)
{
    QByteArray scan;
    // An empty path or a file that cannot be opened leaves scan empty, and the drawn picture is
    // used instead.
    if (QFile file(scanPath); !scanPath.isEmpty() && file.open(QIODevice::ReadOnly))
        scan = file.readAll();
    const QString receipt = addDocument(library, u"Corner Bakery"_s, receiptPdf(), u"application/pdf"_s);
    const QString picture =
        addDocument(library, u"Scanned receipt"_s, scan.isEmpty() ? pictureStandIn() : scan, u"image/jpeg"_s);
    library.saveDocument();
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView);
    zqSettleForScreenshot(1000);
    window.resize(1400, 860);
    zqSettleForScreenshot(300);

    ZRPDFView *view = select(window, library, receipt);
    if (!view)
        return false;
    bool ok = true;
    const QList<std::pair<ZRPDFDisplayMode, QString>> modes{
        {ZRPDFDisplayMode::singlePage, u"single-page"_s},
        {ZRPDFDisplayMode::singlePageContinuous, u"single-page-continuous"_s},
        {ZRPDFDisplayMode::twoUp, u"two-up"_s},
        {ZRPDFDisplayMode::twoUpContinuous, u"two-up-continuous"_s},
    };
    view->setAutoScales(true);
    for (const auto &[mode, name] : modes) {
        view->setDisplayMode(mode);
        // The call stands before "&& ok" on purpose: the other way round, the first failure would
        // skip every later picture.
        ok = shootSharp(window, view, output + u"/detail-view-"_s + name + u".png"_s) && ok;
    }
    // The info sidebar collapsed through the toggle over the pages, which shows checked; then back.
    if (ZRPDFDetailViewController *controller = view->viewController();
        controller && controller->sidebarToggle()) {
        controller->sidebarToggle()->click();
        zqSettleForScreenshot(300);
        ok = shootSharp(window, view, output + u"/detail-sidebar-collapsed.png"_s) && ok;
        // The second click brings the sidebar back; the date step below needs its field visible.
        controller->sidebarToggle()->click();
        zqSettleForScreenshot(300);
    } else {
        ok = false;
    }
    view->setDisplayMode(ZRPDFDisplayMode::singlePageContinuous);
    view->setActualSize();
    view->zoomIn();
    if (ZRPDFDetailViewController *controller = view->viewController()) {
        ZRPDFControlsState *state = controller->pdfController()->controlsState();
        // Brings the controls in line with the scale just set, before they are shown.
        state->updateFromPDFView();
        state->setVisible(true);
        // With the timer running, the controls could vanish while shootSharp waits for sharp
        // pages.
        state->stopHideTimer();
    }
    ok = shootSharp(window, view, output + u"/detail-view-controls.png"_s) && ok;
    // Ends the fixed scale set for the controls picture, so that the pages fit the view again in
    // the narrower window.
    view->setAutoScales(true);

    // A date typed into the sidebar as the field shows dates, in a library that writes the day first:
    // after editing ends the field and the list show the day typed, 2 December 2017.
    if (auto *date = window.findChild<DateTextField *>(u"dateField"_s); date && date->isVisible()) {
        date->setFocus();
        // Both numbers would pass as a month, so a field that read the month first would show 12
        // February instead of rejecting the text.
        date->setText(u"2/12/17"_s);
        // Setting the text from code does not end the editing, so the signal is sent by hand.
        Q_EMIT date->editingFinished();
        zqSettleForScreenshot(800);
        ok = shootSharp(window, view, output + u"/detail-date-typed.png"_s) && ok;
    } else {
        ok = false;
    }
    // The detail view in a window 800 pixels wide.
    window.resize(800, 700);
    zqSettleForScreenshot(800);
    ok = shootSharp(window, view, output + u"/detail-view-800.png"_s) && ok;
    window.resize(1400, 860);
    zqSettleForScreenshot(300);

    ZRPDFView *pictureView = select(window, library, picture);
    // A picture document that never came into view gives null here and so turns the result to
    // false.
    ok = shootSharp(window, pictureView, output + u"/detail-view-picture.png"_s) && ok;
    return ok;
}
