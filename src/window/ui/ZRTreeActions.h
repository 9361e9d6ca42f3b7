// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTable.h"
#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZRMenuDelegate.h"
#include "window/ZRTreeMenu.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class BaseSchema;
class ManagedObjectContext;
class QAction;
class QPoint;
class QSettings;
class SettingsSchema;
class ZRTreeActionsProvider;
class ZRTreeActionsPrivate;
class ZRTreeObject;
class ZROutlineView;
struct ZqNotification;

// The source tree's actions, shared by every view controller that shows the tree: on its nodes (rename,
// archive or unarchive, delete, add a contact, category or tag, archive the empty ones, empty the trash,
// reset the recent imports) and on the library's view settings (journal grouping, the list's view mode,
// archived records shown, paste, the library settings), the context menu that offers most of them, and
// the validation of every menu item that carries one. The view controller that shows the tree makes one
// with itself as provider, and, as an action target of its window's router, forwards its three calls
// (respondsToAction, performAction, validateAction) here; the context menu's items go through that
// router. Each action takes the sender (may be null). Main thread.
class ZRTreeActions : public QObject, public ZRMenuDelegate, public ZRActionTarget
{
    Q_OBJECT

public:
    // `defaults` holds the user defaults ("ViewMode") and must outlive the actions.
    ZRTreeActions(ZRTreeActionsProvider &provider, QSettings *defaults, QObject *parent = nullptr);
    ~ZRTreeActions() override;

    // The node under the last context-menu click (held weakly: gone after a rebuild) and its row, -1
    // when the click hit no row, 0 before the first click.
    ZRTreeObject *selectedNodeFromContextMenu() const;
    void setSelectedNodeFromContextMenu(ZRTreeObject *node);
    qint64 selectedRowFromContextMenu() const;
    void setSelectedRowFromContextMenu(qint64 row);

    // A menu item for an entry of the tree's menus: localised title, the action as its object name (as
    // the router reads it) and the tag as its data. Separators become separators.
    static QAction *makeMenuAction(const ZRTreeMenuItem &item, QObject *parent);

    // ZRActionTarget: every action named below ("doAddTag:", "paste:").
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;
    bool validateAction(const QString &action, QAction *item) override;

    // ZRMenuDelegate: the context menu of the outline view at the event's position.
    QMenu *menuForView(QWidget *view, QContextMenuEvent *event) override;
    // The context menu for the row at the position (viewport coordinates): selects an unselected row
    // alone, remembers row and node, and fills the menu from the node's entries; its items go through
    // the router of the outline's window. A child of the outline view, deleted once it has closed.
    QMenu *treeContextMenu(ZROutlineView &outlineView, const QPoint &position);
    void didCloseMenu(QMenu *menu, QEvent *event) override;

    // Enables and checks a menu item by its action (item none: a direct send, only answered); reads the
    // settings without writing or creating anything. True when the item is enabled.
    bool validateTreeMenuItem(const QString &action, QAction *item);

    // --- Shared operations

    // The rename announced by a node (zq_setTreeNodeTitle): stores the node's title in its record.
    void performSetTreeNodeTitle(const ZqNotification &notification);
    void toggleArchiveOfContextNode();
    // Asks first: window-modal on the window, application-modal without one; "Delete" marks the record
    // deleted (its documents lose the link).
    void deleteContextNode(QWidget *window);
    // Runs the change on the live record with the uid in the library's context and saves; nothing when
    // this object is gone, the library is missing or closed, or there is no such record.
    void performOnRecord(const QString &uid, const std::function<void(BaseSchema &)> &change);
    // A new record of the entity with a fresh uid, the empty title and via "menu", selected with its title
    // open for editing once the refreshed tree shows it.
    void addTreeRecord(const QString &entityName);
    // Runs the scan on a private context off the main thread and saves once; `done` (main thread) gets
    // the number archived, -1 when the scan could not run.
    void archiveEmptyRecords(std::function<std::int64_t(ManagedObjectContext &)> scan,
                             std::function<void(std::int64_t)> done = {});
    void setJournalView(int tag);
    void setViewMode(int mode);
    // `now`: the recent imports start now; otherwise they are the last 24 hours.
    void resetRecentList(bool now);
    // The current time as the 32-bit seconds stored for the recent imports, rounded down so that it never
    // lies in the future.
    static float recentImportsStart(qint64 secondsSince1970);

    void doToggleArchive(QObject *sender = nullptr);
    void doDeleteFromContextMenu(QObject *sender = nullptr);
    void doAddSender(QObject *sender = nullptr);
    void doAddCategory(QObject *sender = nullptr);
    void doAddTag(QObject *sender = nullptr);
    void doArchiveContacts(QObject *sender = nullptr);
    void doArchiveCategories(QObject *sender = nullptr);
    void doArchiveTags(QObject *sender = nullptr);
    void doRenameFromMenu(QObject *sender = nullptr);
    void doEmptyTrash(QObject *sender = nullptr);
    void doResetRecentList(QObject *sender = nullptr);
    void doResetRecentList24h(QObject *sender = nullptr);
    void paste(QObject *sender = nullptr);
    void doShowByDocumentDate(QObject *sender = nullptr);
    void doShowByPaymentDate(QObject *sender = nullptr);
    void doJournalView(QObject *sender = nullptr);
    void doUpdateViewMode(QObject *sender = nullptr);
    void doToggleArchiveVisibility(QObject *sender = nullptr);
    void doShowLibrarySettings(QObject *sender = nullptr);

private:
    // Runs the change with the library's context through its database manager (which saves); false when
    // there is no library, no manager or it is closed.
    bool performDirect(const std::function<void(ManagedObjectContext &)> &change) const;
    void changeSharedSettings(const std::function<void(SettingsSchema &)> &change);
    std::optional<bool> recordArchived(const ZRTreeObject &node) const;

    std::unique_ptr<ZRTreeActionsPrivate> d;
};
