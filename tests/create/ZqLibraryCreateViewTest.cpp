// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCreateView.h"

#include "create/StateCreate.h"
#include "create/ui/PasswordStrengthMeter.h"
#include "create/ui/ZqLibraryCreatePanel.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpLabel.h"
#include "foundation/ui/AppHelpSection.h"
#include "support/HelpSourcesScope.h"
#include "support/LocaleScope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The order matters: shownRows() reports in this order, and the expected lists are compared
// element by element. The row for missing tax rates, "new.noTaxRates", is left out and has a test
// of its own.
const QStringList allRows = {"s.storageTypeLabel",
                             "s.currencyLabel",
                             "s.taxRatesLabel",
                             "s.fakeCountLabel",
                             "s.stripHistory",
                             "s.stripOriginal",
                             "s.repairMode",
                             "s.openAfter",
                             "s.useEncryption",
                             "s.passwordPlaceholder",
                             "s.passwordConfirmPlaceholder",
                             "meter",
                             "warning"};

// Asks the view about each known row and keeps the order of allRows. A row that is not in that
// list goes unnoticed here, so a new row has to be added there as well.
QStringList shownRows(const ZqLibraryCreateView &view)
{
    QStringList rows;
    for (const QString &row : allRows)
        if (view.isRowShown(row))
            rows.append(row);
    return rows;
}

// Reads the code stored as item data, not the displayed text, which holds the currency's name.
QStringList offeredCodes(const QComboBox &picker)
{
    QStringList codes;
    for (int i = 0; i < picker.count(); ++i)
        codes.append(picker.itemData(i).toString());
    return codes;
}

// The number of whole rows the panel's file list shows now.
int visibleFileRows(const ZqLibraryCreatePanel &panel)
{
    // The sidebar is an item view too and is skipped by name, as are hidden and empty views. The
    // integer division drops a partly visible row: a 130 pixel viewport with 20 pixel rows gives
    // 6. Zero means that nothing is listed yet, which callers can wait on.
    for (auto *view : panel.findChildren<QAbstractItemView *>())
        if (view->isVisible() && view->objectName() != QLatin1String("sidebar") && view->model()
            && view->model()->rowCount(view->rootIndex()) > 0)
            return view->viewport()->height() / view->sizeHintForRow(0);
    return 0;
}

} // namespace

// Covers the rows each mode starts with, then the ones that appear or vanish as options are
// switched in duplicate mode.
TEST(ZqLibraryCreateViewTest, RowsPerMode)
{
    // Encryption is off in a fresh state, so none of these lists contains the password rows, the
    // meter or the warning.
    const struct {
        StateCreateMode mode;
        QStringList rows;
    } cases[] = {
        {StateCreateMode::create,
         {"s.storageTypeLabel", "s.currencyLabel", "s.taxRatesLabel", "s.useEncryption"}},
        {StateCreateMode::fake,
         {"s.storageTypeLabel", "s.currencyLabel", "s.taxRatesLabel", "s.fakeCountLabel", "s.useEncryption"}},
        {StateCreateMode::migrate, {"s.storageTypeLabel", "s.useEncryption"}},
        {StateCreateMode::duplicate,
         {"s.storageTypeLabel", "s.stripHistory", "s.repairMode", "s.openAfter", "s.useEncryption"}},
    };

    for (const auto &c : cases) {
        // Each mode gets its own state and view, so nothing carries over from the previous case.
        StateCreate state;
        state.setMode(c.mode);
        ZqLibraryCreateView view(&state);
        EXPECT_EQ(shownRows(view), c.rows) << static_cast<int>(c.mode);
    }
    StateCreate state;
    state.setMode(StateCreateMode::duplicate);
    ZqLibraryCreateView view(&state);
    // With history stripping on, "s.stripOriginal" appears and "s.repairMode" is hidden. Hiding
    // the row does not reset the option: the state still reports repair mode as on.
    state.setRepairMode(true);
    state.setStripHistory(true);
    EXPECT_TRUE(view.isRowShown(QStringLiteral("s.stripOriginal")));
    EXPECT_FALSE(view.isRowShown(QStringLiteral("s.repairMode")));
    EXPECT_TRUE(state.repairMode());
    // Encryption brings in all four password rows together.
    state.setUseEncryption(true);
    for (const char *row : {"s.passwordPlaceholder", "s.passwordConfirmPlaceholder", "meter", "warning"})
        EXPECT_TRUE(view.isRowShown(QString::fromLatin1(row))) << row;
}

