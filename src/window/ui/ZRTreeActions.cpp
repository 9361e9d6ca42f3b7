// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeActions.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/CoreDataContext.h"
#include "model/LocalSchema.h"
#include "model/RecordDeletion.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "model/ZqCoreDataManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRTreeArchiving.h"
#include "window/ZRTreeObject.h"
#include "window/ui/ZRDeleteConfirmation.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRTreeActionsProvider.h"
#include "window/ui/ZRTreeController.h"
#include "window/ui/ZRTreeLibraryAccess.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace
{

// Answers the actions of the source tree: it builds the context menu, sets the state of its items
// and carries out what was chosen. A secondary click runs treeContextMenu, which notes the clicked
// node and row; menu items carry just an action name and a tag, so the handlers read the noted
// node or row back later. Changes to existing records and to the settings go through
// performDirect, whereas a new record is made in the library's main context. The provider is asked
// for the library and the tree controller at the time of use, and either may be missing.
const QString viewModeKey = u"ViewMode"_s;

// The mode a view-mode sender carries: a segmented control's selected segment (the id of the checked
// button of a button group), else the tag of a menu or toolbar item (its data) or of a control (its
// "tag" property).
std::optional<int> viewModeOf(const QObject *sender)
{
    if (!sender)
        return std::nullopt;
    if (const auto *segments = qobject_cast<const QButtonGroup *>(sender))
        return segments->checkedId();
    if (const auto *action = qobject_cast<const QAction *>(sender))
        return action->data().toInt();
    // An unset property yields an invalid variant, whose toInt() would be 0 and pass for a real
    // mode.
    if (const QVariant tag = sender->property("tag"); tag.isValid())
        return tag.toInt();
    return std::nullopt;
}

} // namespace

// The action table and the state a context menu leaves for its actions. The provider and the
// defaults are plain pointers and not owned, so both must outlive the ZRTreeActions object.
class ZRTreeActionsPrivate
{
public:
    ZRActionTable table;
    ZRTreeActionsProvider *provider = nullptr;
    QSettings *defaults = nullptr;
    // Weak, because the tree may drop the node between the click and the action; the handlers then
    // find none and do nothing.
    std::weak_ptr<ZRTreeObject> contextNode;
    // Counted over the visible rows from 0; -1 after a click that met no row.
    qint64 contextRow = 0;
};

ZRTreeActions::ZRTreeActions(ZRTreeActionsProvider &provider, QSettings *defaults, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRTreeActionsPrivate>())
{
    d->provider = &provider;
    d->defaults = defaults;
    // Binds an action name to a handler and to the shared validator. The validator gets the name
    // as well, since one function serves the whole table. An action has to be added here to be
    // answered by respondsToAction.
    const auto add = [this](const QString &action, void (ZRTreeActions::*method)(QObject *)) {
        d->table.add(
            action,
            [this, method](QObject *sender) { (this->*method)(sender); },
            [this, action](QAction *item) { return validateTreeMenuItem(action, item); });
    };
    add(ZqAction::doToggleArchive, &ZRTreeActions::doToggleArchive);
    add(ZqAction::doDeleteFromContextMenu, &ZRTreeActions::doDeleteFromContextMenu);
    add(ZqAction::doAddSender, &ZRTreeActions::doAddSender);
    add(ZqAction::doAddCategory, &ZRTreeActions::doAddCategory);
    add(ZqAction::doAddTag, &ZRTreeActions::doAddTag);
    add(ZqAction::doArchiveContacts, &ZRTreeActions::doArchiveContacts);
    add(ZqAction::doArchiveCategories, &ZRTreeActions::doArchiveCategories);
    add(ZqAction::doArchiveTags, &ZRTreeActions::doArchiveTags);
    add(ZqAction::doRenameFromMenu, &ZRTreeActions::doRenameFromMenu);
    add(ZqAction::doEmptyTrash, &ZRTreeActions::doEmptyTrash);
    add(ZqAction::doResetRecentList, &ZRTreeActions::doResetRecentList);
    add(u"doResetRecentList24h:"_s, &ZRTreeActions::doResetRecentList24h);
    add(ZqAction::paste, &ZRTreeActions::paste);
    add(ZqAction::doShowByDocumentDate, &ZRTreeActions::doShowByDocumentDate);
    add(ZqAction::doShowByPaymentDate, &ZRTreeActions::doShowByPaymentDate);
    add(ZqAction::doJournalView, &ZRTreeActions::doJournalView);
    add(ZqAction::doUpdateViewMode, &ZRTreeActions::doUpdateViewMode);
    add(ZqAction::doToggleArchiveVisibility, &ZRTreeActions::doToggleArchiveVisibility);
    add(ZqAction::doShowLibrarySettings, &ZRTreeActions::doShowLibrarySettings);
    // The handler holds a guarded pointer rather than the bare object, so a call arriving after
    // destruction does nothing.
    const QPointer<ZRTreeActions> guard(this);
    ZqNotificationCenter::defaultCenter().addObserver(this,
                                                      zq_setTreeNodeTitle,
                                                      nullptr,
                                                      [guard](const ZqNotification &notification) {
                                                          if (guard)
                                                              guard->performSetTreeNodeTitle(notification);
                                                      });
}

