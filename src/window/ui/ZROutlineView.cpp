// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZROutlineView.h"

#include "foundation/ui/ZRMenuDelegate.h"
#include "window/ZRTreeItemModel.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

ZROutlineView::ZROutlineView(QWidget *parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setMouseTracking(true);
    setUniformRowHeights(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIndentation(12);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 8, 0, 8);
}

QPoint ZROutlineView::scrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void ZROutlineView::restoreScrollPosition()
{
    if (!m_savedScrollPosition)
        return;
    // The scroll bar's range is the document height less the visible height; a shorter document gives 0.
    updateGeometries();
    const int y = std::clamp(m_savedScrollPosition->y(), 0, std::max(0, verticalScrollBar()->maximum()));
    horizontalScrollBar()->setValue(m_savedScrollPosition->x());
    verticalScrollBar()->setValue(y);
    m_savedScrollPosition.reset();
}

ZRTreeObject *ZROutlineView::nodeAt(const QModelIndex &index) const
{
    const auto *tree = qobject_cast<const ZRTreeItemModel *>(model());
    return tree ? tree->node(index) : nullptr;
}

void ZROutlineView::editRow(const QModelIndex &index)
{
    if (index.isValid() && (model()->flags(index) & Qt::ItemIsEditable))
        edit(index);
}

QItemSelectionModel::SelectionFlags ZROutlineView::selectionCommand(const QModelIndex &index,
                                                                    const QEvent *event) const
{
    if (index.isValid() && !(model()->flags(index) & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    // Nor does a click below the rows or a Ctrl-click on the selected node empty it: without a node
    // the window would say the library had no documents yet.
    if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

QModelIndex ZROutlineView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
    if (cursorAction != MoveUp && cursorAction != MoveDown)
        return next;
    const auto selectable = [this](const QModelIndex &index) {
        return model()->flags(index).testFlag(Qt::ItemIsSelectable);
    };
    while (next.isValid() && !selectable(next)) {
        const QModelIndex further = cursorAction == MoveDown ? indexBelow(next) : indexAbove(next);
        if (!further.isValid())
            return currentIndex();
        next = further;
    }
    return next;
}

void ZROutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    const ZRTreeObject *node = nodeAt(index);
    // A secondary click on a section heading shows its menu and leaves the selection as it was.
    const bool keepSelection = node && node->sourceGroup();
    const QModelIndexList kept = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    QMenu *menu = m_menuDelegate ? m_menuDelegate->menuForView(this, event) : nullptr;
    if (keepSelection && selectionModel()) {
        selectionModel()->clearSelection();
        for (const QModelIndex &row : kept)
            selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!menu)
        return QTreeView::contextMenuEvent(event);
    menu->exec(event->globalPos());
    m_menuDelegate->didCloseMenu(menu, event);
}

void ZROutlineView::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(indexAt(event->position().toPoint()));
    QTreeView::mouseMoveEvent(event);
}

void ZROutlineView::leaveEvent(QEvent *event)
{
    setHovered({});
    QTreeView::leaveEvent(event);
}

void ZROutlineView::setHovered(const QModelIndex &index)
{
    // Only a change of row repaints, not every movement of the pointer.
    if (index == m_hovered)
        return;
    const QModelIndex previous = m_hovered;
    m_hovered = index;
    if (previous.isValid())
        update(previous);
    if (index.isValid())
        update(index);
}

void ZROutlineView::dragMoveEvent(QDragMoveEvent *event)
{
    if (auto *tree = qobject_cast<ZRTreeItemModel *>(model()))
        tree->setAlternateDrop(event->modifiers().testFlag(Qt::ShiftModifier));
    QTreeView::dragMoveEvent(event);
}

void ZROutlineView::dropEvent(QDropEvent *event)
{
    // A drop may change badges or titles and so the rows; the offset is put back once the drop is over.
    m_savedScrollPosition = scrollPosition();
    QTreeView::dropEvent(event);
    QTimer::singleShot(0, this, &ZROutlineView::restoreScrollPosition);
}
