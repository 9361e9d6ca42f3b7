// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZRLibraryStartupOverlay.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqView.h"
#include "library/LibraryFixture.h"
#include "library/ZqICloudDownload.h"
#include "library/ZqLoadingStatus.h"
#include "library/ZqUnlockSession.h"
#include "library/ui/ZqICloudDownloadViewController.h"
#include "library/ui/ZqOverlayViewController.h"
#include "library/ui/ZqUnlockViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Checks the overlay's view from its creation to the end of loading, on a plain content widget
// with a null library, so that nothing but the test drives it.
TEST(ZRLibraryStartupOverlayTest, CoversItsWidgetFollowsItsSizeAndGoesWhenLoadingEnds)
{
    QWidget window;
    window.resize(600, 400);
    auto *content = new QWidget(&window);
    content->setGeometry(0, 0, 600, 400);
    window.show();
    auto *overlay = new ZRLibraryStartupOverlay(nullptr, content);
    ASSERT_TRUE(overlay->overlayView());
    // Compared with rect(), since the view lies in the coordinates of the widget it covers and so
    // starts at 0,0.
    EXPECT_EQ(overlay->overlayView()->geometry(), content->rect());
    EXPECT_TRUE(qobject_cast<ZqOverlayViewController *>(overlay->currentController()));
    // There is no wait before the next check: the overlay has to follow within the resize call
    // itself.
    content->resize(300, 200);
    EXPECT_EQ(overlay->overlayView()->geometry(), QRect(0, 0, 300, 200));

    // The status line follows the loading status.
    ZqLoadingStatus::shared().setMessage(QStringLiteral("step two"));
    auto *message = overlay->overlayView()->findChild<QLabel *>(QStringLiteral("loadingMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("step two"));

    QSignalSpy finished(overlay, &ZRLibraryStartupOverlay::loadingFinished);
    overlay->finishLoading();
    overlay->finishLoading(); // the library's and the window's call: the second changes nothing
    // Two calls, one signal. The overlay object is still used after this, so ending the loading
    // removes its view and not the object.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(overlay->overlayView());
}

// Shows the unlock form and then the download view in the same overlay, and checks that each
// becomes the current controller.
TEST(ZRLibraryStartupOverlayTest, FormAndDownloadViewTakeTheOverlaysPlace)
{
    QWidget content;
    content.resize(600, 400);
    content.show();
    ZRLibraryStartupOverlay overlay(nullptr, &content);
    // The session has an expired library and a null host. That is enough here, because the form is
    // shown but no password is entered.
    auto session = std::make_shared<ZqUnlockSession>(std::weak_ptr<ZRDorvaneLibrary>(),
                                                     QPointer<ZRLibraryStartupHost>(),
                                                     SyncEncryptionInfo{});
    overlay.showUnlock(session);
    auto *form = qobject_cast<ZqUnlockViewController *>(overlay.currentController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->session(), session.get());
    overlay.showICloudDownload(std::make_shared<ZqICloudDownload>());
    EXPECT_TRUE(qobject_cast<ZqICloudDownloadViewController *>(overlay.currentController()));
    // findChildren would also find a form that was merely hidden, so a count of 0 means its field
    // is no longer below the overlay's view.
    EXPECT_EQ(overlay.overlayView()->findChildren<QLineEdit *>().size(), 0); // the form went
}

// Runs a real opening under the overlay. Nothing here calls finishLoading, so the view has to go
// through the library's own startup.
TEST(ZRLibraryStartupOverlayTest, OpeningLibraryIsCoveredUntilReady)
{
    LibraryFixture fixture;
    QWidget content;
    content.resize(600, 400);
    content.show();
    auto library = std::make_shared<ZRDorvaneLibrary>(fixture.services());
    library->setFileURL(fixture.folderUrl());
    auto *overlay = new ZRLibraryStartupOverlay(library, &content);
    // Constructing the overlay makes it the library's startup host. It is therefore created before
    // read(), so that the startup finds its host in place.
    EXPECT_EQ(library->startupHost(), overlay);
    library->read(fixture.folderUrl(), QString());
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    EXPECT_FALSE(overlay->overlayView());
    library->close();
}

// Checks that endEditing commits a field by taking its focus, just as if the user had left it.
TEST(ZRLibraryStartupOverlayTest, EndEditingTakesTheFocusFromTheEditedField)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    // A widget gets the keyboard focus only in an active window, so the window must be on screen
    // and activated before setFocus can work.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    ZRLibraryStartupOverlay overlay(nullptr, &window);
    overlay.finishLoading();
    // The focus is set again once loading has ended, so the check does not depend on what the
    // overlay did with it while it covered the window.
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    // The spy starts after the earlier focus changes, which can emit editingFinished too. setText
    // does not emit it, so the one signal counted comes from endEditing.
    QSignalSpy edited(field, &QLineEdit::editingFinished);
    field->setText(QStringLiteral("new"));
    overlay.endEditing();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(edited.size(), 1);
}

} // namespace
