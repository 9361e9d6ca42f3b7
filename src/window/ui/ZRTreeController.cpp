// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeController.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "window/ZRTreeItemModel.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRTreeCellDelegate.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// Keeps an outline's selection, expansion and scroll position steady while its nodes are replaced,
// with the settings as the store that outlives the window. A user's click runs from the view's
// selection model through selectionDidChange to setSelectedNode, which announces it, and then into
// the settings. setContent and expandItems drive the view themselves and raise the shared
// restoring flag meanwhile, so those changes are not recorded as the user's. A pending uid, seeded
// from the settings or set by a caller, is used up by the next setContent.
const QString selectionKey = u"ZROutlineSelection"_s;
const QString firstLaunchKey = u"ZROutlineFirstLaunchCompleted"_s;

// One map of node uid to collapsed flag per library, instead of a key per node and machine-wide.
QString expansionKey(const QString &libraryUid)
{
    // Library "L1" gives "ZROutlineCollapsed/L1"; controllers with an empty library uid share the
    // one map under "default".
    return u"ZROutlineCollapsed/"_s + (libraryUid.isEmpty() ? u"default"_s : libraryUid);
}

} // namespace

class ZRTreeControllerPrivate
{
public:
    ZROutlineView *treeView = nullptr;
    ZRTreeItemModel *model = nullptr;
    QSettings *settings = nullptr;
    QString libraryUid;
    // Shared ownership keeps the old node alive after the model has dropped it, so its uid and
    // equality can still be checked.
    ZRTreeObjectPtr selectedNode;
    // Without a value, a rebuild keeps the previous selection.
    std::optional<QString> nextUIDToBeSelected;
    bool nextActivateEditing = false;
    // A plain flag, not a counter: whoever lowers it ends the suppression for all, so setContent
    // lowers its own before expandItems raises it again.
    bool restoring = false;
};

ZRTreeController::ZRTreeController(ZROutlineView *treeView,
                                   QSettings *settings,
                                   const QString &libraryUid,
                                   QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRTreeControllerPrivate>())
{
    d->treeView = treeView;
    d->settings = settings;
    d->libraryUid = libraryUid;
    d->model = new ZRTreeItemModel(this);
    treeView->setModel(d->model);
    treeView->setItemDelegate(new ZRTreeCellDelegate(treeView));
    // The library settings node is never reselected when a window opens.
    const QString stored = settings->value(selectionKey).toString();
    d->nextUIDToBeSelected = stored.isEmpty() || stored == u"settings"_s ? u"all"_s : stored;
    // setModel gives the view a new selection model, so this connection has to come after it;
    // connected earlier, it would watch the wrong object.
    connect(treeView->selectionModel(),
            &QItemSelectionModel::selectionChanged,
            this,
            &ZRTreeController::selectionDidChange);
    connect(treeView, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        recordExpansion(index, true);
    });
    connect(treeView, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        recordExpansion(index, false);
    });
}

ZRTreeController::~ZRTreeController()
{
    ZqNotificationCenter::defaultCenter().removeObserver(this);
}

void ZRTreeController::observeTreeCellUpdates(std::function<std::optional<QString>(const QString &)> reader)
{
    const QPointer<ZRTreeController> guard(this);
    ZqNotificationCenter::defaultCenter().addObserver(
        this,
        zq_shouldUpdateTreeCell,
        nullptr,
        [guard, reader](const ZqNotification &notification) {
            // The uid is copied out here because the notification is only a reference and the work
            // below may run after the post has returned.
            const QString uid = notification.userInfo.value(u"uid"_s).toString();
            // With the application as context the work runs on the main thread: at once when
            // posted from there, queued when posted from another. The guard covers a controller
            // destroyed while the call waits.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, reader, uid] {
                    if (!guard)
                        return;
                    if (!uid.isEmpty())
                        guard->refreshTitle(uid, reader);
                    // Repaints even without a uid, since badges can change while no title does.
                    guard->d->treeView->viewport()->update();
                },
                Qt::AutoConnection);
        });
}

ZRTreeItemModel *ZRTreeController::model() const
{
    return d->model;
}

ZROutlineView *ZRTreeController::treeView() const
{
    return d->treeView;
}

const QList<ZRTreeObjectPtr> &ZRTreeController::content() const
{
    return d->model->content();
}

ZRTreeObject *ZRTreeController::selectedNode() const
{
    return d->selectedNode.get();
}

QModelIndex ZRTreeController::itemForUID(const std::optional<QString> &uid) const
{
    if (!uid)
        return {};
    return d->model->indexForUid(*uid);
}

