// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"

#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QProgressBar;
class QPushButton;
class QToolButton;
class ZRUnlockPopover;

// The strip at the bottom of the sidebar: on the left the one action that fits the document (progress,
// confirm, unlock or nothing), on the right the switch between the panels and the history. It changes
// no document: it reports intents through its three functions. The sidebar sets its inputs and calls
// updateFooter(); the document and settings records belong to the library's main context, so the sidebar
// clears them when that library closes. Main thread only.
class ZRInfoFooterViewController : public ZqViewControllerBase
{
    Q_OBJECT
public:
    explicit ZRInfoFooterViewController(QObject *parent = nullptr);
    ~ZRInfoFooterViewController() override;

    std::optional<DocumentSchema> doc;
    std::optional<SettingsSchema> settings;
    bool showPayment = false;
    bool showingHistory = false;

    std::function<void(bool paid)> onConfirm;
    std::function<void()> onUnlock;
    std::function<void()> onToggleHistory;

    // Shows the inputs; without a document or settings the footer stays as it was.
    void updateFooter();
    // Forgets the document and settings (their library is closing) and shows no action.
    void clear();

    bool isAltDown() const { return m_altDown; }

    void setAltDown(bool down);

    QProgressBar *progress() const { return m_progress; }

    QPushButton *unlockButton() const { return m_unlock; }

    QToolButton *confirmButton() const { return m_confirm; }

    QToolButton *historyButton() const { return m_history; }

    QToolButton *panelsButton() const { return m_panels; }

    ZRUnlockPopover *unlockPopover() const { return m_popover; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAction();
    void confirm(bool paid);

    QProgressBar *m_progress = nullptr;
    QPushButton *m_unlock = nullptr;
    QToolButton *m_confirm = nullptr;
    QAction *m_confirmAndPaid = nullptr;
    QToolButton *m_panels = nullptr;
    QToolButton *m_history = nullptr;
    ZRUnlockPopover *m_popover = nullptr;
    bool m_altDown = false;
};
