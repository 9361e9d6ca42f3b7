// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFButton.h"

#include "detail/ZRFoundElement.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace
{

constexpr double cornerRadius = 3;

} // namespace

ZRPDFButton::ZRPDFButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Clicking a button must not take the keyboard focus away from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &ZRPDFButton::handleClick);
}

ZRPDFButton::~ZRPDFButton() = default;

void ZRPDFButton::forgetPointer()
{
    // m_entered pairs the reports: each exit told to the delegate answers one earlier enter, so a
    // second call, or a leave event that comes after this one, reports nothing.
    if (!m_entered)
        return;
    m_entered = false;
    if (m_delegate)
        m_delegate->didMouseExit(m_element);
}

void ZRPDFButton::setDelegate(ZRPDFDetailViewController *delegate)
{
    // Held through a QPointer, which turns null when the controller is destroyed; that is why each
    // use below tests it first.
    m_delegate = delegate;
}

ZRPDFDetailViewController *ZRPDFButton::delegate() const
{
    return m_delegate;
}

void ZRPDFButton::setRepresentedObject(std::shared_ptr<const ZRFoundElement> element)
{
    m_element = std::move(element);
}

const std::shared_ptr<const ZRFoundElement> &ZRPDFButton::representedObject() const
{
    return m_element;
}

void ZRPDFButton::setPageBox(int page, const QRectF &box)
{
    // Only remembers the place; the widget itself is not moved here.
    m_page = page;
    m_pageBox = box;
}

void ZRPDFButton::setColors(const std::optional<QColor> &borderColor, const QColor &backgroundColor)
{
    m_borderColor = borderColor;
    m_backgroundColor = backgroundColor;
    update();
}

std::unique_ptr<QMenu> ZRPDFButton::menuForEvent(QPoint position)
{
    ZRPDFView *view = m_delegate ? m_delegate->pdfView() : nullptr;
    if (!view)
        return nullptr;
    // The view expects viewport coordinates, and mapTo() needs the viewport to be an ancestor of
    // this button. For a button at (40, 100) in the viewport, the local point (5, 3) becomes (45,
    // 103).
    return view->menuForPosition(mapTo(view->viewport(), position));
}

void ZRPDFButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen of width 1 is centred on its path, so half a pixel on each side keeps the frame inside
    // the widget: a width of 20 gives a path from 0.5 to 19.5, whose stroke covers 0 to 20.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_borderColor ? QPen(*m_borderColor, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_backgroundColor);
    painter.drawRoundedRect(area, cornerRadius, cornerRadius);
}

void ZRPDFButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // An enter that cannot be reported is not remembered either, so the leave that follows it
    // stays silent.
    if (!m_element || !m_delegate || m_entered)
        return;
    m_entered = true;
    m_delegate->didMouseEnter(m_element);
}

void ZRPDFButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_entered)
        return;
    m_entered = false;
    if (m_delegate)
        m_delegate->didMouseExit(m_element);
}

void ZRPDFButton::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu = menuForEvent(event->pos());
    if (!menu)
        return;
    event->accept();
    // exec() returns only once the menu is closed; the local unique_ptr keeps the menu alive until
    // then.
    menu->exec(event->globalPos());
}

void ZRPDFButton::handleClick()
{
    if (m_element && m_delegate)
        m_delegate->didClick(m_element);
}
