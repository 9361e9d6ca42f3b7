// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRUnlockPopover.h"

#include "foundation/ZqLocalizedString.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a popup window with a wrapped warning above a centred button, and runs the given function
// when the button is clicked. Qt::Popup makes it close by itself on a click outside, which does
// not reach the function. The function may be empty.
ZRUnlockPopover::ZRUnlockPopover(std::function<void()> onUnlock, QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_onUnlock(std::move(onUnlock))
{
    setFixedWidth(280);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    auto *warning = new QLabel(zqLocalized(QStringLiteral("gobd.unlockWarningMessage")), this);
    warning->setWordWrap(true);
    // A palette role instead of a fixed colour, so the text follows the light or dark theme.
    warning->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(warning);
    auto *row = new QHBoxLayout;
    m_button = new QPushButton(zqLocalized(QStringLiteral("gobd.unlockButton")), this);
    m_button->setIcon(QIcon::fromTheme(QStringLiteral("changes-allow")));
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: #d63c3c; color: white; "
                                           "border-radius: 5px; padding: 4px 12px; }"));
    row->addStretch();
    row->addWidget(m_button);
    row->addStretch();
    column->addLayout(row);
    connect(m_button, &QPushButton::clicked, this, [this] {
        close();
        if (m_onUnlock)
            m_onUnlock();
    });
}

void ZRUnlockPopover::popUp(QWidget *anchor)
{
    // The height must be settled before it is used: a popup 120 high is moved to 120 above the
    // anchor's top edge, so its bottom meets the anchor.
    adjustSize();
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, -height())));
    show();
}
