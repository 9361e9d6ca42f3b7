// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ui/ZRHelpMenuItems.h"

#include "settings/ZqUserDefaults.h"
#include "support/HelpSourcesScope.h"
#include "support/ZRWebLinks.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Takes the links the desktop would open, so that no browser starts.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    LinkCatcher() { QDesktopServices::setUrlHandler(u"https"_s, this, "open"); }

    ~LinkCatcher() override { QDesktopServices::unsetUrlHandler(u"https"_s); }

    QList<QUrl> opened;

public Q_SLOTS:

    void open(const QUrl &url) { opened.append(url); }
};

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
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toString(), u"https://help.example.net/help?ref=app"_s);
}

TEST(ZRHelpMenuItemsTest, PagesWithoutAddressAreHiddenUntilOneIsSet)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    QMenu menu;
    bool formShown = false;
    zrAddSupportHelpItems(&menu, defaults, [&formShown] { formShown = true; });
    EXPECT_FALSE(item(menu, u"doShowNewsletter:"_s)->isVisible());
    EXPECT_TRUE(item(menu, u"doShowAboutWindow:"_s)->isVisible());

    defaults.setValue(QString::fromLatin1(ZRWebLinks::newsletterKey), u"https://news.example"_s);
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(item(menu, u"doShowNewsletter:"_s)->isVisible());

    item(menu, u"doShowSupportForm:"_s)->trigger();
    EXPECT_TRUE(formShown);
}

#include "ZRHelpMenuItemsTest.moc"
