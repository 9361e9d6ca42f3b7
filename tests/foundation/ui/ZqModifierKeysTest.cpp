// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqModifierKeys.h"

#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Answers the three queries while it handles a key press.
class Probe : public QWidget
{
public:
    // Must be set before a key is sent, since calling an empty std::function throws.
    std::function<void()> onKey;

protected:
    void keyPressEvent(QKeyEvent *) override { onKey(); }
};

struct Answers {
    bool shift = false, option = false, command = false;
};

Answers ask()
{
    // The order matches the fields of Answers: shift, option, command.
    return {zqIsShiftKeyDown(), zqIsOptionKeyDown(), zqIsCommandKeyDown()};
}

} // namespace

TEST(ZqModifierKeysTest, AnswersForTheEventBeingHandled)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool shift, option, command;
    };

    // Control answers as command and Alt as option. The first case holds two modifiers at once, so
    // shift and command are both true; the keypad flag sets none of the three.
    const Case cases[] = {{Qt::ShiftModifier | Qt::ControlModifier, true, false, true},
                          {Qt::AltModifier, false, true, false},
                          {Qt::KeypadModifier, false, false, false},
                          {Qt::NoModifier, false, false, false}};
    Probe probe;
    probe.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        Answers answers;
        // Asks from inside the key handler, while the event is still being delivered.
        probe.onKey = [&] { answers = ask(); };
        QTest::keyClick(&probe, Qt::Key_A, c.modifiers);
        EXPECT_EQ(answers.shift, c.shift);
        EXPECT_EQ(answers.option, c.option);
        EXPECT_EQ(answers.command, c.command);
    }
}

TEST(ZqModifierKeysTest, OutsideEventHandlingEveryQueryIsFalse)
{
    Probe probe;
    probe.show();
    probe.onKey = [] {};
    // A key with all three modifiers goes first, so that a state left over from it would show up
    // in the timer.
    QTest::keyClick(&probe, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Starts as true, so the checks pass only if the timer's answers replaced the values.
    Answers fromTimer{true, true, true};
    bool fired = false;
    QTimer::singleShot(0, &probe, [&] {
        fromTimer = ask();
        fired = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
    EXPECT_FALSE(fromTimer.shift);
    EXPECT_FALSE(fromTimer.option);
    EXPECT_FALSE(fromTimer.command);
}
