// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRTokenChip.h"

#include "export/ui/ZRTokenPasteboard.h"

#include <QActionGroup>
#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

// Shows one token as a checkable button and turns mouse input into an option choice, a click or a
// drag. The token holds the state; refresh() copies its text and tooltip to the button after each
// change made here. A press records where it began, a move beyond the drag distance starts the
// drag, and the release reports a click only if no drag took place.
ZRTokenChip::ZRTokenChip(ZRTokenPointer token, bool palette, QWidget *parent)
    : QToolButton(parent)
    , m_token(std::move(token))
    , m_palette(palette)
{
    setObjectName(u"tokenChip"_s);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setStyleSheet(u"ZRTokenChip { border: 1px solid palette(mid); border-radius: 9px;"
                  " background: palette(alternate-base); padding: 1px 8px; }"
                  " ZRTokenChip:checked { background: palette(highlight); color: palette(highlighted-text); }"
                  " ZRTokenChip::menu-button { border: none; width: 14px; }"_s);
    const QList<ZRTokenOption> options = m_token->options();
    if (!m_palette && options.size() >= 2) {
        auto *menu = new QMenu(this);
        auto *group = new QActionGroup(menu);
        for (const ZRTokenOption &option : options) {
            QAction *item = menu->addAction(option.title);
            // The id goes with the entry because the token's option is compared and set by id,
            // while the title is only for display.
            item->setData(option.id);
            item->setCheckable(true);
            group->addAction(item);
        }
        // The check follows the token, which another field or a paste may have changed.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction *item : menu->actions())
                item->setChecked(m_token->option() && item->data().toString() == *m_token->option());
        });
        connect(menu, &QMenu::triggered, this, [this](QAction *item) {
            // The token changes before the signal goes out, since the field answers optionChosen()
            // by serialising its tokens.
            m_token->setOption(item->data().toString());
            refresh();
            Q_EMIT optionChosen();
        });
        setMenu(menu);
        setPopupMode(QToolButton::MenuButtonPopup);
    }
    refresh();
}

void ZRTokenChip::refresh()
{
    setText(m_palette ? m_token->title() : m_token->displayString());
    setToolTip(m_token->sampleString());
}

void ZRTokenChip::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position().toPoint();
    m_dragged = false;
    QToolButton::mousePressEvent(event);
}

void ZRTokenChip::mouseMoveEvent(QMouseEvent *event)
{
    // Small movements stay part of a click. The distance is horizontal plus vertical, so 3 right
    // and 4 down count as 7.
    if (!(event->buttons() & Qt::LeftButton) || m_dragged
        || (event->position().toPoint() - m_pressedAt).manhattanLength()
               < QApplication::startDragDistance()) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    // Set before exec(), which returns only when the drag is over; a release that follows must not
    // count as a click.
    m_dragged = true;
    setDown(false);
    auto *drag = new QDrag(this);
    // A copy travels, so that an option chosen later in the receiving field does not change this
    // chip.
    drag->setMimeData(zrTokenMimeData({QVariant::fromValue(m_token->copy())}));
    drag->setPixmap(grab());
    drag->exec(Qt::CopyAction);
}

void ZRTokenChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragged) {
        m_dragged = false;
        setDown(false);
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    // The base class toggles the checked state here. The signal has to follow it, because the
    // field then sets the checks of all its chips from its own selection and so overrides the
    // toggle.
    QToolButton::mouseReleaseEvent(event);
    if (inside && event->button() == Qt::LeftButton)
        Q_EMIT clickedWithModifiers(event->modifiers());
}
