// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListViewController.h"

#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRTableView.h"
#include "foundation/ui/ZqModifierKeys.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "library/ZRLibraryRecords.h"
#include "list/SearchPredicateBuilder.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/DocumentListDestinationManager.h"
#include "list/ui/ZRDocumentListViewControllerPrivate.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "list/ui/ZRFilterViewController.h"
#include "list/ui/ZRLibraryViewState.h"
#include "list/ui/ZRListNode.h"
#include "list/ui/ZRListSortKeys.h"
#include "list/ui/ZRSortMenu.h"
#include "model/ModelPredicates.h"
#include "model/SettingsRecords.h"
#include "window/ZRTreeObject.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

constexpr int filterBarHeight = 34;
// The sort keys carry no class name, unlike the split key, to which loadView appends one. List
// classes that share a settings object therefore share the sort order but keep a divider position
// each.
const QString sortByFieldKey = u"sortByField"_s;
const QString sortAscendingKey = u"sortAscending"_s;
const QString splitKey = u"ZRDocumentListSplit"_s;

} // namespace

ZRDocumentListViewController::ZRDocumentListViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                                                           QSettings *settings,
                                                           QObject *parent)
    : ZqViewController(parent)
    , d(std::make_unique<ZRDocumentListViewControllerPrivate>())
{
    d->library = library;
    setOwnLibrary(zrOpenLibrary(library));
    d->settings = settings;
    // A settings object of its own is made only when the caller passes none; settings() then falls
    // back to it.
    if (!settings)
        d->ownSettings = std::make_unique<QSettings>();
    d->arrayController = new ZRDocumentArrayController(this);
    // The context is asked for at each use and not stored, so that the array controller gets null
    // once the library has gone and not a dangling pointer.
    d->arrayController->setDelegate([this] { return moc(); });
    d->filterViewController = ZqViewControllerBase::create<ZRFilterViewController>(this);
    d->filterViewController->setReferenceController(this);
    // Connected after the array controller and the filter bar exist, because
    // didSetRepresentedObject hands the node on to both.
    connect(this, &ZqViewControllerBase::representedObjectChanged, this, [this] {
        didSetRepresentedObject();
    });
    // addDocumentsCommands reads the process-wide services at this moment, so document commands
    // installed later do not reach this list. The support form is the exception: its action looks
    // the command up whenever it runs.
    addActions();
    addDocumentActions();
    addDocumentsCommands();
}

ZRDocumentListViewController::~ZRDocumentListViewController()
{
    // Has to be called from this destructor: once the base class's destructor runs, virtual calls
    // no longer reach this class's teardownBeforeDestruction, and the private data is gone.
    runTeardownOnce();
}

void ZRDocumentListViewController::teardownBeforeDestruction()
{
    // This class lets go of its table and controllers first, while the base's part is still whole.
    performDeinit();
    ZqViewController::teardownBeforeDestruction();
}

ZRFilterViewController *ZRDocumentListViewController::filterViewController() const
{
    return d->filterViewController;
}

ZRDocumentArrayController *ZRDocumentListViewController::arrayController() const
{
    return d->arrayController;
}

ZRTableView *ZRDocumentListViewController::tableView() const
{
    return d->tableView;
}

ZqView *ZRDocumentListViewController::destinationView() const
{
    return d->destinationView;
}

ZRDocumentTableCellView *ZRDocumentListViewController::cellView() const
{
    return d->cellView;
}

DocumentListDestinationManager *ZRDocumentListViewController::manager() const
{
    return d->manager.get();
}

QSettings *ZRDocumentListViewController::settings() const
{
    return d->settings ? d->settings.data() : d->ownSettings.get();
}

const QString &ZRDocumentListViewController::sortByField() const
{
    return d->sortByField;
}

bool ZRDocumentListViewController::sortAscending() const
{
    return d->sortAscending;
}

const ZqNotificationObserver &ZRDocumentListViewController::notificationObservers() const
{
    return d->notificationObservers;
}

bool ZRDocumentListViewController::respondsToAction(const QString &action) const
{
    return d->actions.contains(action);
}

void ZRDocumentListViewController::performAction(const QString &action, QObject *sender)
{
    d->actions.perform(action, sender);
}

