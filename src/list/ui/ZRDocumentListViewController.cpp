// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListViewController.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRTableView.h"
#include "foundation/ui/ZqModifierKeys.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRDorvaneLibrary.h"
#include "list/SearchPredicateBuilder.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ZRFilterViewController.h"
#include "list/ui/DocumentListDestinationManager.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "list/ui/ZRLibraryViewState.h"
#include "list/ui/ZRListNode.h"
#include "list/ui/ZRListSortKeys.h"
#include "list/ui/ZRSortMenu.h"
#include "model/ModelPredicates.h"
#include "window/ZRTreeObject.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

constexpr int filterBarHeight = 34;
const QString sortByFieldKey = u"sortByField"_s;
const QString sortAscendingKey = u"sortAscending"_s;
const QString splitKey = u"ZRDocumentListSplit"_s;

} // namespace

ZRDocumentListViewController::ZRDocumentListViewController(QObject *parent)
    : ZqViewController(parent)
{
    m_arrayController = new ZRDocumentArrayController(this);
    m_arrayController->setDelegate([this] { return moc(); });
    m_filterViewController = ZqViewControllerBase::create<ZRFilterViewController>(this);
    m_filterViewController->setReferenceController(this);
    connect(this, &ZqViewControllerBase::representedObjectChanged, this, [this] {
        didSetRepresentedObject();
    });
    addActions();
}

ZRDocumentListViewController::~ZRDocumentListViewController()
{
    runTeardownOnce();
}

void ZRDocumentListViewController::teardownBeforeDestruction()
{
    performDeinit();
    ZqViewController::teardownBeforeDestruction();
}

QSettings *ZRDocumentListViewController::settings() const
{
    if (m_settings)
        return m_settings;
    static QSettings *application = new QSettings(QCoreApplication::instance());
    return application;
}

std::shared_ptr<ZRDorvaneLibrary> ZRDocumentListViewController::dorvaneLibrary() const
{
    return std::dynamic_pointer_cast<ZRDorvaneLibrary>(library());
}

ManagedObjectContext *ZRDocumentListViewController::moc() const
{
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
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
    m_filterViewController->setManagedObjectContext(moc());
    // The bar lays its buttons out by hand and has no size hint of its own.
    m_filterViewController->view()->setMinimumHeight(filterBarHeight);
    listLayout->addWidget(m_filterViewController->view());
    m_tableView = new ZRTableView(listColumn);
    m_tableView->setObjectName(u"documentList"_s);
    listLayout->addWidget(m_tableView);
    configureTable();

    m_destinationView = new ZqView(splitter);
    m_destinationView->setObjectName(u"destinationView"_s);
    splitter->addWidget(listColumn);
    splitter->addWidget(m_destinationView);
    // Both panes grow with the window in the proportion the user left them; the divider is theirs to
    // move, and the next list opens where they put it.
    splitter->setObjectName(u"documentListSplit"_s);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({listWidth(), 560});
    // The list and the wider table keep a divider each.
    const QString key = splitKey + u'/' + QString::fromLatin1(metaObject()->className());
    splitter->restoreState(settings()->value(key).toByteArray());
    connect(splitter, &QSplitter::splitterMoved, this, [this, splitter, key] {
        settings()->setValue(key, splitter->saveState());
    });
    m_arrayController->awakeFromNib();
    return root;
}

void ZRDocumentListViewController::configureTable()
{
    m_cellView = shapeAsDocumentList(m_tableView, m_arrayController, this);
}

ZRDocumentTableCellView *ZRDocumentListViewController::shapeAsDocumentList(
    ZRTableView *table,
    ZRDocumentArrayController *documents,
    ZqViewControllerBase *delegate)
{
    table->setModel(documents);
    table->setSelectionModel(documents->selectionModel());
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
    table->setWordWrap(false);
    return cells;
}

void ZRDocumentListViewController::setupViewController()
{
    if (appliesSortDescriptors())
        loadSortSettings();
    setupTableView();
}

void ZRDocumentListViewController::setupTableView()
{
    if (!m_tableView) {
        zqLogWarning(u"#setupTableView - tableView is nil"_s);
        return;
    }
    // No drop feedback; a vertical drag over the rows extends the selection. The rows become a drag
    // source once the documents have a clipboard form (the documents writer).
    m_tableView->setDragEnabled(false);
    m_tableView->setDropIndicatorShown(false);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        handleDoubleClick(index.isValid() ? index.row() : -1);
    });
}

void ZRDocumentListViewController::setupViewVisible()
{
    setupViewControllers();
    if (ZRActionRouter *router = ZRActionRouter::forWidget(view()))
        router->addSupplementalTarget(this);
    addObservers();
}