// The notification centre outlives this object, so the observer registered under it has to be
// withdrawn.
ZRTreeActions::~ZRTreeActions()
{
    ZqNotificationCenter::defaultCenter().removeObserver(this);
}

// The lock is released on return, so the pointer does not keep the node alive. Use it at once, and
// copy what is needed before anything that runs the event loop, as deleteContextNode does with the
// uid.
ZRTreeObject *ZRTreeActions::selectedNodeFromContextMenu() const
{
    return d->contextNode.lock().get();
}

// The node must be owned by a shared_ptr: weak_from_this is empty otherwise, and the node would
// read back as null.
void ZRTreeActions::setSelectedNodeFromContextMenu(ZRTreeObject *node)
{
    d->contextNode = node ? node->weak_from_this() : std::weak_ptr<ZRTreeObject>();
}

qint64 ZRTreeActions::selectedRowFromContextMenu() const
{
    return d->contextRow;
}

void ZRTreeActions::setSelectedRowFromContextMenu(qint64 row)
{
    d->contextRow = row;
}

// --- Menus

QAction *ZRTreeActions::makeMenuAction(const ZRTreeMenuItem &item, QObject *parent)
{
    auto *action = new QAction(parent);
    if (item.separator) {
        action->setSeparator(true);
        return action;
    }
    action->setText(zqLocalized(item.title));
    // The object name carries the action name and the data carries the tag; validation and the
    // view-mode and journal handlers read the tag back through data().
    action->setObjectName(item.action);
    action->setData(item.tag);
    return action;
}

bool ZRTreeActions::respondsToAction(const QString &action) const
{
    return d->table.contains(action);
}

void ZRTreeActions::performAction(const QString &action, QObject *sender)
{
    d->table.perform(action, sender);
}

bool ZRTreeActions::validateAction(const QString &action, QAction *item)
{
    return d->table.validate(action, item);
}

// Null tells ZROutlineView to fall back to the standard tree view handling; it is given for a view
// that is no outline and for a missing event.
QMenu *ZRTreeActions::menuForView(QWidget *view, QContextMenuEvent *event)
{
    auto *outline = qobject_cast<ZROutlineView *>(view);
    if (!outline || !event)
        return nullptr;
    // The outline's context-menu events come from its viewport, in the viewport's coordinates.
    return treeContextMenu(*outline, event->pos());
}

