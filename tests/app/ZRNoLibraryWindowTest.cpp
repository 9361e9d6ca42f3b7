// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRNoLibraryWindow.h"

#include "app/FakeLibraryFactory.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRLibraryController.h"
#include "foundation/ZqUserDefaults.h"
#include "support/ZqLogRecorder.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Exercises the no-library window and its delegate on a fake library factory: an opening is
// recorded as a request and goes no further until a test calls succeed(). Recent libraries are
// read from the fixture's settings, so a test that needs some writes them before it calls
// makeDelegate(). The delegate keeps a pointer to those settings and its chooser captures the
// fixture, so it must not outlive the test body. Windows are declared after the delegate they
// point to and so are destroyed before it.
class ZRNoLibraryWindowTest : public testing::Test
{
protected:
    std::unique_ptr<ZRAppDelegate> makeDelegate()
    {
        ZRAppDelegate::Services services;
        services.libraryFactory = m_factory;
        services.defaults = &m_defaults;
        // Answers at once with a fixed folder instead of running a dialog, so the count and the
        // resulting request can be checked right after the click or trigger.
        services.chooseLibrary = [this] {
            ++m_chooserCalls;
            return std::optional<QUrl>(QUrl::fromLocalFile(u"/libraries/chosen"_s));
        };
        return std::make_unique<ZRAppDelegate>(std::move(services));
    }

    QTemporaryDir m_folder;
    // Must stay below m_folder: its path is taken from that folder, and the reverse order of
    // destruction ends the settings before the folder is removed.
    ZqUserDefaults m_defaults{m_folder.filePath(u"settings.ini"_s)};
    std::shared_ptr<FakeLibraryFactory> m_factory = std::make_shared<FakeLibraryFactory>();
    int m_chooserCalls = 0;
};

TEST_F(ZRNoLibraryWindowTest, ReturnOnARecentLibraryOpensIt)
{
    m_defaults.setValue(QString::fromLatin1(ZRLibraryController::recentLibrariesKey),
                        QStringList{QUrl::fromLocalFile(u"/libraries/Household"_s).toString(),
                                    QUrl::fromLocalFile(u"/libraries/Studio"_s).toString()});
    auto delegate = makeDelegate();
    ZRNoLibraryWindow window(delegate.get());
    delegate->setNoLibraryWindow(&window);
    window.show();
    ASSERT_EQ(window.recentList()->count(), 2);
    EXPECT_TRUE(window.recentList()->item(0)->text().startsWith(u"Household"_s));

    window.recentList()->setFocus();
    // The second row, not the first: a Return that opened the top entry whatever the selection
    // would fail on the URL below.
    window.recentList()->setCurrentRow(1);
    QTest::keyClick(window.recentList(), Qt::Key_Return);
    // Asserted, since front() on an empty container is undefined. The request is left unanswered,
    // which holds the opening halfway for the visibility check.
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, QUrl::fromLocalFile(u"/libraries/Studio"_s));
    EXPECT_FALSE(window.isVisible()); // hidden while the library opens
}

TEST_F(ZRNoLibraryWindowTest, WithoutRecentLibrariesTheOpenButtonLeads)
{
    auto delegate = makeDelegate();
    ZRNoLibraryWindow window(delegate.get());
    window.show();
    // Checked after show(), because a child of a hidden window reports itself invisible whatever
    // its own state.
    EXPECT_FALSE(window.recentList()->isVisible());
    EXPECT_TRUE(window.newButton()->isEnabled());
    EXPECT_TRUE(window.openButton()->isDefault());

    window.openButton()->click();
    EXPECT_EQ(m_chooserCalls, 1);
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, QUrl::fromLocalFile(u"/libraries/chosen"_s));

    // The list appears once a library has opened.
    m_factory->succeed();
    EXPECT_EQ(window.recentList()->count(), 1);
}

TEST_F(ZRNoLibraryWindowTest, MenuBarOffersTheLibraryCommands)
{
    auto delegate = makeDelegate();
    ZRNoLibraryWindow window(delegate.get());
    const QList<QAction *> items = window.menuBar()->actions();
    QAction *open = ZRAppDelegate::findMenuItem(items, u"doOpenDocument:"_s);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(QKeySequence::Open));
    QAction *create = ZRAppDelegate::findMenuItem(items, u"doNewDocument:"_s);
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isEnabled());
    ASSERT_NE(ZRAppDelegate::findMenuItem(items, u"terminate:"_s), nullptr);

    // The chosen folder holds no library: its alert must not wait for a click.
    delegate->libraryController()->setErrorPresenter([](const QString &, const QString &) {});
    open->trigger();
    EXPECT_EQ(m_chooserCalls, 1);
}

TEST_F(ZRNoLibraryWindowTest, ItOffersNoCloseWindowAndClosingItWithoutALibraryQuits)
{
    struct CloseCase {
        const char *name;
        bool libraryOpen;
        bool quits;
    };

    // The flags give the expected count of quit messages: {false, true} expects 1 and {true,
    // false} expects 0. Each round has its own delegate and window, while the factory and the
    // settings are shared.
    for (const CloseCase &c :
         {CloseCase{"no library", false, true}, CloseCase{"a library open", true, false}}) {
        SCOPED_TRACE(c.name);
        auto delegate = makeDelegate();
        ZRNoLibraryWindow window(delegate.get());
        delegate->setNoLibraryWindow(&window);
        QAction *close = ZRAppDelegate::findMenuItem(window.menuBar()->actions(), u"performClose:"_s);
        ASSERT_NE(close, nullptr);
        EXPECT_FALSE(close->isEnabled()); // nothing would be left on screen
        if (c.libraryOpen) {
            delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/open"_s));
            m_factory->succeed();
        }
        window.show();
        // Started after the opening and show(), so that what is counted comes from the close.
        // Processing events then lets work posted by the close run before the count, which the
        // expected 0 needs as much as the 1.
        ZqLogRecorder log;
        window.close();
        QCoreApplication::processEvents();
        EXPECT_EQ(log.messages(ZqLogLevel_info, u"handleApplicationShouldTerminate: Starting"_s).size(),
                  c.quits ? 1 : 0);
    }
}

} // namespace
