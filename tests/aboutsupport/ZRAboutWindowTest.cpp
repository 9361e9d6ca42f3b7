// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ui/ZRAboutWindow.h"

#include "foundation/ZqUserDefaults.h"
#include "support/ZRAboutVersion.h"
#include "support/ZRWebLinks.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Drives the about window through its widgets and checks the version text also on its own. info
// builds the bundle values that a window or ZRAboutVersion reads and leaves a key out when its
// argument is an invalid QVariant, so {} means a missing entry. Tests that pass settings keep them
// in a temporary folder, declared before the window so that both outlive it. The shared window
// takes no arguments, and its test closes it at the end.
QVariantMap info(const QVariant &shortVersion, const QVariant &build)
{
    QVariantMap values;
    if (shortVersion.isValid())
        values.insert(u"CFBundleShortVersionString"_s, shortVersion);
    if (build.isValid())
        values.insert(u"CFBundleVersion"_s, build);
    return values;
}

} // namespace

TEST(ZRAboutWindowTest, VersionButtonShowsAndCopiesVersionAndBuild)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    ZRAboutWindow window(info(u"3.1"_s, u"412"_s), defaults);
    EXPECT_EQ(window.versionButton()->text(), u"Version 3.1 (412)"_s);
    // A known other text goes on the clipboard first, so the match below has to come from the
    // click and not from an earlier copy.
    QGuiApplication::clipboard()->setText(u"something else"_s);
    window.versionButton()->click();
    // The copied form differs from the shown one: 3.1 and 412 read "3.1 (412)" on the button but
    // are copied as "3.1+412".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Version 3.1+412"_s);
}

TEST(ZRAboutWindowTest, MissingOrNonTextVersionsReadUnknown)
{
    EXPECT_EQ(ZRAboutVersion::fromInfo(info(u"3.1"_s, {})).copyText(), u"Version 3.1+Unknown"_s);
    // The number 412 is a valid QVariant, so info does insert it; it reads as Unknown because it
    // is not text.
    EXPECT_EQ(ZRAboutVersion::fromInfo(info(412, u"412"_s)).copyText(), u"Version Unknown+412"_s);
}

TEST(ZRAboutWindowTest, CannotBeResizedAndHidesLinksWithoutMakerSite)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    ZRAboutWindow window(info(u"3.1"_s, u"412"_s), defaults);
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.size(), QSize(400, 400));
    EXPECT_EQ(window.windowTitle(), u"About"_s);
    // The window is not shown here, so isVisible would be false for every child; isVisibleTo tells
    // whether the link would appear once the window does.
    EXPECT_FALSE(window.findChild<QPushButton *>(u"privacyLink"_s)->isVisibleTo(&window));

    defaults.setValue(QString::fromLatin1(ZRWebLinks::makerSiteKey), u"https://maker.example"_s);
    // A second window is built after the address is stored, so the test expects nothing of a
    // window that was already there.
    ZRAboutWindow withSite(info(u"3.1"_s, u"412"_s), defaults);
    EXPECT_TRUE(withSite.findChild<QPushButton *>(u"privacyLink"_s)->isVisibleTo(&withSite));
    EXPECT_TRUE(withSite.findChild<QPushButton *>(u"termsLink"_s)->isVisibleTo(&withSite));
}

TEST(ZRAboutWindowTest, SharedWindowIsMadeOnceAndShownAgain)
{
    ZRAboutWindow *first = ZRAboutWindow::showShared();
    first->hide();
    ZRAboutWindow *second = ZRAboutWindow::showShared();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->isVisible());
    int aboutWindows = 0;
    // Equal pointers would not reveal a further about window left behind, so the top-level widgets
    // of that name are counted as well.
    for (QWidget *widget : QApplication::topLevelWidgets())
        aboutWindows += widget->objectName() == u"aboutWindow"_s ? 1 : 0;
    EXPECT_EQ(aboutWindows, 1);
    second->close();
}

// Without an icon theme that knows the application (run from its build folder) the window still shows
// its icon, and it closes by its button, Escape and Ctrl+W.
TEST(ZRAboutWindowTest, ShowsItsIconAndClosesByButtonEscapeAndCtrlW)
{
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    const QIcon before = QApplication::windowIcon();
    // The application's icon is blank just while the window is constructed and then put back, so
    // that other tests find it unchanged.
    QApplication::setWindowIcon(QIcon());
    ZRAboutWindow window(info(u"3.1"_s, u"412"_s), defaults);
    QApplication::setWindowIcon(before);
    const QLabel *icon = window.findChild<QLabel *>(u"aboutIcon"_s);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());

    // Shows the window anew for each way of closing, as the one before has hidden it. The window
    // lives on the stack and is used three times, so closing must hide it and not delete it.
    const auto closes = [&window](const std::function<void()> &act) {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        act();
        return !window.isVisible();
    };
    auto *close = window.findChild<QPushButton *>(u"closeButton"_s);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(closes([close] { close->click(); }));
    EXPECT_TRUE(closes([&window] { QTest::keyClick(&window, Qt::Key_Escape); }));
    EXPECT_TRUE(closes([&window] { QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier); }));
}