// Builds the menu for a position in the viewport and notes the clicked node and row for the
// actions. The menu belongs to the outline until didCloseMenu disposes of it.
QMenu *ZRTreeActions::treeContextMenu(ZROutlineView &outlineView, const QPoint &position)
{
    const QModelIndex index = outlineView.indexAt(position);
    QItemSelectionModel *selection = outlineView.selectionModel();
    // A click outside the selection moves it to the clicked row, so that menu and selection agree.
    // For a section heading the outline puts the old selection back after this returns.
    if (index.isValid() && selection && !selection->isSelected(index))
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // With two visible rows above the clicked one the loop below ends at 2. The initial -1 stays
    // when no row was hit.
    qint64 row = -1;
    if (index.isValid()) {
        // The row as the outline shows it: counted over the visible rows from the top.
        row = 0;
        for (QModelIndex above = outlineView.indexAbove(index); above.isValid();
             above = outlineView.indexAbove(above))
            ++row;
    }
    setSelectedRowFromContextMenu(row);
    setSelectedNodeFromContextMenu(index.isValid() ? outlineView.nodeAt(index) : nullptr);

    auto *menu = new QMenu(&outlineView);
    // A click that met no node gets an empty menu, not null, so the outline does not turn to its
    // fallback handling.
    ZRTreeObject *node = selectedNodeFromContextMenu();
    if (!node)
        return menu;
    // The items name their actions only; the router finds the target along the window's chain and lets it
    // validate them when the menu opens.
    ZRActionRouter *router = ZRActionRouter::forWidget(&outlineView);
    for (const ZRTreeMenuItem &item : zrTreeMenuItems(node, recordArchived(*node))) {
        QAction *action = makeMenuAction(item, menu);
        menu->addAction(action);
        if (router && !action->isSeparator())
            router->route(action);
    }
    // Done after the loop, so that the menu already holds its items.
    if (router)
        router->validateOnShow(menu);
    return menu;
}

// Deletion waits for the event loop, so the menu and its actions still exist while the caller
// finishes handling the event.
void ZRTreeActions::didCloseMenu(QMenu *menu, QEvent *)
{
    if (menu)
        menu->deleteLater();
}

// Three answers: archived, not archived, or none when there is no library context, the node has no
// stored uid or no record is found. The menu builder receives the difference.
std::optional<bool> ZRTreeActions::recordArchived(const ZRTreeObject &node) const
{
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    if (!moc || !node.hasStoredUid())
        return std::nullopt;
    std::optional<bool> archived;
    moc->performAndWait([&] {
        if (ManagedObject *record = zqGetRecordObject(moc.get(), u"BaseSchema"_s, node.uid()))
            archived = BaseSchema(record).zqIsArchived();
    });
    return archived;
}

// Works out whether an action is enabled and, where it has one, its check mark. Both are applied
// to the item if there is one; without an item the return value is the whole result.
bool ZRTreeActions::validateTreeMenuItem(const QString &action, QAction *item)
{
    // The shared settings record is only looked up: validation runs whenever a menu opens and must
    // neither save nor create the record.
    std::optional<SettingsSchema> settings;
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    const bool open = library && library->core() && !library->core()->closed() && moc;
    // Calls the reader if the library is open and the settings record exists. Otherwise the
    // caller's initial value stands, so each branch below must start from the value it wants for a
    // closed library.
    const auto read = [&](const std::function<void(const SettingsSchema &)> &reader) {
        if (!open)
            return;
        moc->performAndWait([&] {
            settings = zqGetRecordIncludingDeleted<SettingsSchema>(
                moc.get(),
                QString::fromLatin1(SettingsSchema::singletonUid));
            if (settings)
                reader(*settings);
        });
    };
    bool enabled = true;
    // Stays empty for actions without a check mark, which leaves the item's checkable state alone.
    std::optional<bool> checked;
    const int tag = item ? item->data().toInt() : 0;
    if (action == ZqAction::doAddSender || action == ZqAction::doAddCategory
        || action == ZqAction::doAddTag) {
        // Starts as false: without an open library or a settings record nothing can be added, and
        // otherwise the flag for that section decides.
        enabled = false;
        read([&](const SettingsSchema &record) {
            enabled = action == ZqAction::doAddSender     ? record.sShowContact()
                      : action == ZqAction::doAddCategory ? record.sShowCategory()
                                                          : record.sShowTag();
        });
    } else if (action == ZqAction::doJournalView) {
        int stored = 0;
        read([&](const SettingsSchema &record) { stored = record.sJournalViewPerYear(); });
        // With no record the stored value stays 0, so the item with tag 0 is ticked; with 2 stored
        // the item with tag 2 is.
        checked = tag == stored;
    } else if (action == ZqAction::doUpdateViewMode) {
        checked = d->defaults && tag == d->defaults->value(viewModeKey, 0).toInt();
    } else if (action == ZqAction::paste) {
        enabled = ZRTreeLibraryAccess::containsSupportedType(QApplication::clipboard()->mimeData());
    } else if (action == ZqAction::doResetRecentList || action == u"doResetRecentList24h:"_s) {
        float start = 0;
        read([&](const SettingsSchema &record) { start = record.sImportDateRecent(); });
        // A start of 0 means that no list was begun by hand. The two actions are opposites, so one
        // of them is ticked: start 0 ticks the 24h item, another start ticks the first.
        const bool listStarted = settings && start != 0;
        checked = action == ZqAction::doResetRecentList ? listStarted : !listStarted;
    } else if (action == ZqAction::doShowByDocumentDate || action == ZqAction::doShowByPaymentDate) {
        bool payment = false;
        read([&](const SettingsSchema &record) { payment = record.sPaymentDateSignificant(); });
        checked = action == ZqAction::doShowByPaymentDate ? payment : !payment;
    }
    if (!item)
        return enabled;
    item->setEnabled(enabled);
    if (checked) {
        item->setCheckable(true);
        item->setChecked(*checked);
    }
    return enabled;
}

