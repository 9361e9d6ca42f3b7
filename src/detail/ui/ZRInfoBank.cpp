// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoBank.h"

#include "banking/ZRBankingHandoff.h"
#include "banking/ZRPaymentError.h"
#include "banking/ZRPaymentOrder.h"
#include "banking/ZRPaymentQRCode.h"
#include "banking/ZRPaymentReason.h"
#include "banking/ZRSepaTransfer.h"
#include "detail/ui/ZRIBANTextField.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ViewGeometry.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRBasicControls.h"
#include "foundation/ui/ZqOpenURL.h"
#include "foundation/ui/ZqSavePanel.h"
#include "foundation/ui/ZqTextBinding.h"
#include "library/ZRLibraryRecords.h"
#include "model/ContactSchema.h"
#include "model/SettingsSchema.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The two built-in payment targets; the other targets come from the installed banking
// applications. The chosen one is kept in the settings, updatePaymentMenu() brings the menu and
// the pay button in line with it, and performPayment() picks the way of paying by comparing it
// with these two texts. Both are therefore stored values as well: changing one would orphan a
// choice already saved.
const QString ZRInfoBank::sepaTarget = u"sepa"_s;
const QString ZRInfoBank::sepaQRTarget = u"sepa_qr"_s;

namespace
{

// The settings key that holds the chosen target. chosenTarget() reads it; chooseTarget() and the
// fallback in updatePaymentMenu() write it.
const QString payAppKey = u"ZRPrefPayAppID"_s;
constexpr int targetIconSize = 32;

// The desktop entry's name (without ".desktop") of the application that handles the target's scheme.
QString applicationName(const QString &target)
{
    // Either step may find nothing: the target has no scheme, or no application handles it. The
    // name is empty then, which makes updatePaymentMenu() leave the target out.
    const std::optional<QString> scheme = ZRBankingHandoff::schemeForTarget(target);
    const std::optional<QString> entry = scheme ? ZRBankingHandoff::handlerForScheme(*scheme) : std::nullopt;
    return entry ? QString(*entry).remove(u".desktop"_s) : QString();
}

// The built-in targets bring their own pictures; an application's icon is looked up in the icon
// theme by its desktop entry's name. The result may be a null icon, which showOnPayButton() allows
// for.
QIcon targetIcon(const QString &target)
{
    if (target == ZRInfoBank::sepaTarget)
        return QIcon(u":/dk/icons/banking/sepa.svg"_s);
    if (target == ZRInfoBank::sepaQRTarget)
        return QIcon(u":/dk/icons/banking/qr.svg"_s);
    const QString name = applicationName(target);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

QString targetTitle(const QString &target)
{
    if (target == ZRInfoBank::sepaTarget)
        return zqLocalized(u"SEPA"_s);
    if (target == ZRInfoBank::sepaQRTarget)
        return zqLocalized(u"SEPA QR Code"_s);
    return applicationName(target);
}

// Turns an unset text, which the settings hand out as an empty one, into no value at all.
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

ZRInfoBank::ZRInfoBank(QObject *parent)
    : ZRInfoPanel(parent)
{
}

ZRInfoBank::~ZRInfoBank()
{
    // The observer's callback holds this panel's pointer, so it must be gone before the panel is.
    ZqNotificationCenter::defaultCenter().removeObserver(this);
}

// Builds the widgets and the IBAN binding only. The texts, the enabled state and the menu's
// entries are filled in by refresh() and updatePaymentMenu().
QWidget *ZRInfoBank::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(u"info.bank"_s, &content);
    m_ibanField = new ZRIBANTextField(panelView);
    m_ibanField->setObjectName(u"ibanField"_s);
    content->addWidget(m_ibanField);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    m_payButton = new QToolButton(panelView);
    m_payButton->setObjectName(u"payButton"_s);
    m_payButton->setToolTip(zqLocalized(u"info.bank.pay"_s));
    m_payButton->setIconSize(QSize(targetIconSize - 8, targetIconSize - 8));
    connect(m_payButton, &QToolButton::clicked, this, &ZRInfoBank::doPayment);
    row->addWidget(m_payButton);
    m_menuButton = new QToolButton(panelView);
    m_menuButton->setObjectName(u"paymentTargetButton"_s);
    m_menuButton->setToolTip(zqLocalized(u"info.bank.target"_s));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setArrowType(Qt::DownArrow);
    // The arrow says it opens a menu; the style's own indicator would draw a second one.
    m_menuButton->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0px; }"_s);
    m_menuButton->setAutoRaise(true);
    // Created empty; updatePaymentMenu() fills this same menu again each time.
    m_menuButton->setMenu(new QMenu(m_menuButton));
    row->addWidget(m_menuButton);
    row->addStretch(1);
    auto *help = new QToolButton(panelView);
    help->setObjectName(u"bankingHelpButton"_s);
    help->setText(u"?"_s);
    help->setToolTip(zqLocalized(u"info.bank.help"_s));
    help->setAutoRaise(true);
    connect(help, &QToolButton::clicked, this, &ZRInfoBank::showBankingHelp);
    row->addWidget(help);
    content->addLayout(row);

