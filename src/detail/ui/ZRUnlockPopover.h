// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

// The popup that asks before a locked document is unlocked: a warning and one unlock button, 280 points
// wide, growing with the text. Pressing the button closes the popup, then calls the unlock function
// once; closing it any other way reports nothing. Main thread only.
class ZRUnlockPopover : public QWidget
{
    Q_OBJECT
public:
    ZRUnlockPopover(std::function<void()> onUnlock, QWidget *parent = nullptr);

    QPushButton *unlockButton() const { return m_button; }

    // Opens above the anchor, its left edge on the anchor's: the footer sits at the bottom of the window.
    void popUp(QWidget *anchor);

private:
    std::function<void()> m_onUnlock;
    QPushButton *m_button = nullptr;
};
