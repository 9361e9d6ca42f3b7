// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRDateCalendarPopup.h"

#include "foundation/ZqLocalizedString.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Puts a calendar and a row of shortcut buttons into a popup window and passes the chosen day on
// as dayPicked. Picking does not close the popup: whoever handles the signal does that. Shortcuts
// are added before showBeside, which sizes the window to its content and then places it.
ZRDateCalendarPopup::ZRDateCalendarPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_calendar(new QCalendarWidget(this))
    , m_shortcuts(new QHBoxLayout)
{
    setFrameShape(QFrame::StyledPanel);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_calendar);
    column->addLayout(m_shortcuts);
    connect(m_calendar, &QCalendarWidget::clicked, this, &ZRDateCalendarPopup::dayPicked);
    // A double-click activates a day as well as clicking it, so dayPicked can come more than once
    // for one choice.
    connect(m_calendar, &QCalendarWidget::activated, this, &ZRDateCalendarPopup::dayPicked);
}

QPushButton *ZRDateCalendarPopup::addShortcut(const char *textKey, const char *objectName)
{
    auto *button = new QPushButton(zqLocalized(QString::fromLatin1(textKey)), this);
    button->setObjectName(QString::fromLatin1(objectName));
    m_shortcuts->addWidget(button);
    return button;
}

void ZRDateCalendarPopup::showBeside(QWidget *anchor, QDate day)
{
    // Selecting by code emits neither clicked nor activated, so opening the popup picks no day.
    m_calendar->setSelectedDate(day);
    // The size must be settled before width() and height() are used for the position.
    adjustSize();
    QPoint origin = anchor->mapToGlobal(QPoint(anchor->width(), 0));
    // Beside the field when the screen has room, else to its left: the sidebar sits at the right edge.
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // With the screen ending at 1919, an anchor from 1600 to 1800 and a popup 300 wide, 2100
        // is too far, so the popup starts at 1300.
        if (origin.x() + width() > room.right())
            origin.setX(anchor->mapToGlobal(QPoint(0, 0)).x() - width());
        // The inner maximum keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow; a popup taller than the screen starts at its top.
        origin.setY(std::clamp(origin.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(origin);
    show();
}
