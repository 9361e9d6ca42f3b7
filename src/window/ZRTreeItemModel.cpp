// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeItemModel.h"

#include "foundation/ZqPasteboardTypes.h"

#include <QMimeData>

#include <functional>

using namespace Qt::StringLiterals;

// Presents the node tree to Qt views by storing each node's raw pointer in its QModelIndex and
// turning it back into a node on every call. Rows come from a node's position among its siblings
// and parents from its parent link, so both must be in place before a view asks. Title edits and
// drops are passed to the node itself, and a drop also needs the provider set through
// setDropTarget.
ZRTreeItemModel::ZRTreeItemModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void ZRTreeItemModel::setContent(const QList<ZRTreeObjectPtr> &content)
{
    // Existing indexes point at the old nodes, so the swap has to sit inside a reset, which makes
    // views drop those indexes.
    beginResetModel();
    m_content = content;
    // Done before endResetModel, because views may call parent() as soon as the reset ends and
    // that reads parentNode().
    for (const ZRTreeObjectPtr &node : std::as_const(m_content))
        node->updateParents();
    endResetModel();
}

ZRTreeObject *ZRTreeItemModel::node(const QModelIndex &index) const
{
    // The pointer of another model's index must not be cast to a node. The null answer also stands
    // for the invisible root, which siblings() maps to the top-level list.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<ZRTreeObject *>(index.internalPointer());
}

const QList<ZRTreeObjectPtr> &ZRTreeItemModel::siblings(const ZRTreeObject *parent) const
{
    return parent ? parent->children() : m_content;
}

int ZRTreeItemModel::rowOf(const ZRTreeObject &node) const
{
    const QList<ZRTreeObjectPtr> &list = siblings(node.parentNode());
    // Compares by address, not uid, and costs time linear in the number of siblings. With -1
    // createIndex yields an invalid index.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].get() == &node)
            return static_cast<int>(i);
    }
    return -1;
}

QModelIndex ZRTreeItemModel::indexForUid(const QString &uid) const
{
    for (const ZRTreeObjectPtr &top : m_content) {
        // A top node is tested before its descendants, and an earlier top node's whole branch
        // before the next one.
        if (top->uid() == uid)
            return createIndex(rowOf(*top), 0, top.get());
        if (ZRTreeObject *found = top->childNodeByUID(uid))
            return createIndex(rowOf(*found), 0, found);
    }
    return {};
}

void ZRTreeItemModel::badgesChanged(const QSet<QString> &uids)
{
    if (uids.isEmpty())
        return;
    // One walk over the tree, each row known from its place: a search per uid would walk it once each.
    const std::function<void(const QList<ZRTreeObjectPtr> &)> visit =
        [&](const QList<ZRTreeObjectPtr> &list) {
            for (qsizetype row = 0; row < list.size(); ++row) {
                ZRTreeObject *node = list[row].get();
                if (uids.contains(node->uid())) {
                    const QModelIndex index = createIndex(static_cast<int>(row), 0, node);
                    // Covers just this node's cell and names only badgeRole, so views need not
                    // refetch titles or images. The badges must already be set on the nodes, since
                    // data() reads them from there.
                    Q_EMIT dataChanged(index, index, {badgeRole});
                }
                visit(node->children());
            }
        };
    visit(m_content);
}

QModelIndex ZRTreeItemModel::index(int row, int column, const QModelIndex &parent) const
{
    // A foreign parent has to be refused here: node() would answer null for it, and siblings()
    // would then hand out top-level rows as its children.
    if (column != 0 || row < 0 || (parent.isValid() && parent.model() != this))
        return {};
    const QList<ZRTreeObjectPtr> &list = siblings(node(parent));
    if (row >= list.size())
        return {};
    return createIndex(row, 0, list[row].get());
}

QModelIndex ZRTreeItemModel::parent(const QModelIndex &child) const
{
    const ZRTreeObject *item = node(child);
    ZRTreeObject *parentNode = item ? item->parentNode() : nullptr;
    // Top-level nodes have no parent node, which Qt expects as an invalid index.
    if (!parentNode)
        return {};
    return createIndex(rowOf(*parentNode), 0, parentNode);
}

