// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqLibraryCreateView.h"

#include "create/AppHelpLabel.h"
#include "create/AppHelpSection.h"
#include "create/StateCreate.h"
#include "foundation/ZqLocalizedString.h"
#include "support/HelpSourcesScope.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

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

QStringList shownRows(const ZqLibraryCreateView &view)
{
    QStringList rows;
    for (const QString &row : allRows)
        if (view.isRowShown(row))
            rows.append(row);
    return rows;
}

} // namespace

TEST(ZqLibraryCreateViewTest, RowsPerMode)
{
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
        StateCreate state;
        state.setMode(c.mode);
        ZqLibraryCreateView view(&state);
        EXPECT_EQ(shownRows(view), c.rows) << static_cast<int>(c.mode);
    }
    StateCreate state;
    state.setMode(StateCreateMode::duplicate);
    ZqLibraryCreateView view(&state);
    state.setRepairMode(true);
    state.setStripHistory(true);
    EXPECT_TRUE(view.isRowShown(QStringLiteral("s.stripOriginal")));
    EXPECT_FALSE(view.isRowShown(QStringLiteral("s.repairMode")));
    EXPECT_TRUE(state.repairMode());
    state.setUseEncryption(true);
    for (const char *row : {"s.passwordPlaceholder", "s.passwordConfirmPlaceholder", "meter", "warning"})
        EXPECT_TRUE(view.isRowShown(QString::fromLatin1(row))) << row;
}

TEST(ZqLibraryCreateViewTest, TaxRateChips)
{
    StateCreate state;
    state.setTaxRates({{QStringLiteral("19"), TaxRate(19)}, {QStringLiteral("7"), TaxRate(7)}});
    ZqLibraryCreateView view(&state);
    EXPECT_EQ(view.chipTexts(), (QStringList{QStringLiteral("7\u2009%"), QStringLiteral("19\u2009%")}));

    QLineEdit *input = view.taxRateInput();
    for (const char *refused : {"0", "-7", "100.01", "abc", ""}) {
        input->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(view.addTypedTaxRate()) << refused;
        EXPECT_EQ(input->text(), QString::fromLatin1(refused));
    }
    EXPECT_EQ(state.taxRates().size(), 2u);

    input->setText(QStringLiteral("7,5"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_EQ(state.taxRates().at(QStringLiteral("7.5")), TaxRate(7.5));
    input->setText(QStringLiteral("19%"));
    EXPECT_TRUE(view.addTypedTaxRate());
    EXPECT_EQ(
        view.chipTexts(),
        (QStringList{QStringLiteral("7\u2009%"), QStringLiteral("7.5\u2009%"), QStringLiteral("19\u2009%")}));

    for (const QString &key : {QStringLiteral("7"), QStringLiteral("7.5"), QStringLiteral("19")})
        view.removeTaxRate(key);
    EXPECT_TRUE(state.taxRates().empty());
    EXPECT_TRUE(view.chipTexts().isEmpty());
}

TEST(ZqLibraryCreateViewTest, PasswordAreaAndFocus)
{
    StateCreate state;
    ZqLibraryCreateView view(&state);
    view.show();
    QApplication::setActiveWindow(&view);
    state.setUseEncryption(true);
    EXPECT_TRUE(view.passwordField()->hasFocus() || QApplication::focusWidget() == view.passwordField());
    EXPECT_FALSE(view.mismatchText());
    state.setPassword(QStringLiteral("secret"));
    EXPECT_FALSE(view.mismatchText());
    state.setPasswordConfirm(QStringLiteral("secreT"));
    EXPECT_TRUE(view.mismatchText());
    state.setPasswordConfirm(QStringLiteral("secret"));
    EXPECT_FALSE(view.mismatchText());
    state.setUseEncryption(false);
    EXPECT_FALSE(view.isRowShown(QStringLiteral("s.passwordPlaceholder")));
    EXPECT_EQ(state.password(), QStringLiteral("secret"));
}

TEST(ZqLibraryCreateViewTest, HelpLabelLinksToItsAnchor)
{
    const HelpSourcesScope help(HelpSourcesScope::site());
    AppHelpLabel label(QStringLiteral("Currency"), QStringLiteral("setcurrency"));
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
    ASSERT_EQ(labels.size(), 6);
    for (const AppHelpLabel *label : labels) {
        const QString anchor = label->url().fragment();
        SCOPED_TRACE(anchor.toStdString());
        EXPECT_EQ(label->toolTip(), zqLocalizedString(QStringLiteral("help.topic.") + anchor));
        EXPECT_EQ(label->toolTip(), AppHelpLabel::explanation(anchor));
        EXPECT_FALSE(label->toolTip().contains(QStringLiteral("://")));
    }
    EXPECT_NE(view.findChild<QLabel *>(QStringLiteral("passwordLearnMore")), nullptr);
}

// No address set and no help installed: the labels are plain text, the warning has no "Learn more".
TEST(ZqLibraryCreateViewTest, WithoutAHelpPageLabelsAreNoLinks)
{
    AppHelpLabel label(QStringLiteral("Currency"), QStringLiteral("setcurrency"));
    EXPECT_TRUE(label.url().isEmpty());
    EXPECT_FALSE(label.hasLink());
    EXPECT_TRUE(label.toolTip().isEmpty());
    QSignalSpy activated(&label, &AppHelpLabel::linkActivated);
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
    AppHelpSection section(QStringLiteral("Export"), page, false);
    QApplication::sendEvent(section.header(), &enter);
    EXPECT_FALSE(section.header()->isHovering());
    EXPECT_EQ(section.header()->url(), page);
    EXPECT_FALSE(section.header()->hasSection());
}
