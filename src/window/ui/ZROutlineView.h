// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QTreeView>

#include <optional>

class ZRMenuDelegate;
class ZRTreeItemModel;
class ZRTreeObject;

// The outline of the source tree. Asks its menu delegate for the context menu, follows the pointer so that
// the cells can show their hover button, and puts its scroll position back after the tree changed (the
// controller saves it first). The vertical margins stay at 8 points above and below the rows.
class ZROutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit ZROutlineView(QWidget *parent);

    void setMenuDelegate(ZRMenuDelegate *delegate) { m_menuDelegate = delegate; }

    ZRMenuDelegate *menuDelegate() const { return m_menuDelegate; }

    const std::optional<QPoint> &savedScrollPosition() const { return m_savedScrollPosition; }

    void setSavedScrollPosition(const std::optional<QPoint> &position) { m_savedScrollPosition = position; }

    // The current scroll offset, for the controller to save.
    QPoint scrollPosition() const;

    // Scrolls to the saved offset, clamped to what can be scrolled, and forgets it; nothing without one.
    void restoreScrollPosition();

    // The row under the pointer; invalid when the pointer is elsewhere.
    QModelIndex hoveredIndex() const { return m_hovered; }

    // The node of a row of the tree's model; none for other rows.
    ZRTreeObject *nodeAt(const QModelIndex &index) const;

    // Opens the title of the row for editing.
    void editRow(const QModelIndex &index);

protected:
    // A section heading is no node: a click or a key on it leaves the selection as it was, and so do a
    // click below the rows and a Ctrl-click on the selected node, which would leave none selected.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    // The arrow keys step over section headings to the next node.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setHovered(const QModelIndex &index);

    ZRMenuDelegate *m_menuDelegate = nullptr;
    std::optional<QPoint> m_savedScrollPosition;
    QPersistentModelIndex m_hovered;
};