// --- Record actions

bool ZRTreeActions::performDirect(const std::function<void(ManagedObjectContext &)> &change) const
{
    // Runs a change in a context supplied by the library's manager and tells whether it went
    // through. False means a missing or closed library or an exception; the exception ends here,
    // so an action handler never has to deal with one.
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    ZqCoreDataManager *core = library ? library->core() : nullptr;
    if (!core || core->closed())
        return false;
    try {
        // Both calls wait until the change has run, which is why callers may capture their locals
        // by reference.
        core->performDirectAndWait(
            [&](ManagedObjectContext &context) { context.performAndWait([&] { change(context); }); });
        return true;
    } catch (const std::exception &error) {
        // The manager has logged it already (closed meanwhile, or the save failed).
        zqLogDebug(u"#tree Tree action dropped: "_s + QString::fromUtf8(error.what()));
        return false;
    }
}

// Writes a title edited in the tree to the stored record. The new title is taken from the node, so
// the node must already carry it when the notification is posted.
void ZRTreeActions::performSetTreeNodeTitle(const ZqNotification &notification)
{
    auto *node = qobject_cast<ZRTreeObject *>(notification.userInfo.value(u"node"_s).value<QObject *>());
    // The node comes in the user info and as the notification's object; both must be the same, so
    // a mismatched or missing one is refused.
    if (!node || node != notification.object) {
        zqLogWarning(u"Invalid notification object for handleUpdateTreeNodeTitle"_s);
        return;
    }
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    if (!library || !library->core()) {
        zqLogWarning(u"No moc in library for handleUpdateTreeNodeTitle"_s);
        return;
    }
    if (!node->hasStoredUid() || node->uid().isEmpty()) {
        zqLogWarning(u"Tree object missing uid or title"_s);
        return;
    }
    const QString uid = node->uid();
    const QString title = node->title();
    performDirect([&](ManagedObjectContext &context) {
        // The record is looked up by uid in the writing context, because a record object from the
        // main context must not be used in another one.
        ManagedObject *record = zqGetRecordObject(&context, u"BaseSchema"_s, uid);
        // An unchanged title writes nothing.
        if (record && BaseSchema(record).title() != title)
            BaseSchema(record).setTitle(title);
    });
}

// Looks the record up again by uid in the writing context and applies the change to it. A uid
// without a record changes nothing, and the outcome of performDirect is not reported.
void ZRTreeActions::performOnRecord(const QString &uid, const std::function<void(BaseSchema &)> &change)
{
    performDirect([&](ManagedObjectContext &context) {
        if (ManagedObject *record = zqGetRecordObject(&context, u"BaseSchema"_s, uid)) {
            BaseSchema view(record);
            change(view);
        }
    });
}