// A region without built-in rates starts the library with none: the dialog says so and where to add
// them, and says nothing once a rate is there.
TEST(ZqLibraryCreateViewTest, SaysWhenNoTaxRatesAreSet)
{
    StateCreate state;
    state.setMode(StateCreateMode::create);
    state.setTaxRates({});
    ZqLibraryCreateView view(&state);
    const auto *notice = view.findChild<QLabel *>(QStringLiteral("noTaxRatesNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(view.isRowShown(QStringLiteral("new.noTaxRates")));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("Library Settings"))) << notice->text().toStdString();

    // One valid rate is enough to remove the notice.
    view.taxRateInput()->setText(QStringLiteral("6"));
    ASSERT_TRUE(view.addTypedTaxRate());
    EXPECT_FALSE(view.isRowShown(QStringLiteral("new.noTaxRates")));

    // Migrating has no tax-rate row, so the notice must stay away even with an empty set. The
    // rates are cleared again because the 6 added above would hide it by itself.
    state.setMode(StateCreateMode::migrate);
    state.setTaxRates({});
    EXPECT_FALSE(view.isRowShown(QStringLiteral("new.noTaxRates")));
}

TEST(ZqLibraryCreateViewTest, TaxRateChips)
{
    StateCreate state;
    // The rates are given as 19 and 7, yet the chips run 7, 19. Sorting the keys as text would put
    // "19" first, so this pins the order by number.
    state.setTaxRates({{QStringLiteral("19"), TaxRate(19)}, {QStringLiteral("7"), TaxRate(7)}});
    ZqLibraryCreateView view(&state);
    EXPECT_EQ(view.chipTexts(), (QStringList{QStringLiteral("7\u2009%"), QStringLiteral("19\u2009%")}));

    QLineEdit *input = view.taxRateInput();
    // Zero, a negative rate, one just above 100, a word and empty input are all refused. The field
    // keeps what was typed so that it can be corrected.
    for (const char *refused : {"0", "-7", "100.01", "abc", ""}) {
        input->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(view.addTypedTaxRate()) << refused;
        EXPECT_EQ(input->text(), QString::fromLatin1(refused));
    }
    // Still the two rates from the start: a refused entry leaves nothing behind in the state.
    EXPECT_EQ(state.taxRates().size(), 2u);

    // A decimal comma is accepted and the key is stored with a point, so "7,5" becomes "7.5". This
    // goes through the Return key, which also clears the field on success.
    input->setText(QStringLiteral("7,5"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_EQ(state.taxRates().at(QStringLiteral("7.5")), TaxRate(7.5));
    // The percent sign is ignored, so "19%" means the rate 19 that is already there. The call
    // succeeds, but the chips show no second 19.
    input->setText(QStringLiteral("19%"));
    EXPECT_TRUE(view.addTypedTaxRate());
    EXPECT_EQ(
        view.chipTexts(),
        (QStringList{QStringLiteral("7\u2009%"), QStringLiteral("7.5\u2009%"), QStringLiteral("19\u2009%")}));

    // Removal goes by the stored key, so it needs "7.5" and not the "7,5" that was typed.
    for (const QString &key : {QStringLiteral("7"), QStringLiteral("7.5"), QStringLiteral("19")})
        view.removeTaxRate(key);
    EXPECT_TRUE(state.taxRates().empty());
    EXPECT_TRUE(view.chipTexts().isEmpty());
}

TEST(ZqLibraryCreateViewTest, PasswordAreaAndFocus)
{
    StateCreate state;
    ZqLibraryCreateView view(&state);
    // The view must be shown and active before encryption is switched on, or the password field
    // could not take the focus.
    view.show();
    QApplication::setActiveWindow(&view);
    state.setUseEncryption(true);
    EXPECT_TRUE(view.passwordField()->hasFocus() || QApplication::focusWidget() == view.passwordField());
    // Mismatch text waits for a confirmation: both fields empty, or a password alone, give none.
    EXPECT_FALSE(view.mismatchText());
    state.setPassword(QStringLiteral("secret"));
    EXPECT_FALSE(view.mismatchText());
    // Differs from the password only in the case of the last letter, which is enough for a
    // mismatch.
    state.setPasswordConfirm(QStringLiteral("secreT"));
    EXPECT_TRUE(view.mismatchText());
    state.setPasswordConfirm(QStringLiteral("secret"));
    EXPECT_FALSE(view.mismatchText());
    // Switching encryption off hides the fields but keeps the password in the state.
    state.setUseEncryption(false);
    EXPECT_FALSE(view.isRowShown(QStringLiteral("s.passwordPlaceholder")));
    EXPECT_EQ(state.password(), QStringLiteral("secret"));
}

TEST(ZqLibraryCreateViewTest, HelpLabelLinksToItsAnchor)
{
    const HelpSourcesScope help(HelpSourcesScope::site());
    AppHelpLabel label(QStringLiteral("Currency"), QStringLiteral("setcurrency"));
    // The second constructor argument ends up as the fragment of the help page's URL.
    EXPECT_TRUE(label.url().toString().endsWith(QStringLiteral("/help?ref=app#setcurrency")));
    EXPECT_TRUE(label.url().isValid());
    EXPECT_FALSE(label.isHovering());
}

// Each "?" of the form says in words what its help section explains: never the address, never a key.
TEST(ZqLibraryCreateViewTest, HelpLabelTooltipsExplainTheirSection)
{
    const HelpSourcesScope help(HelpSourcesScope::site());
    StateCreate state;
    ZqLibraryCreateView view(&state);
    const QList<AppHelpLabel *> labels = view.findChildren<AppHelpLabel *>();
    // findChildren() ignores visibility, so the count covers the whole form whatever rows are
    // showing. Adding or removing a help label changes this number.
    ASSERT_EQ(labels.size(), 6);
    for (const AppHelpLabel *label : labels) {
        const QString anchor = label->url().fragment();
        SCOPED_TRACE(anchor.toStdString());
        // The fragment doubles as the end of the text key: the anchor "setcurrency" is looked up
        // as "help.topic.setcurrency".
        EXPECT_EQ(label->toolTip(), zqLocalizedString(QStringLiteral("help.topic.") + anchor));
        EXPECT_EQ(label->toolTip(), AppHelpLabel::explanation(anchor));
        EXPECT_FALSE(label->toolTip().contains(QStringLiteral("://")));
    }
    EXPECT_NE(view.findChild<QLabel *>(QStringLiteral("passwordLearnMore")), nullptr);
}

// No address set and no help installed: the labels are plain text, the warning has no "Learn more".
TEST(ZqLibraryCreateViewTest, WithoutAHelpPageLabelsAreNoLinks)
{
    // No HelpSourcesScope is set in this test, which is what leaves the label without a URL.
    AppHelpLabel label(QStringLiteral("Currency"), QStringLiteral("setcurrency"));
    EXPECT_TRUE(label.url().isEmpty());
    EXPECT_FALSE(label.hasLink());
    EXPECT_TRUE(label.toolTip().isEmpty());
    QSignalSpy activated(&label, &AppHelpLabel::linkActivated);
    // The enter event is sent directly, so the test does not depend on where the real pointer is.
    // Without a link the label must ignore it, and the click below must not emit linkActivated.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&label, &enter);
    EXPECT_FALSE(label.isHovering());
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(activated.count(), 0);

    StateCreate state;
    ZqLibraryCreateView view(&state);
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("passwordLearnMore")), nullptr);
}

TEST(ZqLibraryCreateViewTest, HelpLabelsLightUpUnderThePointer)
{
    const HelpSourcesScope help(HelpSourcesScope::site());
    AppHelpLabel label(QStringLiteral("Currency"), QStringLiteral("setcurrency"));
    // The colour at rest is kept so that the test can check both the change on entering and the
    // return on leaving.
    const QColor primary = label.textColor();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.isHovering());
    EXPECT_NE(label.textColor(), primary);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_FALSE(label.isHovering());
    EXPECT_EQ(label.textColor(), primary);

    const QUrl page(QStringLiteral("https://help.example.net/help?ref=app"));
    // This header gets a page URL without an anchor. It keeps that URL but has no section, and so
    // does not react to the pointer as the label above does.
    AppHelpSection section(QStringLiteral("Export"), page, false);
    QApplication::sendEvent(section.header(), &enter);
    EXPECT_FALSE(section.header()->isHovering());
    EXPECT_EQ(section.header()->url(), page);
    EXPECT_FALSE(section.header()->hasSection());
}

TEST(ZqLibraryCreateViewTest, OffersTodaysCurrenciesByNameAndStartsWithTheLocales)
{
    // Pairs each locale with the code that the state must start with and a part of the name that
    // the picker must show for it.
    const struct {
        QLocale locale;
        const char *currency;
        const char *nameInList;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "EUR", "Euro"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "USD", "US Dollar"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "GBP", "British Pound"},
        {QLocale(QLocale::English, QLocale::World), "USD", "US Dollar"}, // no currency of its own
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Has to be in place before the state and the view are built, since the starting currency
        // follows the locale.
        const LocaleScope scope(c.locale);
        StateCreate state;
        ZqLibraryCreateView view(&state);
        const QComboBox *picker = view.currencyPicker();
        const QStringList codes = offeredCodes(*picker);
        // Replaced currencies, metals and codes that are no national currency must not be offered.
        // TRL is out while its successor TRY is in the list below.
        for (const char *gone : {"TRL", "VEB", "HRK", "XAU", "XAG", "XTS", "XXX", "BTC"})
            EXPECT_FALSE(codes.contains(QString::fromLatin1(gone))) << gone;
        for (const char *current : {"CHF", "EUR", "GBP", "JPY", "TRY", "USD", "VES", "XOF"})
            EXPECT_TRUE(codes.contains(QString::fromLatin1(current))) << current;
        // State and picker are checked separately, as either could be right while the other is
        // not.
        EXPECT_EQ(state.currency(), QString::fromLatin1(c.currency));
        EXPECT_EQ(picker->currentData().toString(), QString::fromLatin1(c.currency));
        EXPECT_TRUE(picker->currentText().contains(QString::fromLatin1(c.nameInList)))
            << picker->currentText().toStdString();
    }
}