bool ZRDocumentListViewController::validateAction(const QString &action, QAction *item)
{
    return d->actions.validate(action, item);
}

// Null once the library has gone. Callers keep the answered pointer in a local variable for as
// long as they work with the library, so it can't close halfway.
std::shared_ptr<ZRLibraryRecords> ZRDocumentListViewController::libraryRecords() const
{
    return d->library.lock();
}

// The raw pointer keeps nothing alive, as the lock ends on return. Use it at once, ask again next
// time, and expect null after the library has gone.
ManagedObjectContext *ZRDocumentListViewController::moc() const
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    return library ? library->moc().get() : nullptr;
}

// MARK: view

QWidget *ZRDocumentListViewController::loadView()
{
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, root);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    auto *listColumn = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // The filter bar gets its context before its view is first asked for below.
    d->filterViewController->setManagedObjectContext(moc());
    // The bar lays its buttons out by hand and has no size hint of its own.
    d->filterViewController->view()->setMinimumHeight(filterBarHeight);
    listLayout->addWidget(d->filterViewController->view());
    d->tableView = new ZRTableView(listColumn);
    d->tableView->setObjectName(u"documentList"_s);
    listLayout->addWidget(d->tableView);
    configureTable();

    d->destinationView = new ZqView(splitter);
    d->destinationView->setObjectName(u"destinationView"_s);
    // Both children already have the splitter as their parent; adding them here settles their
    // order, list at 0 and destination at 1, which the stretch factors and the sizes count on.
    splitter->addWidget(listColumn);
    splitter->addWidget(d->destinationView);
    // Both panes grow with the window in the proportion the user left them; the divider is theirs to
    // move, and the next list opens where they put it.
    splitter->setObjectName(u"documentListSplit"_s);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({listWidth(), 560});
    // The list and the wider table keep a divider each.
    const QString key = splitKey + u'/' + QString::fromLatin1(metaObject()->className());
    // Restored after setSizes, so that a stored position wins over the default. On a first run the
    // value is an empty byte array, which restoreState refuses, and the default sizes stay.
    splitter->restoreState(settings()->value(key).toByteArray());
    // Saved as the divider is dragged. Neither setSizes nor restoreState emits splitterMoved, so
    // building the view does not overwrite the stored position.
    connect(splitter, &QSplitter::splitterMoved, this, [this, splitter, key] {
        settings()->setValue(key, splitter->saveState());
    });
    // Comes last, when the table and its cells are in place to show what the context delivers.
    d->arrayController->attachToContext();
    return root;
}

void ZRDocumentListViewController::configureTable()
{
    d->cellView = shapeAsDocumentList(d->tableView, d->arrayController, this);
    // The rows read this list's own library: with two windows open, the current one may be the other.
    const QPointer<ZRDocumentListViewController> guard(this);
    d->cellView->setShowPaymentSource([guard]() -> std::optional<bool> {
        const std::shared_ptr<ZRLibraryRecords> library = guard ? guard->libraryRecords() : nullptr;
        ManagedObjectContext *moc = library ? library->safeMOC() : nullptr;
        // No value means that the setting can't be known now, which differs from a stored false.
        if (!moc)
            return std::nullopt;
        return zqSharedSetting(*moc, &SettingsSchema::sShowPayment);
    });
}

// Works on its arguments alone and touches no member of the controller, so another table can be
// given the same look and behaviour with its own documents and delegate.
ZRDocumentTableCellView *ZRDocumentListViewController::shapeAsDocumentList(
    ZRTableView *table,
    ZRDocumentArrayController *documents,
    ZqViewControllerBase *delegate)
{
    table->setModel(documents);
    // Has to follow setModel, which installs a fresh selection model of its own. Sharing the array
    // controller's model is what makes a selection made in code, as in selectDocument, show in the
    // table, and a click reach selectedDocuments().
    table->setSelectionModel(documents->selectionModel());
    // The table is the parent because setItemDelegate takes no ownership; the cells are deleted
    // along with the table.
    auto *cells = new ZRDocumentTableCellView(table);
    cells->setDelegate(delegate);
    table->setItemDelegate(cells);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Fixed rows: the view never asks 100,000 rows for their height.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(ZRDocumentTableCellView::rowHeight);
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move between documents; Tab goes on to the pages and the info sidebar, as the
    // keyboard's only way to reach the document's fields.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    return cells;
}