void ZRDocumentListViewController::cleanupViewVisible()
{
    m_n.removeObservers();
    if (ZRActionRouter *router = isViewLoaded() ? ZRActionRouter::forWidget(view()) : nullptr)
        router->removeSupplementalTarget(this);
    if (m_manager) {
        m_manager->cleanup();
        m_manager.reset();
    }
}

void ZRDocumentListViewController::performDeinit()
{
    if (viewState() == ZqViewState::invalidated)
        return;
    if (viewState() == ZqViewState::visible)
        cleanupViewVisible();
    setViewState(ZqViewState::invalidated);
    zqLogDebug(u"#deinit ZRDocumentListViewController"_s);
    if (m_tableView) {
        m_tableView->setModel(nullptr);
        m_tableView->setParent(nullptr);
        delete m_tableView;
    }
    if (m_arrayController) {
        m_arrayController->invalidateController();
        m_arrayController->deleteLater();
        m_arrayController = nullptr;
    }
    if (m_filterViewController) {
        m_filterViewController->setRepresentedObject(QVariant());
        m_filterViewController = nullptr;
    }
    m_destinationView = nullptr;
}

// MARK: node and predicate

void ZRDocumentListViewController::didSetRepresentedObject()
{
    ZRTreeObject *node = zrTreeObject(representedObject());
    m_node = node ? node->weak_from_this().lock() : nullptr;
    if (!node)
        return;
    if (viewState() == ZqViewState::invalidated) {
        zqLogWarning(u"representedObject.didSet called after invalidate"_s);
        return;
    }
    if (!m_arrayController) {
        zqLogWarning(u"representedObject.didSet: arrayController is nil"_s);
        return;
    }
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    if (library)
        zrViewState(library)->currentTreeObject = m_node;
    if (m_filterViewController)
        m_filterViewController->setRepresentedObject(QVariant::fromValue(zrFilterNode(*node)));
    if (appliesSortDescriptors())
        m_arrayController->setSortDescriptors(sortDescriptors());
    // Holding a modifier while choosing the node keeps the search text for it.
    if (library && !zqIsOptionKeyDown() && !zqIsCommandKeyDown() && !zqIsShiftKeyDown())
        library->setSearchString(QString());
    m_arrayController->selectionModel()->clearSelection();
    prepareSortKeys();
    m_arrayController->safeSetFilterPredicate(updateFetchPredicate());
}

std::optional<Predicate> ZRDocumentListViewController::updateFetchPredicate()
{
    QList<Predicate> terms;
    if (ZRTreeObject *node = zrTreeObject(representedObject()); node && node->predicate())
        terms.append(*node->predicate());
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    if (library && !library->searchString().isEmpty()) {
        const SearchPredicateBuilder builder(moc());
        if (const std::optional<Predicate> search = builder.predicate(library->searchString()))
            terms.append(*search);
    }
    const std::optional<Predicate> filter =
        m_filterViewController ? m_filterViewController->predicate() : std::nullopt;
    if (filter)
        terms.append(*filter);
    if (library)
        zrViewState(library)->currentFilterPredicate = filter;
    terms.append(zqPredicateNotDeleted());
    return terms.size() == 1 ? terms.first() : Predicate::andPredicate(terms);
}

void ZRDocumentListViewController::reapplyPredicate()
{
    if (viewState() == ZqViewState::invalidated || !m_arrayController)
        return;
    if (m_cellView)
        m_cellView->updateLayout(std::nullopt);
    prepareSortKeys();
    m_arrayController->safeSetFilterPredicate(updateFetchPredicate());
}

// MARK: sorting

void ZRDocumentListViewController::prepareSortKeys()
{
    if (ManagedObjectContext *context = moc())
        zrPrepareTitleSort(*context, m_sortByField);
}

QList<SortDescriptor> ZRDocumentListViewController::sortDescriptors()
{
    if (!m_cachedSortDescriptors)
        m_cachedSortDescriptors = QList<SortDescriptor>{zrSortDescriptor(m_sortByField, m_sortAscending)};
    return *m_cachedSortDescriptors;
}

void ZRDocumentListViewController::applySortDescriptors()
{
    if (!m_arrayController)
        return;
    m_arrayController->setSortDescriptors(sortDescriptors());
    prepareSortKeys();
    m_arrayController->safeFetch();
}

void ZRDocumentListViewController::setSortByField(const QString &field)
{
    if (field == m_sortByField)
        return;
    m_sortByField = field;
    settings()->setValue(sortByFieldKey, field);
    m_cachedSortDescriptors.reset();
    applySortDescriptors();
}

void ZRDocumentListViewController::setSortAscending(bool ascending)
{
    if (ascending == m_sortAscending)
        return;
    m_sortAscending = ascending;
    settings()->setValue(sortAscendingKey, ascending);
    m_cachedSortDescriptors.reset();
    applySortDescriptors();
}

