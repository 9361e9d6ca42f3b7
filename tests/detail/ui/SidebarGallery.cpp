// SPDX-License-Identifier: AGPL-3.0-or-later
// The info sidebar over a receipt of a small library, unlocked and then locked, and over a receipt in a
// foreign currency with its date and payment popovers, for judging their look: run under a display (or
// Xvfb) with an output folder, and it saves detail-sidebar.png, detail-sidebar-locked.png,
// detail-amounts.png, detail-date-calendar.png and detail-payment-popover.png there. Not part of the
// application.
#include "detail/ui/DateTextField.h"
#include "detail/ui/InfoDate.h"
#include "detail/ui/InfoPayment.h"
#include "detail/ui/ZRDateCalendarPopup.h"
#include "detail/ui/ZRInfoViewController.h"
#include "detail/ui/ZqListedView.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"
#include "model/TaxRate.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// Shows the sidebar over a plain receipt, then over the same receipt locked, then over a bill in a
// foreign currency with its popovers, and saves five pictures on the way. main prepares the
// library and takes the first two, and saveAmountShots takes the rest in the same window. Changes
// reach the widgets through the event loop, so settle runs before each shot. Each result is
// combined into one flag that becomes the exit code.
void settle()
{
    QEventLoop loop;
    // A nested event loop keeps painting, timers and queued updates going for 200 ms, while a
    // plain sleep would hold them all up.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns the first panel of the asked type, or null when the sidebar has none; callers test for
// that.
template <typename Panel> Panel *panelOf(ZRInfoViewController &sidebar)
{
    for (ZqViewControllerBase *controller : sidebar.listedView()->viewControllers()) {
        if (auto *found = qobject_cast<Panel *>(controller))
            return found;
    }
    return nullptr;
}

// The sidebar and the popup beside it, as the screen shows them.
bool saveWithPopup(QWidget &sidebar, QWidget &popup, const QString &path)
{
    // Frame geometry is in screen coordinates only for top-level windows, so both widgets have to
    // be windows. The 8 pixels on each side keep a strip of surroundings in the picture.
    return zqSaveScreenArea(sidebar.frameGeometry().united(popup.frameGeometry()).adjusted(-8, -8, 8, 8),
                            path);
}

// The amount, tax, date and payment panels over a hotel bill in a foreign currency with a known rate.
bool saveAmountShots(ManagedObjectContext &moc, ZRInfoViewController &sidebar, const QDir &output)
{
    DocumentSchema receipt = DocumentSchema::zqCreateDocument(moc);
    receipt.setTitle(u"Harbour Hotel, two nights"_s);
    // Picks a currency that is foreign whatever the default is: CHF when the default is USD, and
    // USD otherwise.
    receipt.setCurrencyCode(receipt.defaultCurrencyCode() == u"USD"_s ? u"CHF"_s : u"USD"_s);
    receipt.setDate(QDate(2026, 3, 5).startOfDay());
    receipt.setGross(Decimal::fromString(u"238.00"));
    // The figures agree with each other: 19 % on a net of 200.00 is 38.00, which gives the gross
    // of 238.00. At the rate of 0.9213 that is 219.2694, rounded to the amount of 219.27 set
    // below.
    receipt.zqSetTaxDetailWithPercent(19, Decimal::fromString(u"38.00"));
    receipt.zqTaxUpdateSum();
    receipt.setExchangeRate(Decimal::fromString(u"0.9213"));
    receipt.setExchangeRateDate(QDate(2026, 3, 5).startOfDay());
    receipt.setAmount(Decimal::fromString(u"219.27"));
    if (!moc.save())
        return false;
    QWidget *view = sidebar.view();
    view->resize(320, 720);
    // This replaces the document shown in the existing sidebar, so no second window is made.
    sidebar.setRepresentedObject(receipt.uid());
    settle();
    bool saved = zqSaveScreenshot(*view, output.filePath(u"detail-amounts.png"_s));
    // Without the panel this shot is left out and saved keeps its value.
    if (InfoDate *date = panelOf<InfoDate>(sidebar)) {
        // The calendar is opened from code and not by a click on the field, so popoverWillShow is
        // called by hand first.
        date->popoverWillShow();
        date->popover()->showBeside(date->dateTextField(), QDate(2026, 3, 5));
        settle();
        // Saving comes before the old value in the expression, so the shot is taken even after an
        // earlier failure.
        saved =
            saveWithPopup(*view, *date->popover(), output.filePath(u"detail-date-calendar.png"_s)) && saved;
        // Closed before the payment popover opens, or both would be in the next picture.
        date->popover()->close();
    }
    if (InfoPayment *payment = panelOf<InfoPayment>(sidebar)) {
        payment->openPaymentPopover();
        settle();
        saved = saveWithPopup(*view, *payment->popover(), output.filePath(u"detail-payment-popover.png"_s))
                && saved;
        payment->popover()->close();
    }
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());

    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    if (!library || !library->moc())
        return 1;
    ManagedObjectContext &moc = *library->moc();
    SettingsSchema settings = *library->settingsShare();
    settings.setSShowReference(true);
    settings.setSShowTitle(true);
    settings.setSShowNotes(true);
    settings.setSShowID(true);
    settings.setSShowPayment(true);
    settings.setSShowTax(true);
    // The 19 % rate is the one the foreign bill uses for its tax detail.
    settings.setZqTaxRates({{u"7"_s, TaxRate(7)}, {u"19"_s, TaxRate(19)}});
    DocumentSchema receipt = DocumentSchema::zqCreateDocument(moc);
    receipt.setTitle(u"Cora Café, lunch with a client"_s);
    receipt.setName(u"2026-0017"_s);
    receipt.setNotes(u"Project kick-off with Bolt Hardware.\nTwo persons, tip included."_s);
    receipt.setGross(Decimal::fromInt64(48));
    if (!moc.save())
        return 1;

    std::unique_ptr<ZRInfoViewController> sidebar(
        ZqViewControllerBase::create<ZRInfoViewController>(library));
    QWidget *view = sidebar->view();
    view->setWindowTitle(u"Info"_s);
    view->resize(320, 560);
    view->show();
    sidebar->setRepresentedObject(receipt.uid());
    settle();
    bool saved = zqSaveScreenshot(*view, output.filePath(u"detail-sidebar.png"_s));

    // Both parts are needed for the lock: the safety mode in the settings and the confirmed flag
    // on the document.
    settings.setSRevisionSafetyMode(1);
    receipt.setConfirmed(true);
    if (!moc.save())
        return 1;
    // The sidebar keeps showing the same document, so it is asked to update by hand instead of
    // being given a new one.
    sidebar->handleUpdateView();
    settle();
    saved = zqSaveScreenshot(*view, output.filePath(u"detail-sidebar-locked.png"_s)) && saved;
    view->move(200, 60);
    // The call stands before the flag, so these pictures are made even when one of the first two
    // failed.
    saved = saveAmountShots(moc, *sidebar, output) && saved;

    // The sidebar goes first, as its panels work on the library that is closed next.
    sidebar.reset();
    library->close();
    return saved ? 0 : 1;
}