void ZRDocumentListViewController::setupViewController()
{
    // The stored order is read before the table is set up. Lists that do not apply sort
    // descriptors skip it, and didSetRepresentedObject skips theirs by the same test.
    if (appliesSortDescriptors())
        loadSortSettings();
    setupTableView();
}

void ZRDocumentListViewController::setupTableView()
{
    if (!d->tableView) {
        zqLogWarning(u"#setupTableView - tableView is nil"_s);
        return;
    }
    // No drop feedback; a vertical drag over the rows extends the selection until the documents have a
    // clipboard form: then the selected rows are dragged out as documents.
    d->tableView->setDragEnabled(false);
    d->tableView->setDropIndicatorShown(false);
    d->tableView->setMenuDelegate(this);
    // Must come after dragging was turned off above, or the drag source it may turn on would be
    // undone.
    setupDragSource();
    connect(d->tableView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // An invalid index is passed on as row -1, for which handleDoubleClick finds no document
        // and does nothing.
        handleDoubleClick(index.isValid() ? index.row() : -1);
    });
}

// The destination manager is made before the observers are added, so a selection notice that comes
// in at once finds a pane manager to update. cleanupViewVisible undoes the three steps in reverse.
void ZRDocumentListViewController::setupViewVisible()
{
    setupViewControllers();
    if (ZRActionRouter *router = ZRActionRouter::forWidget(view()))
        router->addSupplementalTarget(this);
    addObservers();
}

void ZRDocumentListViewController::cleanupViewVisible()
{
    // Observers go first, so that no event calls into the manager while it is being taken down.
    removeObservers();
    if (ZRActionRouter *router = isViewLoaded() ? ZRActionRouter::forWidget(view()) : nullptr)
        router->removeSupplementalTarget(this);
    // cleanup() needs the manager alive, so it runs before the reset. The next time the view
    // becomes visible a new manager is made.
    if (d->manager) {
        d->manager->cleanup();
        d->manager.reset();
    }
}

void ZRDocumentListViewController::performDeinit()
{
    // The state doubles as the "already done" mark: a second call returns here.
    if (viewState() == ZqViewState::invalidated)
        return;
    if (viewState() == ZqViewState::visible)
        cleanupViewVisible();
    // Set only after the visible part was cleaned up, and before anything is released: from here
    // on reapplyPredicate and didSetRepresentedObject return early and do not touch controllers
    // that are going away.
    setViewState(ZqViewState::invalidated);
    zqLogDebug(u"#deinit ZRDocumentListViewController"_s);
    if (d->tableView) {
        // The table lets go of the model before either is destroyed, so it does not react to the
        // array controller being invalidated below. The cell delegate is a child of the table and
        // goes with it.
        d->tableView->setModel(nullptr);
        d->tableView->setParent(nullptr);
        delete d->tableView;
    }
    if (d->arrayController) {
        d->arrayController->invalidateController();
        // Deleted from the event loop and not on the spot, so that a call still running in the
        // array controller can return. The pointer is cleared right away, and the checks elsewhere
        // then see no controller.
        d->arrayController->deleteLater();
        d->arrayController = nullptr;
    }
    if (d->filterViewController) {
        d->filterViewController->setRepresentedObject(QVariant());
        d->filterViewController = nullptr;
    }
    d->destinationView = nullptr;
}

// MARK: node and predicate

