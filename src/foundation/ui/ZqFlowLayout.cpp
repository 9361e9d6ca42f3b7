// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqFlowLayout.h"

#include <QWidget>

// Arranges items in wrapped lines, with one routine, doLayout(), both measuring and placing them.
// heightForWidth() runs it without touching the items, and setGeometry() runs it again to place
// them, so the two agree on the line breaks. The layout owns its items.
ZqFlowLayout::ZqFlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items but not their widgets; clear() deletes both. takeAt() answers null once
// the list is empty, which ends the loop.
ZqFlowLayout::~ZqFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ZqFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int ZqFlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *ZqFlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *ZqFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations ZqFlowLayout::expandingDirections() const
{
    return {};
}

bool ZqFlowLayout::hasHeightForWidth() const
{
    return true;
}

int ZqFlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize ZqFlowLayout::minimumSize() const
{
    // The widest and the tallest item set the minimum, since wrapping can bring every line down to
    // a single item.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize ZqFlowLayout::sizeHint() const
{
    return minimumSize();
}

void ZqFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

void ZqFlowLayout::clear()
{
    while (QLayoutItem *item = takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

int ZqFlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    qsizetype lineStart = 0;
    while (lineStart < m_items.size()) {
        // Gather the items of one line, then place them from the trailing or the leading edge.
        int lineWidth = 0;
        int lineHeight = 0;
        qsizetype lineEnd = lineStart;
        while (lineEnd < m_items.size()) {
            const QSize hint = m_items[lineEnd]->sizeHint();
            const int needed = lineWidth == 0 ? hint.width() : lineWidth + m_spacing + hint.width();
            // The first item of a line is accepted even if it is too wide; otherwise the line
            // would stay empty and the outer loop would never advance. With width 100, spacing 6
            // and items 40 wide, the needed widths are 40, 86 and 132, so the third item wraps.
            if (lineEnd > lineStart && needed > area.width())
                break;
            lineWidth = needed;
            lineHeight = qMax(lineHeight, hint.height());
            ++lineEnd;
        }
        if (apply) {
            // QRect::right() is one less than x plus width, hence the + 1. A line of 86 in an area
            // of 100 starting at 0 begins at x = 14.
            int x = alignment().testFlag(Qt::AlignLeft) ? area.x() : area.right() + 1 - lineWidth;
            for (qsizetype i = lineStart; i < lineEnd; ++i) {
                const QSize hint = m_items[i]->sizeHint();
                // Centres lower items in the line: a height of 20 in a line of 30 starts 5 pixels
                // down.
                m_items[i]->setGeometry(QRect(QPoint(x, y + (lineHeight - hint.height()) / 2), hint));
                x += hint.width() + m_spacing;
            }
        }
        y += lineHeight + m_spacing;
        lineStart = lineEnd;
    }
    // Takes off the spacing added after the last line: two lines of 20 with spacing 6 leave y at
    // 52 and use 46.
    const int used = m_items.isEmpty() ? 0 : y - m_spacing - area.y();
    const QMargins margins = contentsMargins();
    return used + margins.top() + margins.bottom();
}