TEST(ZqLibraryCreateViewTest, PickingACurrencyStoresItsCode)
{
    StateCreate state;
    ZqLibraryCreateView view(&state);
    QComboBox *picker = view.currencyPicker();
    // The lookup goes by the stored code and gives -1 when it is absent, hence the assertion
    // before the index is used.
    const int swiss = picker->findData(QStringLiteral("CHF"));
    ASSERT_GE(swiss, 0);
    picker->setCurrentIndex(swiss);
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex(), so the
    // test sends the signal itself.
    Q_EMIT picker->activated(swiss);
    EXPECT_EQ(state.currency(), QStringLiteral("CHF"));

    // A code newer than the list stays in the state; the picker then shows none.
    state.setCurrency(QStringLiteral("ZZZ"));
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(state.currency(), QStringLiteral("ZZZ"));
}

TEST(ZqLibraryCreateViewTest, MeterGivesNoVerdictBeforeAPasswordIsTyped)
{
    StateCreate state;
    ZqLibraryCreateView view(&state);
    // Shows the meter while both password fields are still empty.
    state.setUseEncryption(true);
    EXPECT_TRUE(view.strengthMeter()->caption().isEmpty());
    state.setPassword(QStringLiteral("a"));
    EXPECT_EQ(view.strengthMeter()->caption(), QStringLiteral("Weak"));
    // Clearing the password must take the verdict away again, not leave the last one standing.
    state.setPassword(QString());
    EXPECT_TRUE(view.strengthMeter()->caption().isEmpty());
    state.setPasswordConfirm(QStringLiteral("b")); // a confirmation alone is no mismatch yet
    EXPECT_TRUE(view.strengthMeter()->caption().isEmpty());
}