    // The field shows only the document's own IBAN. One that comes from the contact appears as the
    // placeholder instead, so it is not taken for text entered here and written into the document.
    m_ibanBinding =
        new ZqTextBinding(m_ibanField,
                          {[this] { return document() ? QVariant(document()->iban()) : QVariant(); },
                           [this](const QVariant &value) {
                               // The IBAN is stored without surrounding blanks; those inside it
                               // are left as typed.
                               editDocument(u"Change IBAN"_s, [&](DocumentSchema &shown) {
                                   shown.setIban(value.toString().trimmed());
                               });
                           }});

    // As a popup it is a window of its own that closes on a click outside it, yet it is still
    // deleted along with the panel's view.
    m_popover = new QFrame(panelView, Qt::Popup);
    m_popover->setObjectName(u"paymentQRPopover"_s);
    auto *popoverColumn = new QVBoxLayout(m_popover);
    popoverColumn->setContentsMargins(12, 12, 12, 12);
    auto *popoverTitle = new QLabel(zqLocalized(u"info.bank.qrTitle"_s), m_popover);
    popoverTitle->setAlignment(Qt::AlignCenter);
    popoverColumn->addWidget(popoverTitle);
    m_popoverImage = new QLabel(m_popover);
    m_popoverImage->setAlignment(Qt::AlignCenter);
    popoverColumn->addWidget(m_popoverImage);
    m_popoverCaption = new QLabel(m_popover);
    m_popoverCaption->setAlignment(Qt::AlignCenter);
    popoverColumn->addWidget(m_popoverCaption);

    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

// Uses the binding and the field directly, so loadView() must have run before.
void ZRInfoBank::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    m_ibanBinding->refresh();
    // Without a document, or with a locked one, the IBAN can be neither edited nor focused. The
    // pay button is not affected by this.
    const bool editable = shown && !shown->zqIsLocked();
    m_ibanBinding->setEditable(editable);
    m_ibanField->setEnabled(editable);
    updatePaymentMenu();
}

void ZRInfoBank::commitEditing()
{
    m_ibanBinding->commit();
}

void ZRInfoBank::addRepresentedObjectObservers()
{
    ZRInfoPanel::addRepresentedObjectObservers();
    // Lets another part of the program start a payment and bring its own purpose, where
    // doPayment() would make one from the template.
    ZqNotificationCenter::defaultCenter().addObserver(this,
                                                      zq_shouldPerformPayment,
                                                      nullptr,
                                                      [this](const ZqNotification &notification) {
                                                          const QVariant purpose =
                                                              notification.userInfo.value(u"purpose"_s);
                                                          // A notification without a text as purpose is
                                                          // ignored; an empty text still starts the payment.
                                                          if (purpose.typeId() == QMetaType::QString)
                                                              performPayment(purpose.toString());
                                                      });
    // Observers may be added before the view exists, and then there is no menu to fill yet.
    if (isViewLoaded())
        updatePaymentMenu();
}

void ZRInfoBank::removeRepresentedObjectObservers()
{
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    ZRInfoPanel::removeRepresentedObjectObservers();
}