void ZRTreeActions::toggleArchiveOfContextNode()
{
    ZRTreeObject *node = selectedNodeFromContextMenu();
    if (!node || !node->hasStoredUid())
        return;
    // The flag is read and flipped inside the change, so it reverses the stored state even if that
    // moved on since the menu was built.
    performOnRecord(node->uid(), [](BaseSchema &record) { record.setZqIsArchived(!record.zqIsArchived()); });
}

// Asks before deleting the record of the clicked node. With a window the question is a sheet-like
// box that returns at once, and the deletion follows from its finished signal; without one the
// call blocks until it is answered.
void ZRTreeActions::deleteContextNode(QWidget *window)
{
    ZRTreeObject *node = selectedNodeFromContextMenu();
    if (!node || !node->hasStoredUid())
        return;
    // Copied now, as the node may be gone by the time the question is answered.
    const QString uid = node->uid();
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    if (!moc)
        return;
    QString title;
    // Kept apart from the title, because a record may well have an empty one; a record that no
    // longer exists ends the action without a question.
    bool found = false;
    moc->performAndWait([&] {
        if (ManagedObject *record = zqGetRecordObject(moc.get(), u"BaseSchema"_s, uid)) {
            found = true;
            title = BaseSchema(record).title();
        }
    });
    if (!found)
        return;
    const ZqAlert alert = zrDeleteRecordAlert(title);
    const QPointer<ZRTreeActions> guard(this);
    // Holds just the guard and the uid, so it can run later without relying on the node or on this
    // object still being there.
    const auto remove = [guard, uid] {
        if (guard)
            guard->performOnRecord(uid, [](BaseSchema &record) { zqMarkRecordDeleted(record.object()); });
    };
    if (!window) {
        // Without a window the question is application-modal; a deletion is never unasked.
        if (zrConfirmRecordDeletion(title))
            remove();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning,
                                QApplication::applicationDisplayName(),
                                alert.message,
                                QMessageBox::NoButton,
                                window);
    if (alert.information)
        box->setInformativeText(*alert.information);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The alert's first button deletes and the second cancels, so the list must hold these two in
    // that order.
    QAbstractButton *deleteButton = box->addButton(alert.buttons.at(0), QMessageBox::DestructiveRole);
    box->addButton(alert.buttons.at(1), QMessageBox::RejectRole);
    // The clicked button is compared, as the result code of custom buttons does not name a
    // standard button. The removal is put off to the next turn of the event loop, after the box
    // has finished its signal.
    connect(box, &QMessageBox::finished, this, [box, deleteButton, remove] {
        if (box->clickedButton() == deleteButton)
            QTimer::singleShot(0, qApp, remove);
    });
    box->open();
}

// Creates an empty record of the given entity in the main context and asks the tree to select it.
// Unlike the other record actions it does not use performDirect, so it saves the context itself.
void ZRTreeActions::addTreeRecord(const QString &entityName)
{
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    if (!moc)
        return;
    QString uid;
    moc->performAndWait([&] {
        ManagedObject *record = zqCreateRecordObject(*moc, entityName, std::nullopt, u""_s, u"menu"_s);
        uid = BaseSchema(record).uid();
    });
    // Announced before the save, so that a tree update set off by the save already finds the uid
    // to select.
    if (ZRTreeController *tree = d->provider->treeController())
        tree->setNextUIDToBeSelected(uid, true);
    zqSaveAndHandleError(*moc);
}

