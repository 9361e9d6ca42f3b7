// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoBank.h"

#include "NoDesktopBanking.h"
#include "SidebarTestSupport.h"
#include "banking/ZRBankingHandoff.h"
#include "detail/ui/ZRIBANTextField.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRBasicControls.h"
#include "model/ContactSchema.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace
{

// Tests the sidebar's bank panel from the choice of a payment target to what comes of it: a SEPA
// file, a QR code, a URL for a banking application, or an alert. The fixture stands in for the
// world outside: handledSchemes decides which applications exist, savePath is the chosen file, and
// alerts and opened URLs are collected in lists. A test adjusts these and the document, builds the
// panel with bankPanel, chooses a target and looks at the lists, the file or the popover.
const QString payeeIban = u"DE89370400440532013000"_s;

// The hooks it installs capture the fixture and read its members when they are called, so a test
// can change savePath or handledSchemes after the setup.
class ZRInfoBankTest : public SidebarFixture
{
protected:
    // Leaves a document that can be paid: 107.50 EUR, an IBAN, a contact and a debtor. The base
    // setup comes first because it opens the library and stores the document used here.
    void SetUp() override
    {
        SidebarFixture::SetUp();
        // A handled scheme "bank" answers "bank-bank.desktop", from which the menu makes the title
        // "bank-bank".
        ZRBankingHandoff::setHandlerQuery([this](const QString &scheme) -> std::optional<QString> {
            if (handledSchemes.contains(scheme))
                return scheme + u"-bank.desktop"_s;
            return std::nullopt;
        });
        // Alerts are recorded and answered at once, so no dialog waits for a user.
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts.append(alert);
            return alertAnswer;
        });
        SettingsSchema shared = settings();
        shared.setSShowBank(true);
        shared.setSSepaDebitorName(u"Kestrum Books"_s);
        // Written with blanks on purpose of the file test, which expects it without them.
        shared.setSSepaDebitorIBAN(u"GB82 WEST 1234 5698 7654 32"_s);
        DocumentSchema shown = document();
        shown.setGross(Decimal::fromString(u"107.5").value());
        shown.setCurrencyCode(u"EUR"_s);
        shown.setIban(payeeIban);
        shown.zqAssignContactWithTitle(u"Bakery"_s);
        ASSERT_TRUE(moc->save());
    }

    void TearDown() override
    {
        // Both hooks are global and point to this fixture, so they are replaced before it is gone
        // and the next test starts from no applications.
        zqSetAlertHandler({});
        zqFindNoBankingApplications();
        SidebarFixture::TearDown();
    }

    // Makes a new sidebar on each call, so a panel from an earlier call is destroyed and its
    // pointer must not be used again.
    ZRInfoBank *bankPanel()
    {
        makeSidebar();
        // The panels are built by queued work, so it has to run before the list is searched.
        settle();
        ZRInfoBank *bank = panel<ZRInfoBank>();
        EXPECT_NE(bank, nullptr);
        bank->setUserDefaults(&defaults);
        // Reads savePath when the file is chosen, not now, so a test can point it elsewhere later.
        bank->setSaveFileChooser([this](const QString &) { return savePath; });
        bank->setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // The panel was built before it got the test's preferences and hooks, so its menu is
        // brought up to date with them.
        bank->updatePaymentMenu();
        return bank;
    }

    QStringList menuTitles(ZRInfoBank *bank)
    {
        QStringList titles;
        for (QAction *entry : bank->menuButton()->menu()->actions())
            titles << entry->text();
        return titles;
    }

    // Gives an empty string when there is no file, so a search for expected text then fails.
    QString savedFile()
    {
        QFile file(savePath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declared first, because the preferences and the path below are made from it, and so removed
    // last.
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(u"defaults.ini"_s), QSettings::IniFormat};
    QString savePath = folder.filePath(u"transfer.xml"_s);
    QStringList handledSchemes;
    QList<ZqAlert> alerts;
    int alertAnswer = 0;
    QList<QUrl> opened;
};

} // namespace

TEST_F(ZRInfoBankTest, WithoutBankingApplicationsTheMenuOffersSepaAndStoresIt)
{
    ZRInfoBank *bank = bankPanel();
    EXPECT_EQ(menuTitles(bank), (QStringList{u"SEPA"_s, u"SEPA QR Code"_s}));
    EXPECT_FALSE(bank->menuButton()->isHidden());
    // Nothing was stored before, and the first entry of the menu became the choice.
    EXPECT_EQ(bank->chosenTarget(), u"sepa"_s);
    EXPECT_FALSE(bank->payButton()->icon().isNull());
}