int ZRTreeItemModel::rowCount(const QModelIndex &parent) const
{
    // By Qt convention only cells of column 0 have children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(siblings(node(parent)).size());
}

int ZRTreeItemModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool ZRTreeItemModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant ZRTreeItemModel::data(const QModelIndex &index, int role) const
{
    const ZRTreeObject *item = node(index);
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item->title();
    case uidRole:
        return item->uid();
    case badgeRole:
        return item->badgeText();
    case dimmedRole:
        return item->dimmed();
    case sourceGroupRole:
        return item->sourceGroup();
    case editableTitleRole:
        return item->editableTitle();
    case imageNameRole:
        return item->imageName();
    case cellNameRole:
        return item->cellName();
    default:
        return {};
    }
}

bool ZRTreeItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ZRTreeObject *item = node(index);
    // Only a value that really holds a QString is taken; a number is refused, not converted.
    if (!item || role != Qt::EditRole || !item->editableTitle() || value.typeId() != QMetaType::QString)
        return false;
    // With the title "Taxes", the input " Taxes " trims to the same text and is refused below,
    // while " Tax " renames to "Tax".
    const QString title = value.toString().trimmed();
    // An empty or unchanged title is no rename: nothing is announced, nothing written.
    if (title.isEmpty() || title == item->title())
        return false;
    item->setTitle(title);
    // Both roles are named because data() answers both with the title.
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ZRTreeItemModel::flags(const QModelIndex &index) const
{
    const ZRTreeObject *item = node(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    // Section headers stop here: enabled and open to drops, but neither selectable nor editable.
    // Whether a drop is really taken is decided by the node's acceptsDrop.
    if (item->sourceGroup())
        return flags;
    flags |= Qt::ItemIsSelectable;
    if (item->editableTitle())
        flags |= Qt::ItemIsEditable;
    // Views do not look for children under this flag, so a node that reports itself a leaf must
    // have none.
    if (item->isLeaf())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QHash<int, QByteArray> ZRTreeItemModel::roleNames() const
{
    // Starts from Qt's default names so that roles such as "display" keep theirs.
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(uidRole, "uid");
    names.insert(badgeRole, "badge");
    names.insert(dimmedRole, "dimmed");
    names.insert(sourceGroupRole, "sourceGroup");
    names.insert(editableTitleRole, "editableTitle");
    names.insert(imageNameRole, "imageName");
    names.insert(cellNameRole, "cellName");
    return names;
}

Qt::DropActions ZRTreeItemModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

QStringList ZRTreeItemModel::mimeTypes() const
{
    return {zqPasteboardType3};
}

ZRTreeObject *ZRTreeItemModel::dropNode(int row, const QModelIndex &parent) const
{
    // Between rows (row >= 0) the parent decides, not the rows around the gap; at the top level there is
    // no node.
    (void)row;
    return node(parent);
}

bool ZRTreeItemModel::canDropMimeData(const QMimeData *data,
                                      Qt::DropAction,
                                      int row,
                                      int,
                                      const QModelIndex &parent) const
{
    const ZRTreeObject *target = dropNode(row, parent);
    // Calling an empty std::function throws, so the provider is tested before it is asked. A null
    // target means the drop is at the top level, where no node can take it.
    if (!data || !target || !m_dropTarget)
        return false;
    const std::optional<DropTarget> library = m_dropTarget();
    if (!library || !library->moc)
        return false;
    // The proposed Qt action plays no part; the node decides from the data and the modifier state.
    return target->acceptsDrop(*data, m_alternateDrop) != ZRDragOperation::none;
}

bool ZRTreeItemModel::dropMimeData(const QMimeData *data,
                                   Qt::DropAction action,
                                   int row,
                                   int column,
                                   const QModelIndex &parent)
{
    // Repeats the check at the moment of the drop, as the library or the modifier may have changed
    // since the last hover, and ensures that the data and the node used below are not null.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const std::optional<DropTarget> library = m_dropTarget();
    return dropNode(row, parent)->performDrop(*data, *library->moc, library->libraryUid, m_alternateDrop);
}
