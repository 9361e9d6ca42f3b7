// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeObject.h"

#include <QAbstractItemModel>
#include <QSet>

#include <functional>
#include <optional>

class ManagedObjectContext;

// The source tree as an item model for the outline: one column, the nodes of the current content as rows.
// Section headers are group rows (spanned, not selectable). Dropping documents on a node hands them to the
// node (acceptsDrop/performDrop) with the library the host names. Main thread.
class ZRTreeItemModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        uidRole = Qt::UserRole + 1,
        badgeRole,
        dimmedRole,
        sourceGroupRole,
        editableTitleRole,
        imageNameRole,
        cellNameRole,
    };

    // What a drop needs of the host's library: its main-queue context and uid; none without a library.
    struct DropTarget {
        ManagedObjectContext *moc = nullptr;
        std::optional<QString> libraryUid;
    };

    explicit ZRTreeItemModel(QObject *parent);

    // Replaces every row; the view keeps nothing of the old content but what the caller restores by uid.
    void setContent(const QList<ZRTreeObjectPtr> &content);

    const QList<ZRTreeObjectPtr> &content() const { return m_content; }

    void setDropTarget(std::function<std::optional<DropTarget>()> provider)
    {
        m_dropTarget = std::move(provider);
    }

    // The node of an index; none for the invalid index.
    ZRTreeObject *node(const QModelIndex &index) const;

    // The index of the first node, depth first, with the uid; invalid when there is none.
    QModelIndex indexForUid(const QString &uid) const;

    // Tells the view that the badges of these nodes changed, one range of rows per parent at most.
    void badgesChanged(const QSet<QString> &uids);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData *data,
                         Qt::DropAction action,
                         int row,
                         int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data,
                      Qt::DropAction action,
                      int row,
                      int column,
                      const QModelIndex &parent) override;

    // The drop modifier (Shift) in force while documents are dragged; set by the view.
    void setAlternateDrop(bool alternate) { m_alternateDrop = alternate; }

private:
    const QList<ZRTreeObjectPtr> &siblings(const ZRTreeObject *parent) const;
    int rowOf(const ZRTreeObject &node) const;
    // The node a drop lands on: the item itself, or for a drop between rows their parent.
    ZRTreeObject *dropNode(int row, const QModelIndex &parent) const;

    QList<ZRTreeObjectPtr> m_content;
    std::function<std::optional<DropTarget>()> m_dropTarget;
    bool m_alternateDrop = false;
};