void ZRDocumentListViewController::loadSortSettings()
{
    // A field stored by another version, or edited by hand, that the list cannot sort by is not used.
    const QString stored = settings()->value(sortByFieldKey).toString();
    setSortByField(zrSortableFields().contains(stored) ? stored : zrDefaultSortField);
    setSortAscending(settings()->value(sortAscendingKey, false).toBool());
    if (m_arrayController)
        m_arrayController->setSortDescriptors(sortDescriptors());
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

struct SortEntry {
    const char *action;
    const char *field;
    void (ZRDocumentListViewController::*perform)();
};

const SortEntry sortFields[] = {
    {"doSortByDate:", "date", &ZRDocumentListViewController::doSortByDate},
    {"doSortByPaymentDate:", "paymentDate", &ZRDocumentListViewController::doSortByPaymentDate},
    {"doSortByGross:", "gross", &ZRDocumentListViewController::doSortByGross},
    {"doSortByCurrency:", "currencyCode", &ZRDocumentListViewController::doSortByCurrency},
    {"doSortByProvider:", "zqContact.title", &ZRDocumentListViewController::doSortByProvider},
    {"doSortByCategory:", "zqCategory.title", &ZRDocumentListViewController::doSortByCategory},
    {"doSortByUpdated:", "dateUpdated", &ZRDocumentListViewController::doSortByUpdated},
};

} // namespace

void ZRDocumentListViewController::addActions()
{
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
        m_actions.add(
            QString::fromLatin1(entry.action),
            [this, perform = entry.perform](QObject *) { (this->*perform)(); },
            [this, field, checks](QAction *item) { return checks(m_sortByField == field)(item); });
    }
    m_actions.add(
        u"doSortAscending:"_s,
        [this](QObject *) { doSortAscending(); },
        [this, checks](QAction *item) { return checks(m_sortAscending)(item); });
    m_actions.add(
        u"doSortDescending:"_s,
        [this](QObject *) { doSortDescending(); },
        [this, checks](QAction *item) { return checks(!m_sortAscending)(item); });
    // Copying takes the selected rows only: with none there is nothing to copy.
    m_actions.add(
        u"copy:"_s,
        [this](QObject *) { copy(); },
        [this](QAction *) {
            return m_arrayController && m_arrayController->selectionModel()->hasSelection();
        });
    m_actions.add(u"doMoveUp:"_s, [this](QObject *) { doMoveUp(); });
    m_actions.add(u"doMoveDown:"_s, [this](QObject *) { doMoveDown(); });
    m_actions.add(u"doShowDashboard:"_s, [this](QObject *) { doShowDashboard(); });
}

QMenu *ZRDocumentListViewController::sortMenu()
{
    if (m_sortMenu)
        return m_sortMenu;
    m_sortMenu = new QMenu(zqLocalized(u"Sort By"_s));
    connect(this, &QObject::destroyed, m_sortMenu, &QObject::deleteLater);
    zrAddSortItems(m_sortMenu);
    for (QAction *item : m_sortMenu->actions()) {
        if (!item->isSeparator())
            connect(item, &QAction::triggered, this, [this, item] {
                performAction(item->objectName(), item);
            });
    }
    connect(m_sortMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *item : m_sortMenu->actions()) {
            if (!item->objectName().isEmpty())
                validateAction(item->objectName(), item);
        }
    });
    return m_sortMenu;
}

// MARK: set-up and notifications

void ZRDocumentListViewController::setupViewControllers()
{
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    if (!library) {
        zqLogWarning(u"Cannot setup view controllers without library"_s);
        return;
    }
    m_manager.reset();
    m_manager =
        std::make_unique<DocumentListDestinationManager>(m_destinationView, library, m_arrayController);
    m_manager->setupManager();
}

void ZRDocumentListViewController::addObservers()
{
    const QPointer<ZRDocumentListViewController> weak(this);
    const auto reapply = [weak](const ZqNotification &) {
        if (weak)
            weak->reapplyPredicate();
    };
    m_n.addObserver(zq_shouldUpdateView, nullptr, reapply);
    m_n.addObserver(zq_shouldUpdateTree, nullptr, reapply);
    m_n.addObserver(zq_didChangeSearchString, nullptr, reapply);
    m_n.addObserver(zq_shouldSelectDocumentByUID, nullptr, [weak](const ZqNotification &notification) {
        if (weak)
            weak->selectAndReveal(notification);
    });
    m_n.addObserver(zq_didImportItem, nullptr, [weak](const ZqNotification &notification) {
        if (weak)
            weak->selectImportedDocuments(notification);
    });
    m_n.addObserver(zq_didUpdateDocumentsSelection, nullptr, [weak](const ZqNotification &) {
        if (weak && weak->m_manager)
            weak->m_manager->showSelectedViewController();
    });
}