// The IBAN a payment goes to: the document's own when it has one, otherwise the contact's. The
// placeholder and order() both use it, so the field shows the account that will be paid.
std::optional<QString> ZRInfoBank::iban() const
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown)
        return std::nullopt;
    if (!shown->iban().isEmpty())
        return shown->iban();
    if (const std::optional<ContactSchema> contact = shown->zqContact(); contact && !contact->iban().isNull())
        return contact->iban();
    return std::nullopt;
}

// The order matters: the first entry with a title becomes the target when the stored choice is
// missing. That is an installed application if there is one, otherwise the SEPA file.
QStringList ZRInfoBank::paymentTargets() const
{
    return ZRBankingHandoff::installedTargets() + QStringList{sepaTarget, sepaQRTarget};
}

QSettings &ZRInfoBank::defaults() const
{
    // Settings handed in through setUserDefaults() take precedence. They are not owned here and
    // must live for as long as they are set.
    if (m_defaults)
        return *m_defaults;
    // The panel's own settings are made on first use. The method is const for its readers, hence
    // the cast.
    if (!m_ownDefaults)
        const_cast<ZRInfoBank *>(this)->m_ownDefaults = std::make_unique<QSettings>();
    return *m_ownDefaults;
}

void ZRInfoBank::setUserDefaults(QSettings *defaults)
{
    // Null goes back to the panel's own settings. The menu is not rebuilt here; it follows at the
    // next updatePaymentMenu().
    m_defaults = defaults;
}

void ZRInfoBank::setSaveFileChooser(SaveFileChooser chooser)
{
    m_saveFileChooser = std::move(chooser);
}

void ZRInfoBank::setUrlOpener(UrlOpener opener)
{
    m_urlOpener = std::move(opener);
}

// The stored text as it is, without a look at whether the target is still installed.
// updatePaymentMenu() replaces a stale one, and paymentViaHandoff() checks once more.
std::optional<QString> ZRInfoBank::chosenTarget() const
{
    return nonEmpty(defaults().value(payAppKey).toString());
}

void ZRInfoBank::updatePaymentMenu()
{
    if (!isViewLoaded())
        return;
    m_ibanField->setPlaceholderText(iban().value_or(zqLocalized(u"IBAN"_s)));
    const QStringList targets = paymentTargets();
    const std::optional<QString> chosen = chosenTarget();
    QMenu *menu = m_menuButton->menu();
    menu->clear();
    bool found = false;
    for (const QString &target : targets) {
        const QString title = targetTitle(target);
        // No title means no application handles the target any more, so it is not offered.
        if (title.isEmpty())
            continue;
        const QIcon icon = targetIcon(target);
        QAction *entry = menu->addAction(icon, title);
        entry->setData(target);
        connect(entry, &QAction::triggered, this, [this, target] { chooseTarget(target); });
        if (chosen == target) {
            showOnPayButton(entry);
            found = true;
        }
    }
    // A choice the menu no longer offers (an application gone) becomes the first entry, so the pay
    // button never pays with a target the user cannot see.
    if (!found && !menu->actions().isEmpty()) {
        showOnPayButton(menu->actions().first());
        defaults().setValue(payAppKey, menu->actions().first()->data());
        // Writes the replacement out at once, so that what is stored agrees with what the button
        // shows.
        defaults().sync();
    }
    // With a single entry there is nothing to choose, and the pay button alone is enough.
    m_menuButton->setVisible(menu->actions().size() >= 2);
}

void ZRInfoBank::showOnPayButton(const QAction *entry)
{
    // A target without a picture shows its title instead.
    m_payButton->setIcon(entry->icon());
    m_payButton->setToolButtonStyle(entry->icon().isNull() ? Qt::ToolButtonTextOnly
                                                           : Qt::ToolButtonTextBesideIcon);
    m_payButton->setText(zqLocalized(u"info.bank.payWith"_s).arg(entry->text()));
}

// Picking a target in the menu also pays with it at once. An empty target clears the choice, and
// updatePaymentMenu() then falls back to the first entry.
void ZRInfoBank::chooseTarget(const QString &target)
{
    if (target.isEmpty())
        defaults().remove(payAppKey);
    else
        defaults().setValue(payAppKey, target);
    defaults().sync();
    // Must come before the payment: it sets the pay button's title and icon and puts a valid
    // choice in the settings, which performPayment() reads again.
    updatePaymentMenu();
    doPayment();
}

