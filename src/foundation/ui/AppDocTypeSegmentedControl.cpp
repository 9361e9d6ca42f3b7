// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/AppDocTypeSegmentedControl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

// Draws a row of icon cells and turns mouse input into a hovered cell, a pressed cell and a click
// signal. Press, move and tooltip handling look cells up with cellAt(), which tests the same
// cellRect() rectangles that paintEvent() fills, so what is seen and what is hit agree. The
// handlers store the new state and ask for a repaint, in which cellFill() derives the tint. A
// click leaves the selection alone; that comes in through setCells().
ZqSegmentBar::ZqSegmentBar(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held and there would be no
    // hover.
    setMouseTracking(true);
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZqSegmentBar::setCells(const QList<Cell> &cells)
{
    m_cells = cells;
    // Hover and press are positions, so they survive a change of cells unless the list became too
    // short for them; cellFill() and the tooltip index with them unchecked.
    if (m_hovered && *m_hovered >= m_cells.size())
        m_hovered.reset();
    if (m_pressed && *m_pressed >= m_cells.size())
        m_pressed.reset();
    update();
}

QRect ZqSegmentBar::cellRect(int index) const
{
    const int count = int(m_cells.size());
    if (count == 0 || index < 0 || index >= count)
        return {};
    // Cells share the width evenly; each divider takes one pixel of its own.
    const int dividers = count - 1;
    // With 200 pixels and 3 cells, 2 go to the dividers and each cell gets 66: the cells start at
    // 0, 67 and 134, the dividers lie at 66 and 133. A remainder is spread by truncating each
    // edge.
    const double cellWidth = double(width() - dividers) / count;
    const int left = int(index * (cellWidth + 1));
    const int right = int((index + 1) * (cellWidth + 1)) - 1;
    return QRect(left, 0, std::max(0, right - left), height());
}

std::optional<int> ZqSegmentBar::cellAt(const QPoint &point) const
{
    for (int i = 0; i < m_cells.size(); ++i) {
        if (cellRect(i).contains(point))
            return i;
    }
    // A point on a divider belongs to no cell, so a press there starts no click.
    return std::nullopt;
}

QColor ZqSegmentBar::fill(const QColor &color, bool selected, bool pressed, bool hovered)
{
    // The press outranks the hover. An idle selected cell falls through all the branches and keeps
    // its full colour.
    QColor result = color;
    if (pressed)
        result.setAlphaF(selected ? 0.5f : 0.35f);
    else if (hovered)
        result.setAlphaF(selected ? 0.9f : 0.1f);
    else if (!selected)
        return Qt::transparent;
    return result;
}

QColor ZqSegmentBar::cellFill(int index) const
{
    const Cell &cell = m_cells.at(index);
    return fill(cell.color, cell.selected, m_pressed == index, m_hovered == index);
}

QSize ZqSegmentBar::sizeHint() const
{
    return QSize(std::max<int>(60, int(m_cells.size()) * 44), barHeight);
}

void ZqSegmentBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(rect());
    QPainterPath clip;
    clip.addRoundedRect(bar, 6, 6);
    painter.setClipPath(clip);
    painter.fillRect(bar, palette().color(QPalette::Base));
    const QColor separator = palette().color(QPalette::Mid);
    for (int i = 0; i < m_cells.size(); ++i) {
        const Cell &cell = m_cells.at(i);
        const QRect area = cellRect(i);
        painter.fillRect(area, cellFill(i));
        const int iconSize = 14;
        // QRect::center() rounds down for even sizes, hence the + 1: in a 66 by 28 cell it gives
        // (32, 13), so the icon starts at (26, 7) with equal margins on both sides.
        const QRect iconRect(area.center().x() - iconSize / 2 + 1,
                             area.center().y() - iconSize / 2 + 1,
                             iconSize,
                             iconSize);
        QPixmap pixmap = cell.image.pixmap(iconSize, iconSize);
        // Icons are masks: painted in white on the selected cell, in the segment's colour elsewhere.
        QPixmap coloured(pixmap.size());
        // The copy needs the icon's pixel ratio, or on a high-density screen the icon would be
        // drawn into a part of it only.
        coloured.setDevicePixelRatio(pixmap.devicePixelRatio());
        coloured.fill(Qt::transparent);
        {
            QPainter tint(&coloured);
            tint.drawPixmap(0, 0, pixmap);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(coloured.rect(), cell.selected ? QColor(Qt::white) : cell.color);
        }
        painter.drawPixmap(iconRect, coloured);
        if (i + 1 < m_cells.size())
            painter.fillRect(QRect(area.right() + 1, 4, 1, height() - 8), separator);
    }
    painter.setClipping(false);
    painter.setPen(QPen(separator, 0.5));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width inside the edge, so the outline is not cut off.
    painter.drawRoundedRect(bar.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
}

void ZqSegmentBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = cellAt(event->position().toPoint());
    update();
}

void ZqSegmentBar::mouseMoveEvent(QMouseEvent *event)
{
    // The press stays with the cell where it began; only the hover follows the pointer.
    const std::optional<int> hovered =
        rect().contains(event->position().toPoint()) ? cellAt(event->position().toPoint()) : std::nullopt;
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void ZqSegmentBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    const int index = *m_pressed;
    // Cleared before the signal, since a slot may well call setCells(); the index was copied for
    // that reason.
    m_pressed.reset();
    update();
    Q_EMIT cellClicked(index);
}

void ZqSegmentBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered.reset();
    update();
}

bool ZqSegmentBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<int> index = cellAt(help->pos()))
            QToolTip::showText(help->globalPos(), m_cells.at(*index).title, this, cellRect(*index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