TEST_F(ZRInfoBankTest, ApplicationTargetsNeedAHandlerAndAGoneOneIsReplaced)
{
    handledSchemes = {u"bank"_s};
    // The installed targets are remembered between calls, so after a change to handledSchemes they
    // have to be forgotten before the panel is built.
    ZRBankingHandoff::resetInstalledTargets();
    // Stored before the panel exists, as if chosen in an earlier run. Only "bank" is handled, so
    // this target is not on offer.
    defaults.setValue(u"ZRPrefPayAppID"_s, ZRBankingHandoff::iFinanceTarget);
    ZRInfoBank *bank = bankPanel();
    EXPECT_EQ(bank->paymentTargets(),
              (QStringList{ZRBankingHandoff::moneyMoneyTarget, u"sepa"_s, u"sepa_qr"_s}));
    EXPECT_EQ(menuTitles(bank), (QStringList{u"bank-bank"_s, u"SEPA"_s, u"SEPA QR Code"_s}));
    // iFinance has no handler any more: the choice becomes the first entry, shown by its title as the
    // desktop gives it no picture here.
    EXPECT_EQ(bank->chosenTarget(), ZRBankingHandoff::moneyMoneyTarget);
    EXPECT_TRUE(bank->payButton()->text().contains(u"bank-bank"_s));

    // A stored target nobody handles pays with nothing.
    defaults.setValue(u"ZRPrefPayAppID"_s, ZRBankingHandoff::iFinanceTarget);
    bank->performPayment(u"Invoice"_s);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ZRInfoBankTest, TheContactsIbanServesADocumentWithoutOne)
{
    DocumentSchema shown = document();
    // The document's own IBAN comes first, so it has to be empty for the contact's to be used.
    shown.setIban(QString());
    shown.zqContact()->setIban(u"GB82WEST12345698765432"_s);
    ASSERT_TRUE(moc->save());
    ZRInfoBank *bank = bankPanel();
    EXPECT_EQ(bank->iban(), u"GB82WEST12345698765432"_s);
    // Shown only as a placeholder: the field itself stays empty, as the document has no IBAN of
    // its own.
    EXPECT_EQ(bank->ibanField()->placeholderText(), u"GB82WEST12345698765432"_s);
    bank->chooseTarget(u"sepa"_s);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(savedFile().contains(u"<IBAN>GB82WEST12345698765432</IBAN>"_s));
}

TEST_F(ZRInfoBankTest, SepaFileIsWrittenForAPayableDocument)
{
    ZRInfoBank *bank = bankPanel();
    bank->chooseTarget(u"sepa"_s);
    // On a failure the alert's own text is printed, which tells why the payment was refused.
    ASSERT_TRUE(alerts.isEmpty()) << alerts.first().information.value_or(QString()).toStdString();
    const QString xml = savedFile();
    // The gross was set as 107.5, and the file has it with two decimals.
    EXPECT_TRUE(xml.contains(u"<InstdAmt Ccy=\"EUR\">107.50</InstdAmt>"_s));
    EXPECT_TRUE(xml.contains(u"<Nm>Bakery</Nm>"_s));
    EXPECT_TRUE(xml.contains(u"<IBAN>GB82WEST12345698765432</IBAN>"_s));
}

// The real save panel is a sheet answered later: accepted it writes the file, and the sidebar (with its
// library) may go while it is up.
TEST_F(ZRInfoBankTest, SepaSavePanelIsASheetThatGoesWithTheSidebar)
{
    ZRInfoBank *bank = bankPanel();
    // An empty chooser makes the panel open its own save dialog.
    bank->setSaveFileChooser({});
    bank->chooseTarget(u"sepa"_s);
    // chooseTarget returns while the dialog is still open, so it can be looked up here by its
    // object name. The QPointer turns null when the dialog is deleted, which the end of the test
    // checks.
    QPointer<QFileDialog> panel = sidebar->view()->window()->findChild<QFileDialog *>(u"sepaSavePanel"_s);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isModal());
    // Named without a suffix, while savedFile reads transfer.xml, so the suffix has to be added on
    // the way.
    panel->selectFile(folder.path() + u"/transfer"_s);
    // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog *>(panel.data())->accept();
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(savedFile().contains(u"<Nm>Bakery</Nm>"_s));

    // Pays again with the target chosen before, which opens a second dialog to be left unanswered.
    bank->doPayment();
    panel = sidebar->view()->window()->findChild<QFileDialog *>(u"sepaSavePanel"_s);
    ASSERT_TRUE(panel);
    sidebar.reset();
    EXPECT_FALSE(panel);
}