std::optional<SettingsSchema> ZRInfoBank::sharedSettings() const
{
    const std::shared_ptr<ZRLibraryRecords> owner = libraryRecords();
    // None when the library is gone; callers then go on without settings.
    return owner ? owner->settingsShare() : std::nullopt;
}

void ZRInfoBank::doPayment()
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown)
        return;
    // Text still being typed in the IBAN field is handed to the document first; otherwise the
    // order would be made with the IBAN from before the edit.
    commitEditing();
    performPayment(zrTemplatePaymentReason(*shown, sharedSettings()));
}

// Both the pay button and the notification end here. Errors thrown while a payment is prepared are
// caught here and shown, so the three ways of paying need not handle them, apart from a save that
// happens later.
void ZRInfoBank::performPayment(const std::optional<QString> &reason)
{
    const std::optional<QString> cleaned = zrCleanPaymentReason(reason);
    const std::optional<QString> target = chosenTarget();
    if (!target) {
        showBankingHelp();
        return;
    }
    // The ways of paying read the document without testing for it, so none of them may be entered
    // without one.
    if (!document())
        return;
    try {
        // Compared as a whole, because the QR target begins with the same letters: a prefix test
        // here would send "sepa_qr" to the file export.
        if (*target == sepaTarget)
            paymentWithSEPA(cleaned);
        else if (target->startsWith(sepaQRTarget))
            paymentWithQRCode();
        else
            paymentViaHandoff(*target, cleaned);
    } catch (const ZRPaymentError &error) {
        // The log gets only the name of the error case; the full message goes to the user alone.
        zqLogWarning(u"#banking The payment was not prepared: "_s + error.caseName());
        showError(error);
    }
}

// Needs a document, as it is read without a test. The IBAN passed along may be the contact's.
ZRPaymentOrder ZRInfoBank::order(const std::optional<QString> &reason) const
{
    return ZRPaymentOrder::fromDocument(*document(), iban(), reason);
}

void ZRInfoBank::paymentWithSEPA(const std::optional<QString> &reason)
{
    const std::optional<SettingsSchema> settings = sharedSettings();
    // The payer's data comes from the library's settings and is checked before the order and the
    // XML are made. An empty name or IBAN is passed on as missing.
    const ZRSepaDebitor debitor =
        ZRSepaDebitor::checked(settings ? nonEmpty(settings->sSepaDebitorName()) : std::nullopt,
                               settings ? nonEmpty(settings->sSepaDebitorIBAN()) : std::nullopt,
                               settings && !settings->sSepaDebitorBIC().isNull()
                                   ? std::optional<QString>(settings->sSepaDebitorBIC())
                                   : std::nullopt);
    const ZRPaymentOrder payment = order(reason);
    const QString xml = ZRSepaTransfer::xml(payment,
                                            debitor,
                                            document()->defaultCurrencyCode(),
                                            QDateTime::currentDateTime());
    const QString proposed = zqLocalized(u"sepa"_s) + u".xml"_s;
    const QString masked = zrMaskedIban(payment.creditorIban);
    // Holds copies of the finished XML and the masked IBAN, so a late answer needs neither the
    // document nor the order. A missing ending is added: "pay" becomes "pay.xml", while "PAY.XML"
    // stays as it is.
    const auto save = [xml, masked](const QString &path) {
        ZRSepaTransfer::write(xml, path.endsWith(u".xml"_s, Qt::CaseInsensitive) ? path : path + u".xml"_s);
        zqLogInfo(u"#banking SEPA transfer saved for "_s + masked);
    };
    // A chooser set from outside answers at once, so an error while writing still reaches the
    // handler in performPayment(). An empty path means nothing is saved.
    if (m_saveFileChooser) {
        if (const QString path = m_saveFileChooser(proposed); !path.isEmpty())
            save(path);
        return;
    }
    // A sheet answered later: the document, its window and its library may go while it is up, and the
    // panel goes with the view then.
    zqOpenSavePanel(view(),
                    {u"sepaSavePanel"_s,
                     zqLocalized(u"SEPA"_s),
                     QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' + proposed,
                     u"XML (*.xml)"_s},
                    this,
                    [this, save](const QString &path) {
                        // By the time the sheet is answered performPayment() has returned and its
                        // handler is gone, so a failed save has to be caught and shown here.
                        try {
                            save(path);
                        } catch (const ZRPaymentError &error) {
                            zqLogWarning(u"#banking The SEPA transfer was not saved: "_s + error.caseName());
                            showError(error);
                        }
                    });
}

