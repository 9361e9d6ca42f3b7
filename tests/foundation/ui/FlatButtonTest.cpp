// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/FlatButton.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Checks a flat, colour-animated button through real mouse events and through the state it
// reports. The scene puts the button on top of a plain widget in one shown window and gives it
// white for off and blue for on, so a colour tells the state. The tests press, leave, re-enter and
// release in turn, since a click counts only if the press was not cancelled on the way. The rest
// covers toggling, disabling, animations, glow, the alternate image and layout.
struct Scene {
    Scene()
    {
        window.resize(200, 100);
        // Created before the button and covering the whole window, so it lies below the button in
        // the stacking order and receives what the button lets through.
        beneath = new QWidget(&window);
        beneath->setGeometry(0, 0, 200, 100);
        button = new FlatButton(&window);
        button->setGeometry(20, 20, 100, 40);
        button->setTitle(QStringLiteral("Flat"));
        button->setButtonColor(Qt::white);
        button->setActiveButtonColor(Qt::blue);
        window.show();
    }

    // Simulates dragging off the button with the left button held. The point (-30, -30) is in the
    // button's own coordinates, and no separate leave event is sent, so the button has to notice
    // from the position alone.
    void leaveButton() const
    {
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(-30, -30),
                         button->mapToGlobal(QPointF(-30, -30)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         {});
        QApplication::sendEvent(button, &move);
    }

    // The same drag back to (10, 10), which lies inside the 100 by 40 button.
    void enterButton() const
    {
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(10, 10),
                         button->mapToGlobal(QPointF(10, 10)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         {});
        QApplication::sendEvent(button, &move);
    }

    // Owns both widgets below as their parent, so the pointers are valid for as long as the scene
    // lives and must not be deleted.
    QWidget window;
    QWidget *beneath = nullptr;
    FlatButton *button = nullptr;
};

} // namespace

TEST(FlatButtonTest, MomentaryButtonIsOnWhilePressedAndFiresOnceAfterRelease)
{
    Scene scene;
    QSignalSpy clicked(scene.button, &FlatButton::clicked);
    // Starts as true so that the last check also fails if the slot never runs.
    bool onAtClick = true;
    // Records the state at the moment of the signal. A slot must see a momentary button already
    // off, so the state has to change before clicked is sent.
    QObject::connect(scene.button, &FlatButton::clicked, scene.button, [&] {
        onAtClick = scene.button->isOn();
    });
    QTest::mousePress(scene.button, Qt::LeftButton);
    EXPECT_TRUE(scene.button->isOn());
    EXPECT_EQ(scene.button->shownColor(FlatButton::Part::background), QColor(Qt::blue));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseRelease(scene.button, Qt::LeftButton);
    EXPECT_FALSE(scene.button->isOn());
    EXPECT_EQ(scene.button->shownColor(FlatButton::Part::background), QColor(Qt::white));
    EXPECT_TRUE(scene.button->isAnimating(FlatButton::Part::background)); // 0.1 s back to the off colour
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(onAtClick);
}

TEST(FlatButtonTest, LeavingWhilePressedCancelsAndReenteringDoesNotPressAgain)
{
    Scene scene;
    QSignalSpy clicked(scene.button, &FlatButton::clicked);
    QTest::mousePress(scene.button, Qt::LeftButton);
    scene.leaveButton();
    EXPECT_FALSE(scene.button->isOn());
    // The button is still held, but leaving has ended the press. Coming back must not revive it,
    // and the release then sends no click.
    scene.enterButton();
    EXPECT_FALSE(scene.button->isOn());
    QTest::mouseRelease(scene.button, Qt::LeftButton);
    EXPECT_FALSE(scene.button->isOn());
    EXPECT_EQ(clicked.count(), 0);
}

TEST(FlatButtonTest, ToggleButtonKeepsItsStateUntilTheNextClick)
{
    Scene scene;
    // Without momentary mode a click flips the state: on after the first, off after the second,
    // with one signal for each.
    scene.button->setMomentary(false);
    QSignalSpy clicked(scene.button, &FlatButton::clicked);
    QTest::mouseClick(scene.button, Qt::LeftButton);
    EXPECT_TRUE(scene.button->isOn());
    QTest::mouseClick(scene.button, Qt::LeftButton);
    EXPECT_FALSE(scene.button->isOn());
    EXPECT_EQ(clicked.count(), 2);
}