void ZRDocumentListViewController::didSetRepresentedObject()
{
    ZRTreeObject *node = zrTreeObject(representedObject());
    // Takes a share in the node, so it stays alive while the list shows it, even if the tree drops
    // it.
    d->node = node ? node->weak_from_this().lock() : nullptr;
    // Clearing the represented object ends here: the list keeps its last predicate and rows.
    if (!node)
        return;
    if (viewState() == ZqViewState::invalidated) {
        zqLogWarning(u"representedObject.didSet called after invalidate"_s);
        return;
    }
    if (!d->arrayController) {
        zqLogWarning(u"representedObject.didSet: arrayController is nil"_s);
        return;
    }
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (library)
        zrViewState(*library)->currentTreeObject = d->node;
    // The bar gets the new node before updateFetchPredicate runs, because that reads the bar's
    // predicate.
    if (d->filterViewController)
        d->filterViewController->setRepresentedObject(QVariant::fromValue(zrFilterNode(*node)));
    if (appliesSortDescriptors())
        d->arrayController->setSortDescriptors(sortDescriptors());
    // Holding a modifier while choosing the node keeps the search text for it.
    if (library && !zqIsOptionKeyDown() && !zqIsCommandKeyDown() && !zqIsShiftKeyDown())
        library->setSearchString(QString());
    // The former node's selection is dropped before the new predicate brings in other rows.
    d->arrayController->selectionModel()->clearSelection();
    // Prepared before the predicate is set, since the fetch sorts by these keys.
    prepareSortKeys();
    d->arrayController->safeSetFilterPredicate(updateFetchPredicate());
}

// Joins the node, the search text, the filter bar and the not-deleted rule with "and". A node with
// a predicate, a search text that yields one and no filter give three terms; a node without a
// predicate, no search and no filter leave the last rule alone, which is returned unwrapped.
std::optional<Predicate> ZRDocumentListViewController::updateFetchPredicate()
{
    QList<Predicate> terms;
    if (ZRTreeObject *node = zrTreeObject(representedObject()); node && node->predicate())
        terms.append(*node->predicate());
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (library && !library->searchString().isEmpty()) {
        const SearchPredicateBuilder builder(moc());
        // A text from which the builder makes no predicate narrows nothing.
        if (const std::optional<Predicate> search = builder.predicate(library->searchString()))
            terms.append(*search);
    }
    const std::optional<Predicate> filter =
        d->filterViewController ? d->filterViewController->predicate() : std::nullopt;
    if (filter)
        terms.append(*filter);
    // Written even when there is no filter, so that the library's view state does not keep one the
    // user has cleared.
    if (library)
        zrViewState(*library)->currentFilterPredicate = filter;
    // Added without condition. It keeps deleted documents out of every node, and it guarantees
    // that the list of terms is never empty, which first() below relies on.
    terms.append(zqPredicateNotDeleted());
    return terms.size() == 1 ? terms.first() : Predicate::andPredicate(terms);
}

// The common answer to changed search text and to changed, removed or otherwise updated records.
// Unlike didSetRepresentedObject it keeps the search text, the sort order and the selection call
// out of it, and only rebuilds the predicate from the present state.
void ZRDocumentListViewController::reapplyPredicate()
{
    if (viewState() == ZqViewState::invalidated || !d->arrayController)
        return;
    if (d->cellView)
        d->cellView->updateLayout(std::nullopt);
    prepareSortKeys();
    d->arrayController->safeSetFilterPredicate(updateFetchPredicate());
}

// MARK: sorting

void ZRDocumentListViewController::prepareSortKeys()
{
    // Does nothing without a context, as after the library has closed.
    if (ManagedObjectContext *context = moc())
        zrPrepareTitleSort(*context, d->sortByField);
}

QList<SortDescriptor> ZRDocumentListViewController::sortDescriptors()
{
    // Built on demand and kept until a setter resets it. Code that changes the field or the
    // direction must reset this cache, or the list goes on sorting the old way.
    if (!d->cachedSortDescriptors)
        d->cachedSortDescriptors = QList<SortDescriptor>{zrSortDescriptor(d->sortByField, d->sortAscending)};
    return *d->cachedSortDescriptors;
}

void ZRDocumentListViewController::applySortDescriptors()
{
    if (!d->arrayController)
        return;
    // The descriptors and the prepared keys have to be in place before the fetch, which is what
    // puts the rows in the new order.
    d->arrayController->setSortDescriptors(sortDescriptors());
    prepareSortKeys();
    d->arrayController->safeFetch();
}

