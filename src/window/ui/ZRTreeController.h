// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeObject.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QModelIndex;
class QSettings;
class ZROutlineView;
class ZRTreeControllerPrivate;
class ZRTreeItemModel;

// Holds the source tree's content for its outline: keeps the selection by node uid across every
// replacement of the content, remembers the selected uid and which nodes are expanded (per library) in the
// user settings, can select a node that is about to appear (a node just added) and open its title for
// editing, and announces a new selection as zq_didUpdateTreeNodeSelection. Main thread.
class ZRTreeController : public QObject
{
    Q_OBJECT

public:
    // `settings` holds the user defaults and must outlive the controller; `libraryUid` names the library
    // whose expansion is kept.
    ZRTreeController(ZROutlineView *treeView,
                     QSettings *settings,
                     const QString &libraryUid,
                     QObject *parent);
    ~ZRTreeController() override;

    ZRTreeItemModel *model() const;
    ZROutlineView *treeView() const;

    // Replaces the content, keeping the selection (by uid), the expansion and the scroll position.
    void setContent(const QList<ZRTreeObjectPtr> &content);
    const QList<ZRTreeObjectPtr> &content() const;

    ZRTreeObject *selectedNode() const;

    // Looks the uid up among the content's nodes; the invalid index when it is not there.
    QModelIndex itemForUID(const std::optional<QString> &uid) const;

    // Selects the node; nothing when the uid is absent or not in the tree.
    void selectNodeByUID(const std::optional<QString> &uid);

    // Selects the row and opens its title for editing.
    void becomeFirstResponderAtRow(int row);

    // Stores the selected uid under "ZROutlineSelection", or removes the key.
    void updateCurrentSelectionUID();

    // Expands the nodes stored as expanded (on first launch journal, contacts, categories and tags).
    void restoreTreeExpansionState();
    void expandItems(const QSet<QString> &uids);

    // The uid selected once the content next holds it (the stored selection at start, an added node);
    // with `activateEditing` its title opens for editing.
    void setNextUIDToBeSelected(const std::optional<QString> &uid, bool activateEditing = false);
    const std::optional<QString> &nextUIDToBeSelected() const;
    bool nextActivateEditing() const;

    // Re-reads the title of the node with the uid through the reader (the record's stored title) without
    // announcing a rename; answers whether a title changed.
    bool refreshTitle(const QString &uid,
                      const std::function<std::optional<QString>(const QString &)> &reader);

    // Redraws the rows on every zq_shouldUpdateTreeCell (posted after a badge pass, and by the sync for each
    // changed record with its uid under "uid"); a named node's title is re-read through the reader first.
    void observeTreeCellUpdates(std::function<std::optional<QString>(const QString &)> reader);

Q_SIGNALS:
    void selectedNodeChanged(ZRTreeObject *node);

private:
    void setSelectedNode(ZRTreeObject *node);
    void selectionDidChange();
    void recordExpansion(const QModelIndex &index, bool expanded);

    std::unique_ptr<ZRTreeControllerPrivate> d;
};