TEST_F(ZRInfoBankTest, UnpayableDocumentsGetAnAlertThatSaysWhyAndNoFile)
{
    // The gross is text so that 12.345 stays an exact decimal. informationKey is the end of the
    // message key: "ibanMissing" stands for "error.payment.ibanMissing".
    struct RefusalCase {
        const char *name;
        const char *gross;
        QString iban;
        QString target;
        QString debitorIban;
        QString informationKey;
    };

    // Each row spoils one value and leaves the others payable, so the alert can have only that
    // cause. BadIban differs from the payee's IBAN in its last digit and so fails the check
    // digits. NoIban works because the fixture gives the contact no IBAN to fall back on.
    const RefusalCase cases[] = {
        {"ZeroAmount", "0", payeeIban, u"sepa"_s, u"GB82WEST12345698765432"_s, u"amountNotPositive"_s},
        {"NegativeAmount",
         "-5",
         payeeIban,
         u"sepa_qr"_s,
         u"GB82WEST12345698765432"_s,
         u"amountNotPositive"_s},
        {"ThreeDecimals", "12.345", payeeIban, u"sepa"_s, u"GB82WEST12345698765432"_s, u"amountPrecision"_s},
        {"BadIban",
         "12.50",
         u"DE89370400440532013001"_s,
         u"sepa"_s,
         u"GB82WEST12345698765432"_s,
         u"ibanInvalid"_s},
        {"BadIbanForQr", "12.50", u"DE00"_s, u"sepa_qr"_s, u"GB82WEST12345698765432"_s, u"ibanInvalid"_s},
        {"NoIban", "12.50", u""_s, u"sepa"_s, u"GB82WEST12345698765432"_s, u"ibanMissing"_s},
        {"NoDebitorIban", "12.50", payeeIban, u"sepa"_s, u""_s, u"debitorMissing"_s},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts and file are cleared, so nothing left by an earlier row can decide this one.
        alerts.clear();
        QFile::remove(savePath);
        DocumentSchema shown = document();
        shown.setGross(Decimal::fromString(QString::fromLatin1(c.gross)).value());
        shown.setIban(c.iban);
        settings().setSSepaDebitorIBAN(c.debitorIban);
        ASSERT_TRUE(moc->save());
        // A new panel for each row, so the QR image checked below is not one from before.
        ZRInfoBank *bank = bankPanel();
        bank->chooseTarget(c.target);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().information, zqLocalized(u"error.payment."_s + c.informationKey));
        EXPECT_FALSE(QFile::exists(savePath));
        EXPECT_TRUE(bank->qrImage().isNull());
    }
}

TEST_F(ZRInfoBankTest, MissingDebitorOffersTheSettingsAndAFailedWriteIsReported)
{
    settings().setSSepaDebitorName(QString());
    ASSERT_TRUE(moc->save());
    ZRInfoBank *bank = bankPanel();
    bank->chooseTarget(u"sepa"_s);
    ASSERT_EQ(alerts.size(), 1);
    // The missing name can be entered in the settings, so the alert has a button that leads there.
    EXPECT_EQ(alerts.first().buttons, QStringList{zqLocalized(u"Open settings"_s)});

    alerts.clear();
    settings().setSSepaDebitorName(u"Kestrum Books"_s);
    ASSERT_TRUE(moc->save());
    // The folders in this path do not exist, so opening the file for writing fails. The panel is
    // not rebuilt, as the chooser reads the path at the next payment.
    savePath = folder.filePath(u"missing/folder/transfer.xml"_s);
    bank->doPayment();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().information, zqLocalized(u"error.payment.writeFailed"_s));
}

TEST_F(ZRInfoBankTest, QrCodeIsShownInThePopover)
{
    ZRInfoBank *bank = bankPanel();
    bank->chooseTarget(u"sepa_qr"_s);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(bank->qrImage().isNull());
    EXPECT_TRUE(bank->qrPopover()->isVisible());
    // The popover is a window of its own, so it is closed before the fixture is taken down.
    bank->qrPopover()->hide();
}

TEST_F(ZRInfoBankTest, QrPopoverStaysWholeOnTheScreenAtItsEdges)
{
    ZRInfoBank *bank = bankPanel();
    QWidget *window = bank->view()->window();
    // The area without panels and docks. If it starts at 0 and is 1920 wide, a window of 320 goes
    // to x = 1919 - 160 = 1759, half of it past the edge.
    const QRect room = window->screen()->availableGeometry();
    // The window pushed against the bottom right corner: the code would open past both edges.
    window->move(room.right() - window->width() / 2, room.bottom() - 40);
    // The move has to take effect before the popover works out its place from the window.
    settle();
    bank->chooseTarget(u"sepa_qr"_s);
    ASSERT_TRUE(alerts.isEmpty());
    ASSERT_TRUE(bank->qrPopover()->isVisible());
    const QRect frame = bank->qrPopover()->geometry();
    // The numbers are printed on failure, since the screen differs between machines.
    EXPECT_TRUE(room.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " in " << room.width() << "x" << room.height();
    bank->qrPopover()->hide();
}

TEST_F(ZRInfoBankTest, ADocumentInAnotherCurrencyGetsNoSepaFileAndNoEpcCode)
{
    DocumentSchema shown = document();
    // Everything else stays payable, so the currency alone has to be the reason for both refusals.
    shown.setCurrencyCode(u"GBP"_s);
    ASSERT_TRUE(moc->save());
    for (const QString &target : {u"sepa"_s, u"sepa_qr"_s}) {
        SCOPED_TRACE(target.toStdString());
        alerts.clear();
        ZRInfoBank *bank = bankPanel();
        bank->chooseTarget(target);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().information, zqLocalized(u"error.payment.currencyNotEuro"_s));
        // The temporary folder is new for each test, so a file here could only come from this
        // payment.
        EXPECT_FALSE(QFile::exists(savePath));
        EXPECT_TRUE(bank->qrImage().isNull());
        EXPECT_FALSE(bank->qrPopover()->isVisible());
    }
}