void ZRDocumentListViewController::setSortByField(const QString &field)
{
    // Choosing the field already in use neither writes the settings nor fetches again.
    if (field == d->sortByField)
        return;
    d->sortByField = field;
    settings()->setValue(sortByFieldKey, field);
    // Reset before applySortDescriptors, which would otherwise hand out the descriptor of the
    // former field.
    d->cachedSortDescriptors.reset();
    applySortDescriptors();
}

void ZRDocumentListViewController::setSortAscending(bool ascending)
{
    if (ascending == d->sortAscending)
        return;
    d->sortAscending = ascending;
    settings()->setValue(sortAscendingKey, ascending);
    d->cachedSortDescriptors.reset();
    applySortDescriptors();
}

void ZRDocumentListViewController::loadSortSettings()
{
    // A field stored by another version, or edited by hand, that the list cannot sort by is not used.
    const QString stored = settings()->value(sortByFieldKey).toString();
    // Goes through the setter, so a replaced value is also written back when it differs from the
    // current field. With "foo" stored, the default field is taken.
    setSortByField(zrSortableFields().contains(stored) ? stored : zrDefaultSortField);
    // Without a stored direction the list sorts descending.
    setSortAscending(settings()->value(sortAscendingKey, false).toBool());
    // Needed although the setters apply the order too: they return early when the stored values
    // equal the current ones, and the array controller would then have no descriptors yet.
    if (d->arrayController)
        d->arrayController->setSortDescriptors(sortDescriptors());
}

void ZRDocumentListViewController::doSortByDate()
{
    setSortByField(u"date"_s);
}

void ZRDocumentListViewController::doSortByPaymentDate()
{
    setSortByField(u"paymentDate"_s);
}

void ZRDocumentListViewController::doSortByGross()
{
    setSortByField(u"gross"_s);
}

void ZRDocumentListViewController::doSortByCurrency()
{
    setSortByField(u"currencyCode"_s);
}

// Sorts by a key path through the related record. The same string stands in sortFields, and the
// two must stay alike.
void ZRDocumentListViewController::doSortByProvider()
{
    setSortByField(u"zqContact.title"_s);
}

void ZRDocumentListViewController::doSortByCategory()
{
    setSortByField(u"zqCategory.title"_s);
}

void ZRDocumentListViewController::doSortByUpdated()
{
    setSortByField(u"dateUpdated"_s);
}

void ZRDocumentListViewController::doSortAscending()
{
    setSortAscending(true);
}

void ZRDocumentListViewController::doSortDescending()
{
    setSortAscending(false);
}

namespace
{

// Ties a menu action to the method that runs it and to the field by which its check mark is
// decided.
struct SortEntry {
    QLatin1StringView action;
    const char *field;
    void (ZRDocumentListViewController::*perform)();
};

// Each field has to equal the string its method passes to setSortByField. If they differ, the
// sorting still works but the menu item is never checked. A new sort order needs a row here, a
// method, and a place among the sortable fields, or loadSortSettings drops it at the next start.
const SortEntry sortFields[] = {
    {ZqAction::doSortByDate, "date", &ZRDocumentListViewController::doSortByDate},
    {ZqAction::doSortByPaymentDate, "paymentDate", &ZRDocumentListViewController::doSortByPaymentDate},
    {ZqAction::doSortByGross, "gross", &ZRDocumentListViewController::doSortByGross},
    {ZqAction::doSortByCurrency, "currencyCode", &ZRDocumentListViewController::doSortByCurrency},
    {ZqAction::doSortByProvider, "zqContact.title", &ZRDocumentListViewController::doSortByProvider},
    {ZqAction::doSortByCategory, "zqCategory.title", &ZRDocumentListViewController::doSortByCategory},
    {ZqAction::doSortByUpdated, "dateUpdated", &ZRDocumentListViewController::doSortByUpdated},
};

} // namespace