void ZRTreeController::setContent(const QList<ZRTreeObjectPtr> &content)
{
    ZROutlineView *view = d->treeView;
    // Taken before the reset and put back only after the expansion is restored, because the scroll
    // range depends on which rows are open.
    view->setSavedScrollPosition(view->scrollPosition());
    // The uid is remembered rather than the node, as the new content may hold a different object
    // for the same uid.
    const std::optional<QString> previous =
        d->selectedNode ? std::optional<QString>(d->selectedNode->uid()) : std::nullopt;
    // The reset clears the view's selection; the change handler must not take that for the user's.
    d->restoring = true;
    d->model->setContent(content);
    // A pending uid outranks the previous selection. With "x" pending and "tags" selected, the
    // order tried is "x", "tags", "all".
    std::optional<QString> uid = d->nextUIDToBeSelected ? d->nextUIDToBeSelected : previous;
    QModelIndex item = itemForUID(uid);
    if (!item.isValid() && d->nextUIDToBeSelected) {
        // A pending uid that is not there is tried once: it gives way to the previous selection, and then
        // to the All node, instead of emptying the selection at every rebuild.
        zqLogDebug(u"#tree nextUIDToBeSelected not found, dropped: "_s + *d->nextUIDToBeSelected);
        d->nextUIDToBeSelected.reset();
        // Dropped together with the uid, so that the editor does not open on the fallback row.
        d->nextActivateEditing = false;
        uid = previous;
        item = itemForUID(uid);
    }
    if (!item.isValid()) {
        uid = u"all"_s;
        item = itemForUID(uid);
    }
    const bool editing = item.isValid() && d->nextActivateEditing;
    if (item.isValid()) {
        zqLogDebug(u"#tree nextUIDToBeSelected "_s + *uid);
        d->nextUIDToBeSelected.reset();
        view->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    }
    d->restoring = false;
    // selectionDidChange returned early during the rebuild, so the new node is handed over here.
    // The stored uid is not written on this path, so a fallback to another node does not replace
    // the user's choice in the settings.
    setSelectedNode(item.isValid() ? d->model->node(item) : nullptr);
    restoreTreeExpansionState();
    view->restoreScrollPosition();
    if (editing) {
        const QPointer<ZRTreeController> guard(this);
        // Editing waits until control is back in the event loop. The row is looked up again by uid
        // then, because an index taken now would not survive another rebuild in between.
        QTimer::singleShot(0, this, [guard, uid] {
            if (!guard)
                return;
            guard->d->nextActivateEditing = false;
            zqLogDebug(u"#tree nextActivateEditing "_s + *uid);
            guard->d->treeView->editRow(guard->itemForUID(uid));
        });
    }
}

void ZRTreeController::setSelectedNode(ZRTreeObject *node)
{
    // shared_from_this needs a node already owned by a shared pointer, as the nodes in the content
    // list are.
    ZRTreeObjectPtr next = node ? node->shared_from_this() : nullptr;
    // The "top" node is held as selected but announced as no selection: going from "tags" to "top"
    // announces null, going from nothing to "top" announces nothing.
    ZRTreeObject *shown = next && next->uid() != u"top"_s ? next.get() : nullptr;
    // The previous node stays alive until it has been compared.
    const ZRTreeObjectPtr previous = std::exchange(d->selectedNode, next);
    ZRTreeObject *before = previous && previous->uid() != u"top"_s ? previous.get() : nullptr;
    // Equality is asked both ways, and one yes is enough. Even when nothing is announced,
    // selectedNode() already returns the new object.
    if ((!shown && !before) || (shown && before && (shown->isEqual(*before) || before->isEqual(*shown)))) {
        zqLogDebug(u"#tree selectedNode ignored"_s);
        return;
    }
    zqLogDebug(u"#tree selectedNode "_s + (shown ? shown->description() : u"none"_s));
    Q_EMIT selectedNodeChanged(shown);
    ZqNotificationCenter::defaultCenter().post(zq_didUpdateTreeNodeSelection, shown);
}

void ZRTreeController::selectNodeByUID(const std::optional<QString> &uid)
{
    if (!uid)
        return;
    zqLogDebug(u"#tree selectNodeByUID "_s + *uid);
    const QModelIndex item = itemForUID(uid);
    // Announcing and storing are left to selectionDidChange, which the selection model triggers.
    if (item.isValid())
        d->treeView->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
}

void ZRTreeController::becomeFirstResponderAtRow(int row)
{
    zqLogDebug(u"#tree becomeFirstResponderAtRow "_s + QString::number(row));
    // Counts the rows as displayed, from the first one down: row 3 is three steps below it,
    // entering expanded nodes and skipping the children of collapsed ones. Past the last row the
    // index turns invalid and nothing happens.
    QModelIndex index = d->model->index(0, 0);
    for (int i = 0; i < row && index.isValid(); ++i)
        index = d->treeView->indexBelow(index);
    if (!index.isValid())
        return;
    d->treeView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    d->treeView->editRow(index);
}

