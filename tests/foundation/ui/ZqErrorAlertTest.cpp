// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqErrorAlert.h"

#include "foundation/ZqLocalizedString.h"

#include <QAbstractButton>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

TEST(ZqErrorAlertTest, ShowsTheMessageWithHelpAndSupportButtons)
{
    ZqErrorAlert alert(QStringLiteral("The library cannot be opened"),
                       QUrl(QStringLiteral("https://example.org/help?ref=app")),
                       QUrl(QStringLiteral("https://example.org/support?error=Domain%3A%20X")));
    EXPECT_EQ(alert.icon(), QMessageBox::Critical);
    EXPECT_EQ(alert.text(), zqLocalized(QStringLiteral("error.alert.title")));
    EXPECT_EQ(alert.informativeText(), QStringLiteral("The library cannot be opened"));
    const QList<QAbstractButton *> buttons = alert.buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(alert.helpButton()->text(), zqLocalized(QStringLiteral("error.alert.help")));
    EXPECT_EQ(alert.supportButton()->text(), zqLocalized(QStringLiteral("error.alert.contact_support")));
}

TEST(ZqErrorAlertTest, EachButtonOpensItsPageAndOkOpensNothing)
{
    const QUrl help(QStringLiteral("https://example.org/help?ref=app"));
    const QUrl support(QStringLiteral("https://example.org/support?error=Domain%3A%20X"));

    struct Case {
        const char *name;
        int button; // 0 OK, 1 help, 2 support
        QList<QUrl> opened;
    };

    const Case cases[] = {{"Ok", 0, {}}, {"Help", 1, {help}}, {"Support", 2, {support}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZqErrorAlert alert(QStringLiteral("message"), help, support);
        QList<QUrl> opened;
        alert.setUrlOpener([&opened](const QUrl &url) { opened.append(url); });
        QAbstractButton *chosen = c.button == 1   ? alert.helpButton()
                                  : c.button == 2 ? alert.supportButton()
                                                  : static_cast<QAbstractButton *>(alert.defaultButton());
        chosen->click();
        EXPECT_EQ(opened, c.opened);
    }
}

TEST(ZqErrorAlertTest, AddressThatCouldNotBeFormedOpensNothing)
{
    ZqErrorAlert alert(QStringLiteral("message"), QUrl(), QUrl());
    QList<QUrl> opened;
    alert.setUrlOpener([&opened](const QUrl &url) { opened.append(url); });
    alert.supportButton()->click();
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