void ZRDocumentListViewController::addActions()
{
    // Makes a validator that sets the check mark and always enables the item. The action may be
    // null when a caller only asks whether the command is available.
    const auto checks = [](bool on) {
        return [on](QAction *item) {
            if (item) {
                item->setCheckable(true);
                item->setChecked(on);
            }
            return true;
        };
    };
    for (const SortEntry &entry : sortFields) {
        const QString field = QString::fromLatin1(entry.field);
        // The method and the field are captured by value, as the loop's variables end with each
        // round. The current sort field, however, is read at validation, so the mark follows later
        // changes.
        d->actions.add(
            entry.action,
            [this, perform = entry.perform](QObject *) { (this->*perform)(); },
            [this, field, checks](QAction *item) { return checks(d->sortByField == field)(item); });
    }
    d->actions.add(
        ZqAction::doSortAscending,
        [this](QObject *) { doSortAscending(); },
        [this, checks](QAction *item) { return checks(d->sortAscending)(item); });
    d->actions.add(
        ZqAction::doSortDescending,
        [this](QObject *) { doSortDescending(); },
        [this, checks](QAction *item) { return checks(!d->sortAscending)(item); });
    d->actions.add(ZqAction::doMoveUp, [this](QObject *) { doMoveUp(); });
    d->actions.add(ZqAction::doMoveDown, [this](QObject *) { doMoveDown(); });
    d->actions.add(u"doShowDashboard:"_s, [this](QObject *) { doShowDashboard(); });
    // Edit > Select All does what Ctrl+A in the list does; a focused text field answers it first.
    d->actions.add(
        ZqAction::selectAll,
        [this](QObject *) {
            if (d->tableView)
                d->tableView->selectAll();
        },
        [this](QAction *) {
            // Enabled only while the table shows at least one row; after the teardown there is no
            // table, and the answer is false.
            return d->tableView && d->tableView->model() && d->tableView->model()->rowCount() > 0;
        });
}

// MARK: set-up and notifications

void ZRDocumentListViewController::setupViewControllers()
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!library) {
        zqLogWarning(u"Cannot setup view controllers without library"_s);
        return;
    }
    // Destroyed before the next one is built. A plain assignment would build the new manager
    // first, and for a moment two would work on the same destination view.
    d->manager.reset();
    d->manager =
        std::make_unique<DocumentListDestinationManager>(d->destinationView, library, d->arrayController);
    d->manager->setupManager();
}

void ZRDocumentListViewController::addObservers()
{
    // The notification handlers hold the list weakly, so a notice that arrives late finds null and
    // not a deleted list.
    const QPointer<ZRDocumentListViewController> weak(this);
    const auto reapply = [weak](const ZqNotification &) {
        if (weak)
            weak->reapplyPredicate();
    };
    d->notificationObservers.addObserver(zq_didChangeSearchString, nullptr, reapply);
    d->notificationObservers.addObserver(zq_didUpdateDocumentsSelection,
                                         nullptr,
                                         [weak](const ZqNotification &) {
                                             // The manager exists only while the view is visible
                                             // and the library was open at that time.
                                             if (weak && weak->d->manager)
                                                 weak->d->manager->showSelectedViewController();
                                         });
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!library)
        return;
    ZRLibraryDocumentEvents *events = library->documentEvents();
    // Kept so that removeObservers can undo exactly these. Left connected, they would double when
    // the view is shown again, and each change would rebuild the predicate twice.
    d->eventConnections = {
        connect(events,
                &ZRLibraryDocumentEvents::documentsChanged,
                this,
                &ZRDocumentListViewController::reapplyPredicate),
        connect(events,
                &ZRLibraryDocumentEvents::recordsChanged,
                this,
                &ZRDocumentListViewController::reapplyPredicate),
        // A document gone to the trash or deleted leaves the list at once, before any save is announced.
        connect(events,
                &ZRLibraryDocumentEvents::documentsRemoved,
                this,
                &ZRDocumentListViewController::reapplyPredicate),
        connect(events,
                &ZRLibraryDocumentEvents::documentsInserted,
                this,
                &ZRDocumentListViewController::selectImportedDocuments),
        connect(events,
                &ZRLibraryDocumentEvents::selectionRequested,
                this,
                &ZRDocumentListViewController::selectAndReveal),
    };
}

void ZRDocumentListViewController::removeObservers()
{
    d->notificationObservers.removeObservers();
    // as_const keeps the loop from detaching the list, which would copy it for nothing.
    for (const QMetaObject::Connection &connection : std::as_const(d->eventConnections))
        disconnect(connection);
    d->eventConnections.clear();
}