TEST(ZqLibraryCreateViewTest, PasswordWarningShowsAllItsText)
{
    // 0: the size the panel opens with.
    for (const int width : {0, 760, 560, 420}) {
        SCOPED_TRACE(width);
        // A new panel for each width, so that no size carries over from the one before.
        StateCreate state;
        ZqLibraryCreatePanel panel(&state);
        if (width > 0)
            panel.resize(width, 300); // below its minimum: the window takes its minimum height
        panel.show();
        // Lets the first layout finish, so that the warning opens in a panel already on screen, as
        // it does for a user. The second pass lets the layout make room for it.
        QApplication::processEvents();
        state.setUseEncryption(true);
        QApplication::processEvents();

        const QWidget *box = qobject_cast<ZqLibraryCreateView *>(panel.form())->passwordWarning();
        const auto *text = box->findChild<QLabel *>(QStringLiteral("passwordWarningText"));
        ASSERT_TRUE(text);
        // Measures how tall the text is when wrapped at the label's present width; the 100000 only
        // leaves the height unbounded. A narrower panel wraps into more lines and needs more.
        const int needed = text->fontMetrics()
                               .boundingRect(QRect(0, 0, text->contentsRect().width(), 100000),
                                             Qt::TextWordWrap,
                                             text->text())
                               .height();
        EXPECT_GE(text->contentsRect().height(), needed);
        // If the text needs 48, the box must ask for at least 72 and, as the next check demands,
        // really get it.
        EXPECT_GE(box->sizeHint().height(), needed + 24); // 12 points inside each edge
        EXPECT_GE(box->height(), needed + 24);
    }
}

TEST(ZqLibraryCreateViewTest, FileListKeepsItsRowsWhenThePasswordAreaOpens)
{
    QTemporaryDir dir;
    // Thirty folders, "Folder 00" to "Folder 29", give the list plenty of rows to show, so that
    // its height sets the number visible.
    for (int i = 0; i < 30; ++i)
        QDir(dir.path()).mkdir(QStringLiteral("Folder %1").arg(i, 2, 10, QLatin1Char('0')));
    StateCreate state;
    ZqLibraryCreatePanel panel(&state);
    panel.setDirectory(dir.path());
    panel.resize(700, 440);
    panel.show();
    // The dialog fills its file list in the background, so the count is meaningful only once it is
    // above zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleFileRows(panel) > 0; }));
    const int rows = visibleFileRows(panel);
    EXPECT_GE(rows, 3);

    // The password rows need space, which must not be taken from the file list: it has to show at
    // least as many rows as before.
    state.setUseEncryption(true);
    QApplication::processEvents();
    EXPECT_GE(visibleFileRows(panel), rows);
    // Closing the area again must not shrink the list below its starting count either.
    state.setUseEncryption(false);
    QApplication::processEvents();
    EXPECT_GE(visibleFileRows(panel), rows);
}