// Runs the scan on a worker thread and reports the number of archived records. The callback gets
// -1 when there is no open context or manager or when the scan throws. In the first case it is
// called directly, before this returns; otherwise it is queued to the main thread. An empty
// callback is allowed.
void ZRTreeActions::archiveEmptyRecords(std::function<std::int64_t(ManagedObjectContext &)> scan,
                                        std::function<void(std::int64_t)> done)
{
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    // Taken here: the library's accessors belong to the main thread; the manager lives as long as it.
    ZqCoreDataManager *core = moc ? library->core() : nullptr;
    if (!core) {
        if (done)
            done(-1);
        return;
    }
    // The scan reads and writes in a private child of the main-queue context, off the main thread. The
    // library and its context are main-thread objects: the worker hands them back with its result.
    zqWorkerPool()->start([library = library, moc = moc, core, scan = std::move(scan), done]() mutable {
        // Stays -1 if the scan throws, which keeps a failure apart from a scan that found nothing
        // and gives 0.
        std::int64_t archived = -1;
        try {
            archived =
                core->performDirectAndWait([&](ManagedObjectContext &context) { return scan(context); });
        } catch (const std::exception &error) {
            zqLogWarning(u"#tree Archiving empty records failed: "_s + QString::fromUtf8(error.what()));
        }
        // qApp lives on the main thread, so the queued lambda runs there. std::exchange empties
        // the worker's own copies, so that destroying its closure cannot drop the last reference
        // to the library on the worker; the outer lambda is mutable for this reason.
        QMetaObject::invokeMethod(
            qApp,
            [library = std::exchange(library, nullptr),
             moc = std::exchange(moc, nullptr),
             done = std::exchange(done, nullptr),
             archived] {
                // The worker's changes reached the main-queue context; one save writes them. A library
                // that began to close meanwhile saves no more: its last save went out while its changes
                // still became transactions.
                if (archived > 0 && library->isReady())
                    zqSaveAndHandleError(*moc);
                // Comes after the save. A result of 3 is saved and then reported, while 0 and -1
                // are reported without a save.
                if (done)
                    done(archived);
            },
            Qt::QueuedConnection);
    });
}

void ZRTreeActions::doToggleArchive(QObject *)
{
    toggleArchiveOfContextNode();
}

void ZRTreeActions::doDeleteFromContextMenu(QObject *)
{
    // Without a view the window is null, and deleteContextNode then asks with an application-modal
    // question.
    QWidget *view = d->provider->treeActionsView();
    deleteContextNode(view ? view->window() : nullptr);
}

void ZRTreeActions::doAddSender(QObject *)
{
    addTreeRecord(QString::fromLatin1(ContactSchema::entityName));
}

void ZRTreeActions::doAddCategory(QObject *)
{
    addTreeRecord(QString::fromLatin1(CategorySchema::entityName));
}

void ZRTreeActions::doAddTag(QObject *)
{
    addTreeRecord(QString::fromLatin1(TagSchema::entityName));
}

// The three archive actions differ in the scan they pass and take no callback, so a failure shows
// up in the log alone.
void ZRTreeActions::doArchiveContacts(QObject *)
{
    archiveEmptyRecords(&performArchiveContacts);
}

void ZRTreeActions::doArchiveCategories(QObject *)
{
    archiveEmptyRecords(&performArchiveCategories);
}

void ZRTreeActions::doArchiveTags(QObject *)
{
    archiveEmptyRecords(&performArchiveTags);
}

void ZRTreeActions::doRenameFromMenu(QObject *)
{
    ZRTreeController *tree = d->provider->treeController();
    // Needs a row noted by an earlier context menu. Neither -1 for a click beside the rows nor row
    // 0 at the top starts an edit.
    if (tree && d->contextRow > 0)
        tree->becomeFirstResponderAtRow(int(d->contextRow));
}

// --- View settings

void ZRTreeActions::changeSharedSettings(const std::function<void(SettingsSchema &)> &change)
{
    // Applies a change to the settings record in the writing context. The wrapper belongs to that
    // context and must not be kept beyond the change.
    performDirect([&](ManagedObjectContext &context) {
        SettingsSchema settings = SettingsSchema::zqSingleton(context);
        change(settings);
    });
}

void ZRTreeActions::doEmptyTrash(QObject *)
{
    if (const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary())
        library->emptyTrash();
}

// For example 1700000100 becomes 1700000128 as a float, 28 s ahead, and the step down gives
// 1700000000. The time 1700000000 is itself a multiple of 128 and stays as it is.
float ZRTreeActions::recentImportsStart(qint64 secondsSince1970)
{
    // A float carries 24 bits: today's times round to multiples of 128 s, half of them upwards, into the
    // future. The next float below is taken then, so that the list never starts after now.
    float start = float(secondsSince1970);
    // Compared as doubles, which hold both values exactly. Comparing the integer with the float
    // directly would round the integer the same way and hide the difference.
    if (double(start) > double(secondsSince1970))
        start = std::nextafter(start, 0.0f);
    return start;
}

