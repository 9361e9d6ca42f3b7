// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoFooterViewController.h"

#include "detail/ui/ZRInfoFooterState.h"
#include "detail/ui/ZRUnlockPopover.h"
#include "foundation/ZqLocalizedString.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using ZRInfoFooterState::Action;

// Builds the footer strip and keeps its widgets in step with the inputs the sidebar sets. Input
// changes arrive through updateFooter() or clear(), Alt changes through an application-wide event
// filter, and each path ends in showAction(), which derives the visible state from the
// ZRInfoFooterState rules. Clicks travel the other way, out through the three callbacks, which may
// be unset.
ZRInfoFooterViewController::ZRInfoFooterViewController(QObject *parent)
    : ZqViewControllerBase(parent)
{
}

ZRInfoFooterViewController::~ZRInfoFooterViewController()
{
    // loadView() installs this filter on the application. Qt ignores the removal if the view was
    // never loaded.
    qApp->removeEventFilter(this);
}

QWidget *ZRInfoFooterViewController::loadView()
{
    auto *footer = new QWidget;
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *divider = new QFrame(footer);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    column->addLayout(row);
    footer->setFixedHeight(41);

    m_progress = new QProgressBar(footer);
    // A range of 0 to 0 makes Qt draw a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(8);
    row->addWidget(m_progress, 1);

    m_unlock = new QPushButton(zqLocalized(QStringLiteral("gobd.unlockButton")), footer);
    m_unlock->setIcon(QIcon::fromTheme(QStringLiteral("object-locked")));
    row->addWidget(m_unlock, 1);
    // The callback is looked up when the popover calls back, so onUnlock may be assigned or
    // replaced after the view was built.
    m_popover = new ZRUnlockPopover(
        [this] {
            if (onUnlock)
                onUnlock();
        },
        footer);
    connect(m_unlock, &QPushButton::clicked, this, [this] { m_popover->popUp(m_unlock); });

    // Window managers often take Alt with a click for moving windows, so the paid variant is also a
    // command of the button's menu.
    m_confirm = new QToolButton(footer);
    m_confirm->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_confirm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_confirm->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(m_confirm);
    m_confirmAndPaid = menu->addAction(zqLocalized(QStringLiteral("Confirm and Paid")));
    m_confirm->setMenu(menu);
    connect(m_confirm, &QToolButton::clicked, this, [this] {
        // The paid flag is worked out at the moment of the click from the current inputs; without
        // a document it is false.
        confirm(ZRInfoFooterState::confirmsPaid(showPayment, doc && doc->zqReadIsReceipt(), m_altDown));
    });
    // This command stands for paid by itself, so Alt plays no part here.
    connect(m_confirmAndPaid, &QAction::triggered, this, [this] { confirm(true); });
    row->addWidget(m_confirm, 1);
    row->addStretch(0);

    m_panels = new QToolButton(footer);
    m_history = new QToolButton(footer);
    m_panels->setIcon(QIcon::fromTheme(QStringLiteral("dialog-information")));
    m_history->setIcon(QIcon::fromTheme(QStringLiteral("document-open-recent")));
    m_panels->setText(zqLocalized(QStringLiteral("info.switchDetails")));
    m_history->setText(zqLocalized(QStringLiteral("info.switchHistory")));
    auto *group = new QButtonGroup(footer);
    for (QToolButton *segment : {m_panels, m_history}) {
        segment->setCheckable(true);
        segment->setAutoRaise(true);
        // Themes without the symbols show the words.
        segment->setToolButtonStyle(segment->icon().isNull() ? Qt::ToolButtonTextOnly
                                                             : Qt::ToolButtonIconOnly);
        group->addButton(segment);
        row->addWidget(segment);
    }
    group->setExclusive(true);
    m_panels->setChecked(true);
    // Only a change of segment is an intent; the sidebar flips its state and updates the footer.
    connect(m_panels, &QToolButton::clicked, this, [this] {
        // showingHistory still holds the state from before the click, so clicking the segment
        // already shown reports nothing.
        if (showingHistory && onToggleHistory)
            onToggleHistory();
        // Sets the check marks again from showingHistory, so they follow the sidebar's state and
        // not the click: if the callback left the state alone, the old segment is checked again.
        updateFooter();
    });
    connect(m_history, &QToolButton::clicked, this, [this] {
        if (!showingHistory && onToggleHistory)
            onToggleHistory();
        updateFooter();
    });

    qApp->installEventFilter(this);
    // Inputs may have been set before the view existed, so the fresh widgets are brought in line
    // with them at once.
    showAction();
    return footer;
}

void ZRInfoFooterViewController::updateFooter()
{
    if (!doc || !settings)
        return;
    // showAction() uses the widgets that loadView() creates, so the view is requested before it.
    view();
    showAction();
}

void ZRInfoFooterViewController::clear()
{
    doc.reset();
    settings.reset();
    // Clearing does not build a view that was not there yet; loadView() will show the empty state
    // itself.
    if (isViewLoaded())
        showAction();
}

void ZRInfoFooterViewController::setAltDown(bool down)
{
    // A held key can repeat its press event; an unchanged state returns before any widget is
    // touched.
    if (m_altDown == down)
        return;
    m_altDown = down;
    if (isViewLoaded())
        showAction();
}

void ZRInfoFooterViewController::showAction()
{
    // Missing settings count as mode 0, and a missing document as no action, so this also works
    // right after clear().
    const int mode = settings ? settings->sRevisionSafetyMode() : 0;
    const Action action =
        doc ? ZRInfoFooterState::actionFor(doc->busy(), doc->confirmed(), mode) : Action::none;
    // The three widgets are each compared with the same action, so at most one is visible, and
    // with none all three are hidden.
    m_progress->setVisible(action == Action::progress);
    m_unlock->setVisible(action == Action::unlock);
    m_confirm->setVisible(action == Action::confirm);
    if (action == Action::confirm) {
        const bool receipt = doc->zqReadIsReceipt();
        m_confirm->setText(
            zqLocalized(ZRInfoFooterState::confirmTitleKey(mode, showPayment, receipt, m_altDown)));
        m_confirm->setIcon(mode != 0 ? QIcon::fromTheme(QStringLiteral("object-unlocked")) : QIcon());
        // The same condition as confirmsPaid() without Alt, since choosing the menu command
        // already states the intent.
        m_confirmAndPaid->setEnabled(showPayment && receipt);
    }
    m_panels->setChecked(!showingHistory);
    m_history->setChecked(showingHistory);
    m_history->setToolTip(
        zqLocalized(showingHistory ? QStringLiteral("info.showInfo") : QStringLiteral("info.showHistory")));
    // Both segments carry the same hint, which names the view that a switch would lead to.
    m_panels->setToolTip(m_history->toolTip());
}

void ZRInfoFooterViewController::confirm(bool paid)
{
    if (onConfirm)
        onConfirm(paid);
}

bool ZRInfoFooterViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Application-wide: only the Alt key's state is read; every event goes on.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A press sets the state and a release clears it, so the button's title follows the key
        // while it is held.
        if (key->key() == Qt::Key_Alt)
            setAltDown(event->type() == QEvent::KeyPress);
    }
    return ZqViewControllerBase::eventFilter(watched, event);
}
