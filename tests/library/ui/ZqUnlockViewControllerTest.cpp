// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqUnlockViewController.h"

#include "foundation/ZqLocalizedString.h"
#include "library/EncryptedLibraryFixture.h"
#include "library/ZqUnlockSession.h"
#include "library/ui/ZRLibraryStartupOverlay.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// An encrypted library opening in a window covered by its overlay, waiting for the password form.
struct UnlockWindow {
    // The order of the members matters. The callback given to encrypted uses the window and sets
    // the overlay, so both have to be initialized before it; an overlay declared later would be
    // reset to null. On destruction the library's holder goes first and the window last.
    QWidget window;
    ZRLibraryStartupOverlay *overlay = nullptr;
    // The constructor body dereferences overlay straight away, so it relies on this callback
    // having run by then. shared_from_this needs a library already owned by a shared_ptr.
    EncryptedLibrary encrypted{[this](ZRDorvaneLibrary &library) {
        window.resize(700, 500);
        window.show();
        overlay = new ZRLibraryStartupOverlay(library.shared_from_this(), &window);
    }};
    ZqUnlockViewController *form = nullptr;

    // Waits until the overlay shows the password form, storing the result of the cast on each try.
    // A constructor cannot use ASSERT, so after a timeout form stays null and each test has to
    // check it first.
    UnlockWindow()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (form = qobject_cast<ZqUnlockViewController *>(overlay->currentController())); },
            5000));
    }

    // Gives null for an unknown object name or a wrong type, and the callers dereference the
    // result unchecked.
    template <typename T> T *child(const char *name) const
    {
        return form->view()->findChild<T *>(QString::fromLatin1(name));
    }

    // Replaces the field's text and presses Return, so the password takes the form's own path and
    // not a direct call to the session.
    void type(const QString &password) const
    {
        child<QLineEdit>("password")->setText(password);
        QTest::keyClick(child<QLineEdit>("password"), Qt::Key_Return);
    }
};

// An empty field must block both ways of submitting: the button is disabled, and Return starts no
// attempt. One character is enough to enable the button.
TEST(ZqUnlockViewControllerTest, EmptyPasswordStartsNothing)
{
    UnlockWindow shown;
    ASSERT_TRUE(shown.form);
    EXPECT_FALSE(shown.child<QPushButton>("unlock")->isEnabled());
    shown.type(QString());
    EXPECT_FALSE(shown.form->session()->isUnlocking());
    shown.child<QLineEdit>("password")->setText(QStringLiteral("x"));
    EXPECT_TRUE(shown.child<QPushButton>("unlock")->isEnabled());
}

// Checks the form during an attempt and after it failed: locked while the password is tried, then
// open again with an error and an empty field.
TEST(ZqUnlockViewControllerTest, WrongPasswordShowsTheErrorWithTheFieldEmptied)
{
    UnlockWindow shown;
    ASSERT_TRUE(shown.form);
    QSignalSpy finished(shown.form->session(), &ZqUnlockSession::attemptFinished);
    shown.type(QStringLiteral("wrong"));
    // These states are read before the event loop runs again, so the attempt must start within the
    // key press and finish later. A result delivered at once would also be missed by wait().
    EXPECT_TRUE(shown.form->session()->isUnlocking());
    EXPECT_FALSE(shown.child<QLineEdit>("password")->isEnabled());
    EXPECT_FALSE(shown.child<QPushButton>("unlock")->isEnabled());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(shown.child<QLabel>("error")->text(), zqLocalized(QStringLiteral("unlock.wrongPassword")));
    // isHidden reads the label's own flag, whatever the visibility of its parents.
    EXPECT_FALSE(shown.child<QLabel>("error")->isHidden());
    EXPECT_TRUE(shown.child<QLineEdit>("password")->text().isEmpty());
    EXPECT_TRUE(shown.child<QLineEdit>("password")->isEnabled());
    // The encryption is still pending, so the library goes on waiting for a password after the
    // failure.
    EXPECT_TRUE(shown.encrypted.library->pendingEncryption());
}

// Submits the password that opens the fixture's library and follows it to ready, where the overlay
// must have removed its view.
TEST(ZqUnlockViewControllerTest, RightPasswordTurnsTheFormIntoTheLoadingStatus)
{
    UnlockWindow shown;
    ASSERT_TRUE(shown.form);
    shown.type(QStringLiteral("secret"));
    // The overlay goes once the library is ready; until then the form shows the status.
    ASSERT_TRUE(LibraryFixture::waitForState(*shown.encrypted.library, LibraryState::ready));
    EXPECT_FALSE(shown.overlay->overlayView());
}

// The key goes to the password field, where the focus would be, and still has to reach the form's
// cancel. The state is read without a wait, so the closing happens within the key press.
TEST(ZqUnlockViewControllerTest, EscapeCancelsAndClosesTheLibrary)
{
    UnlockWindow shown;
    ASSERT_TRUE(shown.form);
    QTest::keyClick(shown.child<QLineEdit>("password"), Qt::Key_Escape);
    EXPECT_EQ(shown.encrypted.library->libraryState(), LibraryState::closed);
}

// Caps Lock is deduced from the case of a letter together with Shift: the two disagree when it is
// on.
TEST(ZqUnlockViewControllerTest, CapsLockHintFollowsTheLettersTyped)
{
    UnlockWindow shown;
    ASSERT_TRUE(shown.form);
    QLineEdit *field = shown.child<QLineEdit>("password");

    struct Key {
        const char *text;
        Qt::KeyboardModifiers modifiers;
        bool capsLock;
    };

    // The rows build on each other. "A" without Shift turns the hint on, "1" leaves it on, and "a"
    // without Shift turns it off. "a" with Shift turns it on again and "A" with Shift off.
    for (const Key &key : {Key{"A", Qt::NoModifier, true},
                           Key{"1", Qt::NoModifier, true}, // a digit tells nothing
                           Key{"a", Qt::NoModifier, false},
                           Key{"a", Qt::ShiftModifier, true},
                           Key{"A", Qt::ShiftModifier, false}}) {
        SCOPED_TRACE(key.text);
        // The key code is Key_A in every row, even for "1", so the form has to judge by the
        // event's text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, key.modifiers, QString::fromLatin1(key.text));
        // sendEvent delivers before it returns, so an event on the stack is enough and the hint
        // can be checked right after.
        QApplication::sendEvent(field, &press);
        EXPECT_EQ(shown.form->isCapsLockOn(), key.capsLock);
        EXPECT_EQ(shown.child<QWidget>("capsLockHint")->isHidden(), !key.capsLock);
    }
    EXPECT_EQ(field->text(), QStringLiteral("A1aaA")); // the field still got every key
}

} // namespace