void ZRInfoBank::paymentWithQRCode()
{
    // The old code is cleared first: if making the order or drawing throws, no picture of an
    // earlier payment is left behind.
    m_image = QImage();
    m_popoverImage->clear();
    m_popoverCaption->clear();
    const std::optional<DocumentSchema> shown = document();
    // The purpose is made from the template here, as performPayment() hands none to this way of
    // paying.
    const ZRPaymentOrder payment =
        order(zrCleanPaymentReason(zrTemplatePaymentReason(*shown, sharedSettings())));
    m_image = ZRPaymentQRCode::draw(payment).image;
    m_popoverImage->setPixmap(QPixmap::fromImage(m_image));
    m_popoverCaption->setText(payment.amountText() + u' ' + payment.currency + u"  \u00b7  "_s
                              + payment.creditorName.value_or(QString()));
    // The picture and caption have just changed, so the popup must be measured again.
    m_popover->adjustSize();
    // The button may just have taken the new target's title: its edge is where the layout puts it now.
    view()->layout()->activate();
    // The button's top right corner in screen coordinates, which the popup needs as a window of
    // its own.
    const QPoint anchor = m_payButton->mapToGlobal(QPoint(m_payButton->width(), 0));
    m_popover->move(anchor);
    m_popover->show();
    // Beside the button, but whole on the screen: a code cut off at an edge cannot be scanned. Placed
    // once shown, when the popup has its final size.
    if (const QScreen *screen = m_payButton->screen())
        m_popover->move(
            zqOriginKeptInside(anchor, m_popover->frameGeometry().size(), screen->availableGeometry()));
    zqLogInfo(u"#banking Payment code shown for "_s + zrMaskedIban(payment.creditorIban));
}

void ZRInfoBank::paymentViaHandoff(const QString &target, const std::optional<QString> &reason)
{
    // The application may have been removed since the menu was built. Nothing is opened then, and
    // only the log tells of it.
    if (!ZRBankingHandoff::installedTargets().contains(target)) {
        zqLogInfo(u"#banking No application takes the chosen payment target; nothing was handed on"_s);
        return;
    }
    const ZRPaymentOrder payment = order(reason);
    const QUrl url = ZRBankingHandoff::urlForTarget(target, payment);
    // An opener set from outside replaces the desktop's own; either way the result says whether
    // the link was taken, and it is only logged.
    const bool opened = m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
    zqLogInfo(u"#banking Transfer for "_s + zrMaskedIban(payment.creditorIban)
              + (opened ? u" handed to the banking application"_s : u" not taken by any application"_s));
}

void ZRInfoBank::showError(const ZRPaymentError &error)
{
    using Case = ZRPaymentError::Case;
    ZqAlert alert;
    alert.style = ZqAlert::Style::error;
    alert.information = error.message();
    switch (error.errorCase()) {
    // Errors about the payer can be mended in the library's settings, so these two cases alone get
    // a button that leads there.
    case Case::debitorMissing:
    case Case::debitorIbanInvalid:
        alert.message = zqLocalized(u"info.bank.sepaSetup"_s);
        alert.buttons = {zqLocalized(u"Open settings"_s)};
        break;
    case Case::ibanMissing:
        alert.message = zqLocalized(u"IBAN is missing"_s);
        break;
    default:
        alert.message = error.title();
        break;
    }
    const int answer = zqRunAlert(alert);
    // The answer counts only when the alert was given its own button. The action is sent from the
    // view, so the view must still be loaded.
    if (!alert.buttons.isEmpty() && answer == zqAlertFirstButtonResponse && isViewLoaded())
        ZRActionRouter::sendActionFrom(ZqAction::doShowLibrarySettings, view());
}

void ZRInfoBank::showBankingHelp()
{
    const QUrl page = zqHelpLink(u"banking"_s);
    // Without a usable address for the help page nothing happens.
    if (page.isValid() && !page.isEmpty())
        zqOpenURL(page);
}