TEST_F(ZRInfoBankTest, HandoffAndSelectedTextReason)
{
    handledSchemes = {u"bank"_s, u"ifinance"_s};
    // Both schemes are handled from here on, which the panel sees only if the remembered targets
    // are dropped first.
    ZRBankingHandoff::resetInstalledTargets();
    ZRInfoBank *bank = bankPanel();
    bank->chooseTarget(ZRBankingHandoff::moneyMoneyTarget);
    // Choosing an application pays at once, and the URL lands in the list instead of being opened.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().scheme(), u"bank"_s);
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue(u"name"_s), u"Bakery"_s);

    // A text selected in the page pays with that text as the reason, cleaned.
    ZqNotificationCenter::defaultCenter().post(zq_shouldPerformPayment,
                                               nullptr,
                                               {{u"purpose"_s, u"Inv–42"_s}});
    ASSERT_EQ(opened.size(), 2);
    // The dash in the selected text comes out as a blank. Full decoding turns percent escapes back
    // into characters before the comparison.
    EXPECT_EQ(QUrlQuery(opened.last()).queryItemValue(u"reason1"_s, QUrl::FullyDecoded), u"Inv 42"_s);
    // Without a text nothing is paid.
    ZqNotificationCenter::defaultCenter().post(zq_shouldPerformPayment);
    // Still the two from before, so the notification without a purpose opened nothing.
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(ZRInfoBankTest, AnInvalidIbanKeepsTheFieldInEditingAndNothingIsStored)
{
    ZRInfoBank *bank = bankPanel();
    ZRIBANTextField *field = bank->ibanField();
    // Somewhere for the focus to go, so that leaving the field can be tried. The sidebar's view
    // owns it.
    auto *elsewhere = new QLineEdit(sidebar->view());
    elsewhere->show();
    // A widget gets the keyboard focus only in the active window, and the wait below allows for
    // that to take a moment.
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    const auto typeAndLeave = [&](const QString &typed) {
        field->selectAll();
        // Typing would replace the selection anyway, but for an empty text no key is sent, and
        // without this the old IBAN would stay in the field.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        // Tries to leave after Return has ended the edit. A refused text has to keep or take back
        // the focus, and the two turns of the event loop give queued work time for it.
        elsewhere->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };

    // accepted tells whether the focus may leave the field, and stored is the document's IBAN
    // afterwards.
    struct Case {
        const char *name;
        QString typed;
        bool accepted;
        QString stored;
    };

    // The order matters: the refused rows expect the payee's IBAN to be stored still, and the
    // accepted rows after them overwrite it. An accepted IBAN is stored as typed, with its blanks
    // and small letters.
    const std::vector<Case> cases = {
        {"WrongCheckDigits", u"DE89 3704 0044 0532 0130 01"_s, false, payeeIban},
        {"TooShort", u"DE8937040044"_s, false, payeeIban},
        {"NoCountry", u"XX89370400440532013000"_s, false, payeeIban},
        {"ValidWithBlanksAndLowerCase",
         u"gb82 west 1234 5698 7654 32"_s,
         true,
         u"gb82 west 1234 5698 7654 32"_s},
        {"EmptyClears", QString(), true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row ends with the focus elsewhere, so from the second on it has to be brought back
        // first.
        if (!field->hasFocus()) {
            field->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
        }
        typeAndLeave(c.typed);
        EXPECT_EQ(field->hasFocus(), !c.accepted);
        // A refused text stays as typed, so the user can correct it instead of starting again.
        EXPECT_EQ(field->text(), c.typed);
        EXPECT_EQ(document().iban(), c.stored);
        EXPECT_EQ(field->property("refused").toBool(), !c.accepted); // shown in red
        if (!c.accepted) {
            // Escape gives up the edit: the stored IBAN shows again, and the field lets the focus go.
            QTest::keyClick(field, Qt::Key_Escape);
            EXPECT_EQ(field->text(), payeeIban);
            elsewhere->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            EXPECT_TRUE(elsewhere->hasFocus());
        }
    }
}
