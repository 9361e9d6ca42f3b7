// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeCellDelegate.h"

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "window/ZRDragDestinationTreeObject.h"
#include "window/ZRTreeObject.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRTreeIcons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace
{

// Pixels kept free at the right of a title. In a row 200 wide starting at x 0, 46 ends the title
// before x 154, which clears the action button (x 169 to 186) and a badge pill up to 39 wide.
constexpr int wideReserve = 46;
constexpr int narrowReserve = 16;

} // namespace

// The view is also the QObject parent, so it deletes the delegate along with its other children;
// m_view is used without a null check on that basis.
ZRTreeCellDelegate::ZRTreeCellDelegate(ZROutlineView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

// A badge claims the wide reserve whether hovered or not, so such a title keeps its width as the
// pointer comes and goes. An editable node without a badge gives up the space only while hovered.
int ZRTreeCellDelegate::reserve(const ZRTreeObject &node, bool inside)
{
    if (node.badge() || (inside && node.editableTitle()))
        return wideReserve;
    return narrowReserve;
}

// Shared by drawing and hit testing, so the clickable area follows the drawn button.
// QRect::right() is the last pixel inside: a row from x 0 with width 200 has right 199, and the
// button starts at 169.
QRect ZRTreeCellDelegate::actionButtonRect(const QRect &row)
{
    return {row.right() - 30, row.top() + 1, 18, 18};
}

bool ZRTreeCellDelegate::showsActionButton(const ZRTreeObject &node, bool inside)
{
    return inside && node.editableTitle();
}

// Nodes that are not drag destinations post nothing. Sender and node travel as QObject pointers,
// so a receiver has to read them as that type; "rect" is present only when the given rectangle is
// not null.
void ZRTreeCellDelegate::doAction(ZRTreeObject &node, QObject *sender, const QRect &rect)
{
    if (!dynamic_cast<ZRDragDestinationTreeObject *>(&node))
        return;
    QVariantMap userInfo{{u"sender"_s, QVariant::fromValue(sender)},
                         {u"node"_s, QVariant::fromValue<QObject *>(&node)}};
    if (!rect.isNull())
        userInfo.insert(u"rect"_s, rect);
    ZqNotificationCenter::defaultCenter().post(zq_showTreeItemPopover, &node, userInfo);
}

QSize ZRTreeCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
}

void ZRTreeCellDelegate::paint(QPainter *painter,
                               const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    ZRTreeObject *node = m_view->nodeAt(index);
    // Leaves before save(), so the painter's state stack stays balanced.
    if (!node)
        return QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    const QRect row = option.rect;
    const QPalette &palette = option.palette;
    // Group rows show neither selection, hover, icon nor badge, and this branch must restore the
    // painter itself before returning.
    if (node->sourceGroup()) {
        QFont font = option.font;
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::Disabled, QPalette::WindowText));
        painter->drawText(row.adjusted(2, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          node->title().toUpper());
        painter->restore();
        return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected)
        painter->fillRect(row, palette.color(QPalette::Highlight));
    const bool inside = m_view->hoveredIndex() == index;
    const QRect icon(row.left(), row.top() + 1, iconSize, iconSize);
    zrTreeIcon(node->imageName()).paint(painter, icon);

    // Dimmed titles take the disabled colour, except on the selected row, which keeps its contrast.
    QColor text = palette.color(QPalette::Text);
    if (selected)
        text = palette.color(QPalette::HighlightedText);
    else if (node->dimmed())
        text = palette.color(QPalette::Disabled, QPalette::Text);
    painter->setPen(text);
    painter->setFont(option.font);
    const QRect title(row.left() + titleX,
                      row.top(),
                      row.width() - titleX - reserve(*node, inside),
                      iconSize + 2);
    painter->drawText(title,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(node->title(), Qt::ElideRight, title.width()));

    painter->setRenderHint(QPainter::Antialiasing);
    // The button takes precedence over the badge: hovering an editable node replaces its pill
    // until the pointer leaves.
    if (showsActionButton(*node, inside)) {
        const QRect button = actionButtonRect(row);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::Button).darker(115));
        painter->drawEllipse(button);
        painter->setBrush(palette.color(QPalette::ButtonText));
        // Three dots 4 pixels apart: for a button starting at x 169 they sit at 173.5, 177.5 and
        // 181.5.
        for (int i = -1; i <= 1; ++i)
            painter->drawEllipse(QPointF(button.center().x() + 0.5 + i * 4, button.center().y() + 0.5),
                                 1.4,
                                 1.4);
    } else if (const std::optional<QString> badge = node->badge()) {
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        const QFontMetrics metrics(font);
        // Text 8 wide would give 18 and is raised to 20; text 25 wide gives 35. The pill grows
        // leftwards, as its right edge is fixed.
        const int width = std::max(20, metrics.horizontalAdvance(*badge) + 10);
        const QRect pill(row.right() - 6 - width, row.top() + 3, width, 14);
        QPainterPath path;
        path.addRoundedRect(pill, 7, 7);
        // On a selected row pill and text swap the highlight colours, otherwise the pill would
        // vanish into the row's fill.
        painter->fillPath(path,
                          selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Mid));
        painter->setFont(font);
        painter->setPen(selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        painter->drawText(pill, Qt::AlignCenter, *badge);
    }
    painter->restore();
}

void ZRTreeCellDelegate::updateEditorGeometry(QWidget *editor,
                                              const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    const ZRTreeObject *node = m_view->nodeAt(index);
    // Hover is passed as false, so the editor's width depends on the badge alone and not on where
    // the pointer is.
    const int right = node ? reserve(*node, false) : narrowReserve;
    editor->setGeometry(option.rect.adjusted(titleX, 0, -right, 0));
}

// Acts on release, and only under the condition that makes paint() draw the button. Returning true
// consumes the event, so the base class does not see that click; everything else, including rows
// without a node, goes on to it.
bool ZRTreeCellDelegate::editorEvent(QEvent *event,
                                     QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    ZRTreeObject *node = m_view->nodeAt(index);
    if (node && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && showsActionButton(*node, m_view->hoveredIndex() == index)
            && actionButtonRect(option.rect).contains(mouse->position().toPoint())) {
            doAction(*node, m_view->viewport(), actionButtonRect(option.rect));
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
