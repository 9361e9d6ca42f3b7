// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"
#include "model/SettingsSchema.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QSettings;
class QToolButton;
class ZRPaymentError;
class ZRPaymentOrder;
class ZRIBANTextField;
class ZqTextBinding;

// The bank panel: the payee's IBAN, a pay button showing the chosen payment target and a menu of
// targets: a SEPA credit-transfer file, the payment QR code in a popup, and the banking applications
// the desktop has a handler for. The choice is the user's default "ZRPrefPayAppID". Only a positive
// amount in whole cents to a valid IBAN is paid; anything else gets an alert that says why. While it
// shows a document the panel also pays with a text selected in the page as the reason. Main thread.
class ZRInfoBank : public ZRInfoPanel
{
    Q_OBJECT
public:
    static const QString sepaTarget;
    static const QString sepaQRTarget;

    explicit ZRInfoBank(QObject *parent = nullptr);
    ~ZRInfoBank() override;

    // The document's own IBAN, else its contact's; none without either.
    std::optional<QString> iban() const;
    // The application targets with a handler, then the SEPA file and the QR code.
    QStringList paymentTargets() const;
    // The stored target; none when unset.
    std::optional<QString> chosenTarget() const;

    // Rebuilds the IBAN placeholder, the target menu and the pay button's picture; an unknown or missing
    // choice becomes the first target.
    void updatePaymentMenu();
    // Pays with the reason from the library's bank-reason template.
    void doPayment();
    // Stores the target, rebuilds the menu and pays at once.
    void chooseTarget(const QString &target);
    // Pays with the chosen target; without one, the banking help opens.
    void performPayment(const std::optional<QString> &reason);
    void showBankingHelp();

    // Where the choice is kept: the application's user defaults unless set (tests).
    void setUserDefaults(QSettings *defaults);
    // Asks where to save the SEPA file: a save dialog unless set (tests). An empty answer cancels.
    using SaveFileChooser = std::function<QString(const QString &proposedName)>;
    void setSaveFileChooser(SaveFileChooser chooser);
    // Opens a hand-off URL: the desktop's handler unless set (tests).
    using UrlOpener = std::function<bool(const QUrl &url)>;
    void setUrlOpener(UrlOpener opener);

    ZRIBANTextField *ibanField() const { return m_ibanField; }

    QToolButton *payButton() const { return m_payButton; }

    QToolButton *menuButton() const { return m_menuButton; }

    // The popup that shows the QR code, and its picture (null before a code was made).
    QWidget *qrPopover() const { return m_popover; }

    const QImage &qrImage() const { return m_image; }

protected:
    QWidget *loadView() override;
    void refresh() override;
    void commitEditing() override;
    void addRepresentedObjectObservers() override;
    void removeRepresentedObjectObservers() override;

private:
    QSettings &defaults() const;
    ZRPaymentOrder order(const std::optional<QString> &reason) const;
    void paymentWithSEPA(const std::optional<QString> &reason);
    void paymentWithQRCode();
    void paymentViaHandoff(const QString &target, const std::optional<QString> &reason);
    void showError(const ZRPaymentError &error);
    void showOnPayButton(const QAction *entry);
    std::optional<SettingsSchema> sharedSettings() const;

    ZRIBANTextField *m_ibanField = nullptr;
    ZqTextBinding *m_ibanBinding = nullptr;
    QToolButton *m_payButton = nullptr;
    QToolButton *m_menuButton = nullptr;
    QWidget *m_popover = nullptr;
    QLabel *m_popoverImage = nullptr;
    QLabel *m_popoverCaption = nullptr;
    QImage m_image;
    QSettings *m_defaults = nullptr;
    std::unique_ptr<QSettings> m_ownDefaults;
    SaveFileChooser m_saveFileChooser;
    UrlOpener m_urlOpener;
};