TEST(FlatButtonTest, DisabledButtonLetsClicksThroughAndSendsNothing)
{
    Scene scene;
    QSignalSpy clicked(scene.button, &FlatButton::clicked);
    scene.button->setEnabled(false);
    // geometry() is in the coordinates of the window, which is also what childAt() expects.
    const QPoint inside = scene.button->geometry().center();
    EXPECT_EQ(scene.window.childAt(inside), scene.beneath);
    // Sent straight to the button, past the hit test above, so the button itself must ignore it as
    // well.
    QTest::mouseClick(scene.button, Qt::LeftButton);
    EXPECT_FALSE(scene.button->isOn());
    EXPECT_EQ(clicked.count(), 0);
    scene.button->setEnabled(true);
    EXPECT_EQ(scene.window.childAt(inside), scene.button);
}

TEST(FlatButtonTest, SettingTheColourAlreadyShownStartsNoAnimation)
{
    Scene scene;
    // A duration above zero, so that a real colour change would be seen as a running animation.
    scene.button->setOffAnimationDuration(0.5);
    // The border is expected to show dark grey already, so there is nothing to animate. The
    // background does change, from white to red, and must animate.
    scene.button->setBorderColor(Qt::darkGray);
    EXPECT_FALSE(scene.button->isAnimating(FlatButton::Part::border));
    scene.button->setButtonColor(Qt::red);
    EXPECT_TRUE(scene.button->isAnimating(FlatButton::Part::background));
}

TEST(FlatButtonTest, GlowFollowsTheStateOnlyWithRadiusAndOpacity)
{
    Scene scene;
    scene.button->setMomentary(false);
    scene.button->setActiveIconColor(Qt::green);
    scene.button->updateState(true);
    // The button is on and has an active colour, but radius and opacity have not been set, so no
    // glow colour has been applied yet.
    EXPECT_FALSE(scene.button->shownColor(FlatButton::Part::glow).isValid());
    scene.button->setGlowRadius(6);
    scene.button->setGlowOpacity(0.8f);
    // Setting both values while the button is on brings the glow up without another state change.
    EXPECT_EQ(scene.button->shownColor(FlatButton::Part::glow), QColor(Qt::green));
    // With an opacity of 0 the switch to off skips the glow.
    scene.button->setGlowOpacity(0);
    scene.button->updateState(false);
    EXPECT_EQ(scene.button->shownColor(FlatButton::Part::glow), QColor(Qt::green)); // the last glow stays
}

TEST(FlatButtonTest, AlternateImageSwapsTheIconsWithTheState)
{
    Scene scene;
    QImage icon(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before use.
    icon.fill(Qt::black);
    scene.button->setImage(icon);
    scene.button->setAlternateImage(icon);
    scene.button->setIconColor(Qt::gray);
    scene.button->setActiveIconColor(Qt::black);
    // Both icons exist at the same time and one of them is transparent. Off shows the main icon in
    // grey; on makes it transparent and shows the alternate one in the active colour.
    EXPECT_EQ(scene.button->shownColor(FlatButton::Part::icon), QColor(Qt::gray));
    EXPECT_EQ(scene.button->shownColor(FlatButton::Part::alternateIcon), QColor(Qt::transparent));
    scene.button->updateState(true);
    EXPECT_EQ(scene.button->shownColor(FlatButton::Part::icon), QColor(Qt::transparent));
    EXPECT_EQ(scene.button->shownColor(FlatButton::Part::alternateIcon), QColor(Qt::black));
}

TEST(FlatButtonTest, ImageOnlyKeepsTheIconOriginAndCentresTheTitle)
{
    Scene scene;
    QImage icon(16, 16, QImage::Format_ARGB32);
    scene.button->setImage(icon);
    scene.button->setImagePosition(FlatButton::ImagePosition::imageLeft);
    const QPointF left = scene.button->iconOrigin();
    EXPECT_GT(left.x(), 0);
    scene.button->setImagePosition(FlatButton::ImagePosition::imageOnly);
    // Changing to image only must leave the icon where the left position had put it.
    EXPECT_EQ(scene.button->iconOrigin(), left);
    const QSizeF title = scene.button->titleSize();
    // 100 is the button width set by the scene. A title 31 wide would start at (100 - 31) / 2 =
    // 34.5, rounded to 35.
    EXPECT_DOUBLE_EQ(scene.button->titleOrigin().x(), std::round((100 - title.width()) / 2));
}
