// SPDX-License-Identifier: AGPL-3.0-or-later
// The contact, category, tag and bank panels of the info sidebar over an invoice, the contact's completion
// list while typing, and the payment QR code's popup, for judging their look: run under a display (or
// Xvfb) with an output folder, and it saves the PNGs there. Not part of the application.
#include "banking/ZRBankingHandoff.h"
#include "detail/ui/ZRComboBox.h"
#include "detail/ui/ZRInfoBank.h"
#include "detail/ui/ZRInfoContact.h"
#include "detail/ui/ZRInfoViewController.h"
#include "detail/ui/ZqListedView.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/LibraryFixture.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Fills a library with contacts and one payable invoice, shows the sidebar over it and saves three
// pictures: the panels, the completion list and the QR popover. findPanel picks a panel by its
// type from the sidebar's list, and areaWith works out the piece of screen that holds a panel
// together with its popup. The steps build on each other in one window, so each popup is hidden
// again before the next step. A failed picture does not stop the later ones, but it makes the exit
// code 1.
template <typename Panel> Panel *findPanel(ZRInfoViewController &sidebar)
{
    for (ZqViewControllerBase *controller : sidebar.listedView()->viewControllers()) {
        if (auto *found = qobject_cast<Panel *>(controller))
            return found;
    }
    return nullptr;
}

// The widget with what pops up beside it, from the screen.
QRect areaWith(const QWidget &widget, const QWidget &popup, int margin)
{
    // A panel is a child widget, whose own geometry is relative to its parent. Mapping its corner
    // to the screen makes it comparable with the popup, which is a window of its own.
    const QRect shown(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    const QRect popped(popup.mapToGlobal(QPoint(0, 0)), popup.size());
    // The margin is added on all four sides: with 4, an area of 300 x 100 becomes 308 x 108.
    return shown.united(popped).adjusted(-margin, -margin, margin, margin);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    // No banking application on this desktop: the menu offers the SEPA file and the QR code.
    ZRBankingHandoff::setHandlerQuery([](const QString &) { return std::optional<QString>(); });

    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    if (!library || !library->moc())
        return 1;
    ManagedObjectContext &moc = *library->moc();
    SettingsSchema settings = *library->settingsShare();
    settings.setSShowTitle(true);
    settings.setSShowContact(true);
    settings.setSShowCategory(true);
    settings.setSShowTag(true);
    settings.setSShowBank(true);
    settings.setSTemplateBankReason(u"Invoice 2026-0042"_s);
    // The "ba" typed later occurs in the first two titles when case is ignored, and not in the
    // third, which is the one the invoice gets.
    for (const QString &title : {u"Bakery Brandt"_s, u"Bacon & Beans Deli"_s, u"Acme Office Supplies"_s}) {
        ContactSchema contact(moc.insertObject(QString::fromLatin1(ContactSchema::entityName)));
        contact.setTitle(title);
    }
    DocumentSchema invoice = DocumentSchema::zqCreateDocument(moc);
    invoice.setTitle(u"Office chairs, two pieces"_s);
    invoice.setGross(Decimal::fromString(u"389.90").value());
    invoice.setCurrencyCode(u"EUR"_s);
    invoice.setIban(u"DE89 3704 0044 0532 0130 00"_s);
    invoice.zqAssignContactWithTitle(u"Acme Office Supplies"_s);
    invoice.zqAssignCategory(u"Furniture"_s);
    invoice.zqSetTagTitles({u"Office"_s, u"Tax deductible"_s, u"2026"_s, u"Project Falcon"_s});
    // The sidebar is given only the uid, so the invoice is stored before it is shown.
    if (!moc.save())
        return 1;

    std::unique_ptr<ZRInfoViewController> sidebar(
        ZqViewControllerBase::create<ZRInfoViewController>(library));
    QWidget *view = sidebar->view();
    view->setWindowTitle(u"Info"_s);
    view->resize(320, 620);
    view->move(40, 40);
    view->show();
    sidebar->setRepresentedObject(invoice.uid());
    zqSettleForScreenshot(300);
    bool saved = zqSaveScreenshot(*view, output.filePath(u"detail-sidebar-contact-tags-bank.png"_s));

    // findPanel returns null when the list has no such panel, so the contact panel has to be there
    // by now.
    ZRComboBox *contactBox = findPanel<ZRInfoContact>(*sidebar)->comboBox();
    // With everything selected, the first key replaces the contact's title instead of adding to
    // it.
    contactBox->lineEdit()->selectAll();
    contactBox->lineEdit()->setFocus();
    // Real key events are needed: a QLineEdit offers completions while the user types, not when
    // its text is set from code.
    QTest::keyClicks(contactBox->lineEdit(), u"ba"_s);
    QAbstractItemView *completions = contactBox->findChild<QCompleter *>()->popup();
    zqWaitForScreenshot([completions] { return completions->isVisible(); }, 2000);
    zqSettleForScreenshot(200);
    // The picture is taken before saved is looked at, so an earlier failure does not skip it.
    saved = zqSaveScreenArea(areaWith(*findPanel<ZRInfoContact>(*sidebar)->view(), *completions, 4),
                             output.filePath(u"detail-contact-completion.png"_s))
            && saved;
    // The list is closed and the typing taken back before the bank panel is used, so neither shows
    // in the next picture.
    completions->hide();
    contactBox->lineEdit()->undo();

    // The folder is declared before the settings and so is removed after they have been written
    // for the last time.
    QTemporaryDir defaultsFolder;
    QSettings defaults(defaultsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat);
    ZRInfoBank *bank = findPanel<ZRInfoBank>(*sidebar);
    bank->setUserDefaults(&defaults);
    // Choosing the QR target also starts it, which is why the popover is awaited right after.
    bank->chooseTarget(ZRInfoBank::sepaQRTarget);
    zqWaitForScreenshot([bank] { return bank->qrPopover()->isVisible(); }, 2000);
    zqSettleForScreenshot(200);
    saved = zqSaveScreenArea(areaWith(*bank->view(), *bank->qrPopover(), 12),
                             output.filePath(u"detail-payment-qr.png"_s))
            && saved;
    bank->qrPopover()->hide();

    // The sidebar was declared before the defaults whose address the bank panel holds. Left to the
    // end of main it would outlive them, so it is destroyed here, and before its library closes.
    sidebar.reset();
    library->close();
    return saved ? 0 : 1;
}