void ZRTreeActions::resetRecentList(bool now)
{
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    if (!library)
        return;
    // The value 0 is what validation reads as no list begun by hand, so doResetRecentList24h moves
    // the check mark to its own item.
    const float start = now ? recentImportsStart(QDateTime::currentSecsSinceEpoch()) : 0.0f;
    if (library->isReady()) {
        changeSharedSettings([start](SettingsSchema &settings) { settings.setSImportDateRecent(start); });
    } else if (const std::shared_ptr<ManagedObjectContext> moc = library->moc()) {
        zqSaveAndHandleError(*moc);
    }
}

void ZRTreeActions::doResetRecentList(QObject *)
{
    resetRecentList(true);
}

void ZRTreeActions::doResetRecentList24h(QObject *)
{
    resetRecentList(false);
}

void ZRTreeActions::paste(QObject *)
{
    const std::shared_ptr<ZRTreeLibraryAccess> library = d->provider->treeLibrary();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // The clipboard may offer no data object, and the import takes a reference, so the pointer is
    // checked first.
    if (library && data)
        library->importData(*data);
}

void ZRTreeActions::doShowByDocumentDate(QObject *)
{
    changeSharedSettings([](SettingsSchema &settings) { settings.setSPaymentDateSignificant(false); });
}

void ZRTreeActions::doShowByPaymentDate(QObject *)
{
    changeSharedSettings([](SettingsSchema &settings) { settings.setSPaymentDateSignificant(true); });
}

void ZRTreeActions::setJournalView(int tag)
{
    changeSharedSettings([tag](SettingsSchema &settings) {
        // Other codes are refused; the save happens all the same.
        if (zrIsJournalModeCode(tag))
            settings.setSJournalViewPerYear(qint16(tag));
    });
}

void ZRTreeActions::doJournalView(QObject *sender)
{
    // The journal code travels as the tag of a menu item; a sender of another kind, or none, is
    // ignored.
    if (const auto *item = qobject_cast<QAction *>(sender))
        setJournalView(item->data().toInt());
}

// Stores the mode, leaves the settings node if that is selected, and has the destination shown
// again. The mode is written first, so that it is in the defaults before the destination is
// chosen.
void ZRTreeActions::setViewMode(int mode)
{
    if (d->defaults) {
        d->defaults->setValue(viewModeKey, mode);
        d->defaults->sync();
    }
    ZRTreeController *tree = d->provider->treeController();
    // The library settings have no list to switch.
    if (tree && tree->selectedNode() && tree->selectedNode()->uid() == u"settings"_s)
        tree->selectNodeByUID(u"all"_s);
    // The selection is read again here, as selecting "all" may just have changed it. Without a
    // tree controller the provider gets null.
    d->provider->doShowViewControllerFor(tree ? tree->selectedNode() : nullptr);
}

void ZRTreeActions::doUpdateViewMode(QObject *sender)
{
    const std::optional<int> mode = viewModeOf(sender);
    // Tested for presence, not for the value, because 0 is a mode like the others.
    if (!mode) {
        zqLogWarning(u"#mainvc doUpdateViewMode: Unknown sender type"_s);
        return;
    }
    setViewMode(*mode);
}

// The flag lives in the local settings record, not in the shared one that changeSharedSettings
// writes. Reading and flipping it within one change keeps the two steps together.
void ZRTreeActions::doToggleArchiveVisibility(QObject *)
{
    performDirect([](ManagedObjectContext &context) {
        LocalSchema settings = LocalSchema::zqSingleton(context);
        settings.setLShowArchived(!settings.lShowArchived());
    });
}

void ZRTreeActions::doShowLibrarySettings(QObject *)
{
    // Selects by notification instead of calling the tree controller: the uid "settings" travels
    // under "object", the main view controller selects the node, and no controller is needed here.
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode,
                                               nullptr,
                                               {{u"object"_s, u"settings"_s}});
}
