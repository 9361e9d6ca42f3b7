// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class ZROutlineView;
class ZRTreeObject;

// Draws the rows of the source tree: section headings, and data rows with the node's icon, its title (in
// the disabled text colour for dimmed nodes, e.g. archived contacts), its badge and, while the pointer is
// over a row whose title can be edited, an action button that asks for the node's popover. Every row is
// 20 points high.
class ZRTreeCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 20;
    static constexpr int iconSize = 18;
    static constexpr int titleX = 23;

    explicit ZRTreeCellDelegate(ZROutlineView *view);

    // The width kept free right of the title: 46 with a badge, or while the pointer is over a row with an
    // editable title; 16 otherwise.
    static int reserve(const ZRTreeObject &node, bool inside);

    // Where the action button sits in a row.
    static QRect actionButtonRect(const QRect &row);

    // Whether the action button shows in the row.
    static bool showsActionButton(const ZRTreeObject &node, bool inside);

    // The action button's click: posts zq_showTreeItemPopover for a drag-destination node (contact,
    // category, tag, starred, trash) with the sender, the node and the button's rectangle in the sender
    // (when given) in the user info; nothing for other nodes.
    static void doAction(ZRTreeObject &node, QObject *sender, const QRect &rect = {});

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor,
                              const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event,
                     QAbstractItemModel *model,
                     const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    ZROutlineView *m_view;
};
