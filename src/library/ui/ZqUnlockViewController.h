// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class ZqBusyIndicator;
class ZqUnlockSession;

// The password form of an encrypted library, shown in the loading overlay of its window: the field, a
// Caps Lock hint, the error line of a wrong password, Cancel (Escape) and Unlock (Return). Each password
// goes to the session, which checks it off the main thread; once one is right the form turns into the
// loading status. Main thread.
class ZqUnlockViewController : public ZqViewControllerBase
{
    Q_OBJECT

public:
    explicit ZqUnlockViewController(std::shared_ptr<ZqUnlockSession> session, QObject *parent = nullptr);
    ~ZqUnlockViewController() override;

    ZqUnlockSession *session() const { return m_session.get(); }

    // What the Return key and the Unlock button do: starts an attempt unless the field is empty or one
    // runs; the field is emptied at once.
    void attemptUnlock();

    bool isCapsLockOn() const { return m_capsLockOn; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attemptFinished(bool unlocked);
    void updateControls();
    void setCapsLockOn(bool on);

    std::shared_ptr<ZqUnlockSession> m_session;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_password = nullptr;
    QWidget *m_capsLockHint = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_unlock = nullptr;
    ZqBusyIndicator *m_progress = nullptr;
    bool m_capsLockOn = false;
};
