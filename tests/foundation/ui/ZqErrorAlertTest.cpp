// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqErrorAlert.h"

#include "foundation/ZqLocalizedString.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

// Builds an error alert from a message and two page addresses, then checks its texts, which
// buttons it has and what each click opens. The alert is never run as a dialog: buttons are
// clicked directly, and an opener set on the alert records addresses instead of starting a
// browser. The opener has to be set before the first click.
TEST(ZqErrorAlertTest, ShowsTheMessageWithHelpAndSupportButtons)
{
    ZqErrorAlert alert(QStringLiteral("The library cannot be opened"),
                       QUrl(QStringLiteral("https://example.org/help?ref=app")),
                       QUrl(QStringLiteral("https://example.org/support?error=Domain%3A%20X")));
    EXPECT_EQ(alert.icon(), QMessageBox::Critical);
    EXPECT_EQ(alert.text(), zqLocalized(QStringLiteral("error.alert.title")));
    EXPECT_EQ(alert.informativeText(), QStringLiteral("The library cannot be opened"));
    const QList<QAbstractButton *> buttons = alert.buttons();
    // OK, help and support.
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

    // OK is expected to leave the list empty, while help and support each add exactly their own
    // address.
    const Case cases[] = {{"Ok", 0, {}}, {"Help", 1, {help}}, {"Support", 2, {support}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new alert and a new list for each case, so that one click cannot count towards the
        // next.
        ZqErrorAlert alert(QStringLiteral("message"), help, support);
        QList<QUrl> opened;
        alert.setUrlOpener([&opened](const QUrl &url) { opened.append(url); });
        // The number picks the button. OK has no accessor of its own in this test and is reached
        // as the default button.
        QAbstractButton *chosen = c.button == 1   ? alert.helpButton()
                                  : c.button == 2 ? alert.supportButton()
                                                  : static_cast<QAbstractButton *>(alert.defaultButton());
        chosen->click();
        EXPECT_EQ(opened, c.opened);
    }
}

// A page without an address (none set, or one that could not be formed) gets no button, so that no
// button opens nothing.
TEST(ZqErrorAlertTest, PagesWithoutAddressHaveNoButton)
{
    const QUrl help(QStringLiteral("https://example.org/help?ref=app"));
    const QUrl support(QStringLiteral("https://example.org/support?error=Domain%3A%20X"));
    // The space in the host makes strict parsing fail. This gives an invalid address made from a
    // text that is not empty, a different case from the default QUrl().
    const QUrl malformed(QStringLiteral("https://exa mple.org/support"), QUrl::StrictMode);
    ASSERT_FALSE(malformed.isValid());

    struct Case {
        const char *name;
        QUrl help;
        QUrl support;
        bool hasHelp;
        bool hasSupport;
    };

    // The last case mixes a good help page with the malformed support page, which shows that one
    // bad address does not cost the other page its button.
    const Case cases[] = {{"Neither", QUrl(), QUrl(), false, false},
                          {"HelpOnly", help, QUrl(), true, false},
                          {"SupportOnly", QUrl(), support, false, true},
                          {"MalformedSupport", help, malformed, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZqErrorAlert alert(QStringLiteral("message"), c.help, c.support);
        QList<QUrl> opened;
        alert.setUrlOpener([&opened](const QUrl &url) { opened.append(url); });
        EXPECT_EQ(alert.helpButton() != nullptr, c.hasHelp);
        EXPECT_EQ(alert.supportButton() != nullptr, c.hasSupport);
        // OK is present in each case, so HelpOnly gives 1 + 1 + 0 = 2 and Neither gives 1.
        EXPECT_EQ(alert.buttons().size(), 1 + int(c.hasHelp) + int(c.hasSupport));
        // OK is clicked too and must add nothing to the list.
        for (QAbstractButton *button : alert.buttons())
            button->click();
        QList<QUrl> expected;
        if (c.hasHelp)
            expected.append(c.help);
        if (c.hasSupport)
            expected.append(c.support);
        // Compared as sets because buttons() need not list help before support.
        EXPECT_EQ(QSet<QUrl>(opened.begin(), opened.end()), QSet<QUrl>(expected.begin(), expected.end()));
    }
}

} // namespace
