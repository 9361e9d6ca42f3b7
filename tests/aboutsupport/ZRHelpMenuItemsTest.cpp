// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ui/ZRHelpMenuItems.h"

#include "foundation/ZqAlerts.h"
#include "foundation/ZqUserDefaults.h"
#include "support/HelpSourcesScope.h"
#include "support/ZRWebLinks.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Takes the links the desktop would open, so that no browser starts.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Claims https for the whole process. Qt finds the receiving method by its name, so open has
    // to stay a slot of that name with a single QUrl argument.
    LinkCatcher() { QDesktopServices::setUrlHandler(u"https"_s, this, "open"); }

    // The registration outlives a test unless it is taken back, and Qt would then call into a
    // destroyed object.
    ~LinkCatcher() override { QDesktopServices::unsetUrlHandler(u"https"_s); }

    QList<QUrl> opened;

public Q_SLOTS:

    void open(const QUrl &url) { opened.append(url); }
};

// Finds an item by its object name, which is the action's name with its trailing colon. Null when
// the menu has no such item.
QAction *item(QMenu &menu, const QString &action)
{
    return menu.findChild<QAction *>(action);
}

} // namespace

TEST(ZRHelpMenuItemsTest, HelpItemOpensTheConfiguredHelpSite)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    HelpSourcesScope help(HelpSourcesScope::site());
    LinkCatcher catcher;
    QMenu menu;
    zrAddSupportHelpItems(&menu, defaults, {});
    ASSERT_NE(item(menu, u"doShowHelp:"_s), nullptr);
    item(menu, u"doShowHelp:"_s)->trigger();
    // Exactly one opening is expected, so a trigger that opened the page twice would fail here.
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toString(), u"https://help.example.net/help?ref=app"_s);
}

// Without a browser (here: the offscreen platform, which opens nothing) the installed help is named by its
// path instead of nothing happening.
TEST(ZRHelpMenuItemsTest, HelpThatNoBrowserOpensIsNamedByItsPath)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"help"_s));
    QFile index(folder.filePath(u"help/index.html"_s));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("<html></html>");
    // Closing writes the buffered bytes out, so the page is complete on disk before the help item
    // looks for it.
    index.close();
    HelpSourcesScope help(ZqHelpSources{{}, {}, folder.filePath(u"help"_s)});
    std::vector<ZqAlert> alerts;
    // Answers in code with the first button and keeps a copy of each alert. The handler refers to
    // the local list, so it is taken out again before the test returns.
    zqSetAlertHandler([&alerts](const ZqAlert &alert) {
        alerts.push_back(alert);
        return zqAlertFirstButtonResponse;
    });
    QMenu menu;
    zrAddSupportHelpItems(&menu, defaults, {});
    item(menu, u"doShowHelp:"_s)->trigger();
    zqSetAlertHandler({});
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].message, u"No web browser could open the page."_s);
    // The information is optional and is tested before it is read. The file was opened by its full
    // path, so fileName gives that whole path and not just index.html.
    EXPECT_TRUE(alerts[0].information && alerts[0].information->contains(index.fileName()))
        << alerts[0].information.value_or(QString()).toStdString();
}

TEST(ZRHelpMenuItemsTest, PagesWithoutAddressAreHiddenUntilOneIsSet)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    QMenu menu;
    bool formShown = false;
    // The third argument is what the support form item calls; here it just sets a flag, so no form
    // has to be built.
    zrAddSupportHelpItems(&menu, defaults, [&formShown] { formShown = true; });
    EXPECT_FALSE(item(menu, u"doShowNewsletter:"_s)->isVisible());
    EXPECT_TRUE(item(menu, u"doShowAboutWindow:"_s)->isVisible());

    defaults.setValue(QString::fromLatin1(ZRWebLinks::newsletterKey), u"https://news.example"_s);
    // Sends the signal a menu gives before it opens, without popping it up. The item is looked at
    // only after this, so it need not react to the changed setting by itself.
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(item(menu, u"doShowNewsletter:"_s)->isVisible());

    item(menu, u"doShowSupportForm:"_s)->trigger();
    EXPECT_TRUE(formShown);
}

#include "ZRHelpMenuItemsTest.moc"