void ZRTreeController::updateCurrentSelectionUID()
{
    const QString uid = d->selectedNode ? d->selectedNode->uid() : QString();
    // With the key removed, the next start falls back to "all".
    if (uid.isEmpty())
        d->settings->remove(selectionKey);
    else
        d->settings->setValue(selectionKey, uid);
}

void ZRTreeController::selectionDidChange()
{
    zqLogDebug(u"#tree outlineViewSelectionDidChange"_s);
    // Changes made by a rebuild, or while the view is hidden, reach neither the selected node nor
    // the settings.
    if (d->restoring || d->treeView->isHidden())
        return;
    const QModelIndexList rows = d->treeView->selectionModel()->selectedIndexes();
    setSelectedNode(rows.isEmpty() ? nullptr : d->model->node(rows.last()));
    updateCurrentSelectionUID();
}

void ZRTreeController::recordExpansion(const QModelIndex &index, bool expanded)
{
    const ZRTreeObject *node = d->model->node(index);
    if (d->restoring || !node || node->uid().isEmpty())
        return;
    QVariantMap collapsed = d->settings->value(expansionKey(d->libraryUid)).toMap();
    // The map stores collapsed, not expanded, hence the negation: opening "tags" writes false. The
    // whole map is read, changed and written back, so the other nodes' entries stay.
    collapsed.insert(node->uid(), !expanded);
    d->settings->setValue(expansionKey(d->libraryUid), collapsed);
}

void ZRTreeController::restoreTreeExpansionState()
{
    const QString key = expansionKey(d->libraryUid);
    // The launch flag is shared by all libraries while the map belongs to one, so a library opened
    // later still gets its defaults through the missing key.
    if (!d->settings->value(firstLaunchKey).toBool() || !d->settings->contains(key)) {
        zqLogDebug(u"#tree First launch - setting default expansion states"_s);
        QVariantMap collapsed = d->settings->value(key).toMap();
        for (const QString &uid : {u"journal"_s, u"contacts"_s, u"categories"_s, u"tags"_s}) {
            // An entry already recorded wins over the default: a stored "tags" = true stays
            // collapsed.
            if (!collapsed.contains(uid))
                collapsed.insert(uid, false);
        }
        d->settings->setValue(key, collapsed);
        d->settings->setValue(firstLaunchKey, true);
    }
    QSet<QString> expanded;
    const QVariantMap collapsed = d->settings->value(key).toMap();
    for (auto it = collapsed.cbegin(); it != collapsed.cend(); ++it) {
        if (!it.value().toBool())
            expanded.insert(it.key());
    }
    expandItems(expanded);
}

// Only opens nodes; those outside the set are left as they are. Uids without a node in the current
// content are skipped, and their stored entries remain for when the node returns.
void ZRTreeController::expandItems(const QSet<QString> &uids)
{
    d->restoring = true;
    // A node stored as expanded opens its parent too, even when the parent is stored as collapsed.
    for (const QString &uid : uids) {
        const QModelIndex item = itemForUID(uid);
        if (item.isValid() && item.parent().isValid())
            d->treeView->expand(item.parent());
    }
    for (const QString &uid : uids) {
        const QModelIndex item = itemForUID(uid);
        if (item.isValid()) {
            d->treeView->expand(item);
            zqLogDebug(u"#tree Expanded item with UID: "_s + uid);
        }
    }
    d->restoring = false;
}

void ZRTreeController::setNextUIDToBeSelected(const std::optional<QString> &uid, bool activateEditing)
{
    d->nextUIDToBeSelected = uid;
    // Without a uid there is no title to open, so the editing request is dropped.
    d->nextActivateEditing = uid && activateEditing;
}

const std::optional<QString> &ZRTreeController::nextUIDToBeSelected() const
{
    return d->nextUIDToBeSelected;
}

bool ZRTreeController::nextActivateEditing() const
{
    return d->nextActivateEditing;
}

bool ZRTreeController::refreshTitle(const QString &uid,
                                    const std::function<std::optional<QString>(const QString &)> &reader)
{
    const QModelIndex item = itemForUID(uid);
    ZRTreeObject *node = d->model->node(item);
    if (!node || !reader)
        return false;
    const std::optional<QString> title = reader(uid);
    // Equal titles change nothing, and a refreshed one is no rename: nothing is written back.
    if (!title || !node->refreshTitle(*title))
        return false;
    Q_EMIT d->model->dataChanged(item, item, {Qt::DisplayRole});
    return true;
}
