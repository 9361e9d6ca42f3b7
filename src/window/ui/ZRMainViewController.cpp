// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRMainViewController.h"

#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRActionTable.h"
#include "foundation/ui/ZRSplitView.h"
#include "foundation/ui/ZqView.h"
#include "library/LibraryState.h"
#include "library/UserLogStore.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqLibrarySyncState.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/LocalSchema.h"
#include "model/RecordLookup.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRTreeItemModel.h"
#include "window/ZRTreeRefresh.h"
#include "window/ui/DestinationViewManager.h"
#include "window/ui/ZRDockBadge.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRScrollView.h"
#include "window/ui/ZRTreeActions.h"
#include "window/ui/ZRTreeController.h"
#include "window/ui/ZRTreeItemPopover.h"
#include "window/ui/ZRTreeLibraryAccess.h"
#include "window/ui/ZRTreeRefreshFollowing.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Builds and runs the split view of a library window: the tree above a progress row on the left,
// the destination on the right. loadView() makes the widgets, viewDidLoad() connects the tree's
// controller, refresh and actions, and setupViewVisible() starts observing and creates the
// destination manager, which removeObservers() takes down again. Content flows from the library
// through the tree refresh into the tree controller, whose selection the manager turns into a
// destination. The library is held weakly and looked up again when needed, so callbacks must cope
// with its absence. Import progress arrives as notifications and drives the progress row.
constexpr int sidebarMinimum = 200;
constexpr int sidebarMaximum = 400;
constexpr int sidebarDefault = 240;
// Settings key of the sidebar's width, written when the splitter moves and read back once in
// setupViewVisible().
const QString dividerKey = u"ZRMainViewController"_s;

// Gives 0 for an entry that is missing, not convertible or a string: the number 5 yields 5, but
// the text "5" yields 0, although toInt() alone would convert it.
int numberUnder(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && value.typeId() != QMetaType::QString ? number : 0;
}

} // namespace

class ZRMainViewControllerPrivate
{
public:
    QSettings *settings = nullptr;
    std::weak_ptr<ZRLibraryRecords> library;
    QPointer<ZRSplitView> split;
    QPointer<ZROutlineView> treeView;
    // Null until viewDidLoad() has run, like treeRefresh, so methods that can be called earlier
    // check both. The two are children of the controller and are deleted by Qt, not by this class.
    ZRTreeController *treeController = nullptr;
    ZRTreeRefresh *treeRefresh = nullptr;
    QPointer<ZqView> destinationView;
    QPointer<QProgressBar> progressIndicator;
    QPointer<QToolButton> progressStop;
    QPointer<QToolButton> archivedButton;
    QGraphicsOpacityEffect *progressOpacity = nullptr;
    // Exists only between addObservers() and removeObservers(), and only if there was a library.
    // Code that shows a destination therefore checks it first.
    std::unique_ptr<DestinationViewManager> manager;
    ZRActionTable actions;
    QPointer<ZRTreeActions> treeActions;
    QPointer<ZRTreeItemPopover> treeItemPopover;
    // Set by doStopImport(). While it is true, the stop command is invalid, the stop button stays
    // hidden and the bar shows no amount.
    bool cancelled = false;
    // A stop is waiting for the import queue to report itself empty.
    bool stopPending = false;
    bool observing = false;
    // False until the stored width has been applied. Until then splitter moves are not saved, so
    // the first layout cannot overwrite the user's width.
    bool dividerRestored = false;
};

ZRMainViewController::ZRMainViewController(QSettings *settings, QObject *parent)
    : ZqViewController(parent)
    , d(std::make_unique<ZRMainViewControllerPrivate>())
{
    d->settings = settings;
    d->actions.add(
        ZqAction::doStopImport,
        [this](QObject *) { doStopImport(); },
        [this](QAction *) { return !d->cancelled; });
    d->actions.add(u"doUpdatePlaceholder"_s, [this](QObject *) { doUpdatePlaceholder(); });
}

ZRMainViewController::~ZRMainViewController()
{
    // Runs here, while the private state still exists and virtual calls still reach this class;
    // from a base class destructor they would not.
    runTeardownOnce();
    zqLogDebug(u"#deinit"_s);
}

void ZRMainViewController::teardownBeforeDestruction()
{
    removeObservers();
    ZqViewController::teardownBeforeDestruction();
}

std::shared_ptr<ZRLibraryRecords> ZRMainViewController::libraryRecords() const
{
    return d->library.lock();
}

// Sets the weak records pointer and the inherited library together. Call it before the view loads:
// viewDidLoad() takes the workspace id and the document events from the library present at that
// moment and does not fetch them again.
void ZRMainViewController::setLibraryRecords(const std::shared_ptr<ZRLibraryRecords> &library)
{
    d->library = library;
    setOwnLibrary(zrOpenLibrary(library));
}

ZRTreeController *ZRMainViewController::treeController() const
{
    return d->treeController;
}

std::shared_ptr<ZRTreeLibraryAccess> ZRMainViewController::treeLibrary() const
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    return library ? ZRTreeLibraryAccess::forLibrary(zrOpenLibrary(library)) : nullptr;
}

QWidget *ZRMainViewController::treeActionsView() const
{
    // Made with the view, and inside it: asking for the view itself would load it.
    return d->split;
}

ZRTreeActions *ZRMainViewController::treeActions() const
{
    return d->treeActions;
}

ZRTreeItemPopover *ZRMainViewController::treeItemPopover() const
{
    return d->treeItemPopover;
}

ZRTreeRefresh *ZRMainViewController::treeRefresh() const
{
    return d->treeRefresh;
}

ZqView *ZRMainViewController::destinationView() const
{
    return d->destinationView;
}

QProgressBar *ZRMainViewController::progressIndicator() const
{
    return d->progressIndicator;
}

QAbstractButton *ZRMainViewController::progressStop() const
{
    return d->progressStop;
}

QAbstractButton *ZRMainViewController::archivedButton() const
{
    return d->archivedButton;
}

DestinationViewManager *ZRMainViewController::manager() const
{
    return d->manager.get();
}

bool ZRMainViewController::isCancelled() const
{
    return d->cancelled;
}

const QList<ZRTreeObjectPtr> &ZRMainViewController::treeContent() const
{
    // The method returns a reference, so it needs a list that outlives the call even before the
    // tree refresh exists.
    static const QList<ZRTreeObjectPtr> none;
    return d->treeRefresh ? d->treeRefresh->treeContent() : none;
}

ZRActionTable &ZRMainViewController::actions()
{
    return d->actions;
}

QWidget *ZRMainViewController::loadView()
{
    auto *split = new ZRSplitView(Qt::Horizontal);
    split->setObjectName(nibName());
    split->setChildrenCollapsible(false);
    d->split = split;

    auto *sidebar = new QWidget(split);
    sidebar->setObjectName(u"sidebar"_s);
    auto *sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    d->treeView = new ZROutlineView(sidebar);
    d->treeView->setObjectName(u"treeView"_s);
    d->treeView->setFrameShape(QFrame::NoFrame);
    // A node popover points at its row: scrolling the tree closes it.
    new ZRScrollView(d->treeView);
    sidebarLayout->addWidget(d->treeView, 1);

    auto *bar = new QWidget(sidebar);
    bar->setObjectName(u"progressBar"_s);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    d->progressIndicator = new QProgressBar(bar);
    d->progressIndicator->setObjectName(u"progressIndicator"_s);
    d->progressIndicator->setTextVisible(false);
    d->progressIndicator->setMaximumHeight(8);
    d->progressIndicator->hide();
    // The bar is dimmed to 0.5 while a stop is under way and returns to 1.0 in finishStop(). The
    // widget takes ownership of the effect, hence the plain pointer in the private class.
    d->progressOpacity = new QGraphicsOpacityEffect(d->progressIndicator);
    d->progressOpacity->setOpacity(1.0);
    d->progressIndicator->setGraphicsEffect(d->progressOpacity);
    d->progressStop = new QToolButton(bar);
    d->progressStop->setObjectName(u"progressStop"_s);
    d->progressStop->setIcon(bar->style()->standardIcon(QStyle::SP_BrowserStop));
    d->progressStop->setToolTip(zqLocalized(u"window.main.stopImport"_s));
    d->progressStop->setAutoRaise(true);
    d->progressStop->hide();
    connect(d->progressStop, &QToolButton::clicked, this, &ZRMainViewController::doStopImport);
    d->archivedButton = new QToolButton(bar);
    d->archivedButton->setObjectName(u"archivedButton"_s);
    d->archivedButton->setCheckable(true);
    d->archivedButton->setAutoRaise(true);
    d->archivedButton->setText(zqLocalized(u"window.main.showArchived"_s));
    d->archivedButton->setToolTip(zqLocalized(u"window.main.showArchivedTip"_s));
    // The archive toggle's action belongs to the tree's view settings: it goes along the window's chain.
    connect(d->archivedButton, &QToolButton::clicked, this, [this] {
        if (ZRActionRouter *router = ZRActionRouter::forWidget(d->archivedButton))
            router->sendAction(ZqAction::doToggleArchiveVisibility, d->archivedButton);
    });
    barLayout->addWidget(d->progressIndicator, 1);
    barLayout->addWidget(d->progressStop);
    barLayout->addStretch(0);
    barLayout->addWidget(d->archivedButton);
    sidebarLayout->addWidget(bar);

    d->destinationView = new ZqView(split);
    d->destinationView->setObjectName(u"destinationView"_s);
    // The order of these two calls fixes the indexes that the stretch factors use: 0 is the
    // sidebar, which keeps its width when the window grows, and 1 is the destination, which takes
    // the extra space.
    split->addWidget(sidebar);
    split->addWidget(d->destinationView);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setMinLeft(sidebarMinimum);
    split->setMaxLeft(sidebarMaximum);
    connect(split, &QSplitter::splitterMoved, this, [this] {
        if (d->settings && d->dividerRestored)
            d->settings->setValue(dividerKey, d->split->dividerPosition());
    });
    return split;
}

void ZRMainViewController::viewDidLoad()
{
    ZqViewController::viewDidLoad();
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    const std::shared_ptr<ZRLibraryWorkers> workers = library ? library->workers() : nullptr;
    const std::shared_ptr<ZqLibrarySyncState> sync = workers ? workers->sync() : nullptr;
    // Any link from library to sync state may be missing; the tree controller then gets an empty
    // workspace id.
    d->treeController =
        new ZRTreeController(d->treeView, d->settings, sync ? sync->workspaceId() : QString(), this);
    // The tree's right click and its menu items are answered by the tree's actions; the popover follows
    // the rows' action buttons by itself.
    d->treeActions = new ZRTreeActions(*this, d->settings, this);
    d->treeView->setMenuDelegate(d->treeActions);
    d->treeItemPopover = new ZRTreeItemPopover(*this, this);

    // The tree is built from this controller's library, looked up at each build: it may go first.
    const QPointer<ZRMainViewController> guard(this);
    // Documents dragged onto a node are handed to it with the library shown now; none while it closes.
    d->treeController->model()->setDropTarget([guard]() -> std::optional<ZRTreeItemModel::DropTarget> {
        const std::shared_ptr<ZRLibraryRecords> shown = guard ? guard->libraryRecords() : nullptr;
        const std::shared_ptr<ManagedObjectContext> moc = shown ? shown->moc() : nullptr;
        if (!moc)
            return std::nullopt;
        return ZRTreeItemModel::DropTarget{moc.get(), shown->uid()};
    });
    // A contact, category or tag another machine renamed shows its new title without a rebuild.
    d->treeController->observeTreeCellUpdates([guard](const QString &uid) -> std::optional<QString> {
        const std::shared_ptr<ZRLibraryRecords> shown = guard ? guard->libraryRecords() : nullptr;
        ManagedObjectContext *moc = shown ? shown->safeMOC() : nullptr;
        if (!moc)
            return std::nullopt;
        // The callback gets a uid without its entity, so the three kinds are tried in turn and the
        // first record found gives the title.
        for (const char *entity :
             {ContactSchema::entityName, CategorySchema::entityName, TagSchema::entityName}) {
            if (ManagedObject *record = zqGetRecordObject(moc, QString::fromLatin1(entity), uid))
                return BaseSchema(record).title();
        }
        return std::nullopt;
    });
    ZRTreeRefresh::Providers providers;
    providers.library = [guard]() -> std::optional<ZRTreeLibrary> {
        const std::shared_ptr<ZRLibraryRecords> shown = guard ? guard->libraryRecords() : nullptr;
        const std::shared_ptr<ManagedObjectContext> moc = shown ? shown->moc() : nullptr;
        if (!moc)
            return std::nullopt;
        // The predicate holds the library weakly but the context strongly: a running build keeps
        // its context usable without keeping the library itself alive.
        const std::weak_ptr<ZRLibraryRecords> weak = shown;
        // A build on a worker holds its copy of this: the context stays alive until the build has ended,
        // also when the library closes (and drops its context) meanwhile.
        return ZRTreeLibrary{moc.get(), [weak, moc] {
                                 // A library that no longer exists counts as closed, so the
                                 // predicate answers true for it just as it does while one is
                                 // closing.
                                 const std::shared_ptr<ZRLibraryRecords> held = weak.lock();
                                 const LibraryState state =
                                     held ? held->libraryState() : LibraryState::closed;
                                 return state == LibraryState::closing || state == LibraryState::closed;
                             }};
    };
    // Reads the setting anew at each call, so a changed preference needs no rewiring. Without
    // settings, or without a stored value, unconfirmed documents are not asked for.
    providers.options = [settings = d->settings] {
        ZRTreeFactory::Options options;
        options.showUnconfirmed = settings && settings->value(u"ShowUnconfirmed"_s, false).toBool();
        return options;
    };
    providers.userLogWarnings = [guard]() -> std::optional<qint64> {
        const std::shared_ptr<ZRLibraryRecords> shown = guard ? guard->libraryRecords() : nullptr;
        // No log gives no value, which keeps an unknown count apart from a real count of zero.
        if (!shown || !shown->userLog())
            return std::nullopt;
        return shown->userLog()->warningOrErrorCount();
    };
    providers.dockBadge = [](qint64 unconfirmed) { ZRDockBadge::setCount(unconfirmed); };
    d->treeRefresh = new ZRTreeRefresh(std::move(providers), this);
    // The tree follows this window's library; the connections end with it.
    if (library)
        zrFollowDocumentEvents(library->documentEvents(), d->treeRefresh);
    connect(d->treeRefresh, &ZRTreeRefresh::treeContentChanged, this, [this] {
        d->treeController->setContent(d->treeRefresh->treeContent());
    });
    // A badge pass names the nodes whose counts changed; only their rows repaint.
    connect(d->treeRefresh,
            &ZRTreeRefresh::badgesApplied,
            d->treeController->model(),
            &ZRTreeItemModel::badgesChanged);
    // Only this window's tree decides what this window's destination shows.
    connect(d->treeController, &ZRTreeController::selectedNodeChanged, this, [this](ZRTreeObject *node) {
        // Without a manager the selection is not lost: setupViewVisible() shows the selected node
        // once the manager exists.
        if (d->manager)
            d->manager->showViewController(node);
    });
}

void ZRMainViewController::setupViewVisible()
{
    d->cancelled = false;
    // The tree controller is made in viewDidLoad(), and addObservers() uses the tree refresh made
    // there without a check, so setup must not go on before the view has loaded.
    if (!d->treeController) {
        zqLogError(u"treeController outlet is not connected"_s);
        return;
    }
    if (!d->dividerRestored && d->split) {
        // Once the window has laid the view out: before, its width is not the one the divider is for.
        const QPointer<ZRMainViewController> guard(this);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                // Setup can run twice before the first queued call does. Both calls then arrive,
                // and the second must not move the divider again.
                if (!guard || guard->d->dividerRestored)
                    return;
                QSettings *settings = guard->d->settings;
                // The flag is set only after the move, so a splitterMoved signal caused by
                // restoring the width is not written back to the settings. With nothing stored,
                // the width is 240.
                guard->d->split->dragDivider(settings ? settings->value(dividerKey, sidebarDefault).toInt()
                                                      : sidebarDefault);
                guard->d->dividerRestored = true;
            },
            Qt::QueuedConnection);
    }
    // Must come before the selected node is shown below, because this call creates the manager.
    addObservers();
    if (ZRActionRouter *router = ZRActionRouter::forWidget(view()))
        router->addSupplementalTarget(this);
    if (d->manager)
        d->manager->showViewController(d->treeController->selectedNode());
}

void ZRMainViewController::cleanupViewVisible()
{
    // Checks for a loaded view first, since view() would otherwise build one only to clean it up.
    // A view that is its own window() is not embedded in a window, so no router is looked up for
    // it; the observers are still removed.
    QWidget *shown = isViewLoaded() ? view() : nullptr;
    if (!shown || !shown->window() || shown->window() == shown)
        zqLogError(u"Assertion failed: cleanupView called but view is not in a window"_s);
    else if (ZRActionRouter *router = ZRActionRouter::forWidget(shown))
        router->removeSupplementalTarget(this);
    removeObservers();
}

void ZRMainViewController::addObservers()
{
    d->cancelled = false;
    d->treeRefresh->setVisible(true);
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    // Without a library there is no manager and no observer, and the observing flag stays false,
    // so a later removeObservers() has nothing to unregister.
    if (!library) {
        zqLogWarning(u"addObservers: Library is nil"_s);
        return;
    }
    d->manager = std::make_unique<DestinationViewManager>(d->destinationView, library, d->settings);
    d->manager->setupManager();

    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    const QPointer<ZRMainViewController> guard(this);
    // Posts may come from other threads: every handler runs on the main thread.
    const auto onMain = [guard](auto handler) {
        return [guard, handler](const ZqNotification &notification) {
            // With Qt's default connection type the lambda runs at once if the post comes from the
            // controller's thread and is queued otherwise. It therefore carries its own copy of
            // the notification.
            QMetaObject::invokeMethod(guard.data(), [guard, handler, notification] {
                if (guard)
                    handler(guard.data(), notification);
            });
        };
    };
    // The three observers are registered under this controller, so the single removeObserver()
    // call in removeObservers() ends them together.
    center.addObserver(this,
                       zq_shouldSelectTreeNode,
                       nullptr,
                       onMain([](ZRMainViewController *self, const ZqNotification &notification) {
                           self->handleSelectTreeNodeWithUID(notification.userInfo.value(u"object"_s));
                       }));
    center.addObserver(this,
                       zq_shouldUpdateProgressUI,
                       nullptr,
                       onMain([](ZRMainViewController *self, const ZqNotification &notification) {
                           self->handleProgress(notification.userInfo);
                       }));
    center.addObserver(
        this,
        zq_didChangeDocumentCount,
        nullptr,
        onMain([](ZRMainViewController *self, const ZqNotification &) { self->doUpdatePlaceholder(); }));
    d->observing = true;

    bool showArchived = false;
    if (const std::shared_ptr<ManagedObjectContext> moc = library->moc())
        moc->performAndWait([&] { showArchived = LocalSchema::zqSingleton(*moc).lShowArchived(); });
    // setChecked() does not emit clicked, so showing the stored state does not send the toggle
    // action.
    d->archivedButton->setChecked(showArchived);
}

// Reached from cleanupViewVisible() and again from the teardown, possibly without the view ever
// having loaded. Each step checks its own state, so a repeated call does no harm.
void ZRMainViewController::removeObservers()
{
    if (d->observing) {
        ZqNotificationCenter::defaultCenter().removeObserver(this);
        d->observing = false;
    }
    if (d->treeRefresh)
        d->treeRefresh->setVisible(false);
    if (d->manager) {
        d->manager->cleanup();
        d->manager.reset();
    }
    // Cleared after the manager has gone, so a selection change caused by emptying the tree opens
    // no destination.
    if (d->treeController)
        d->treeController->setContent({});
}

// Answers true even when there is no manager and nothing was shown, so the result does not tell
// whether the destination changed.
bool ZRMainViewController::doShowViewControllerFor(ZRTreeObject *node)
{
    if (d->manager)
        d->manager->showViewController(node);
    return true;
}

void ZRMainViewController::doUpdatePlaceholder()
{
    if (d->manager && d->treeController)
        d->manager->updateViewControllerIfNeeded(d->treeController->selectedNode());
}

void ZRMainViewController::handleSelectTreeNodeWithUID(const QVariant &uid)
{
    // Posts carry an untyped value; one that is not exactly a string is ignored rather than
    // converted.
    if (uid.typeId() != QMetaType::QString || !d->treeController)
        return;
    const QString text = uid.toString();
    // A node that is already selected is left alone, so the tree controller is not asked to select
    // it again.
    if (ZRTreeObject *selected = d->treeController->selectedNode(); selected && selected->uid() == text)
        return;
    d->treeController->selectNodeByUID(text);
}

// Turns one report into the state of the row. 3 of 10 shows the bar at 3 and hides the archive
// button; 0 of 10 shows a busy bar; 10 of 10 hides the bar and brings the archive button back.
// Missing numbers count as 0, so an empty report reads as 0 of 0.
void ZRMainViewController::handleProgress(const QVariantMap &progress)
{
    const int max = numberUnder(progress, u"max"_s);
    const int value = numberUnder(progress, u"value"_s);
    QProgressBar *bar = d->progressIndicator;
    // A single item has no steps in between to show, and during a stop the amount no longer
    // matters, so both use the busy form.
    const bool indeterminate = value == 0 || d->cancelled || max == 1;
    if (indeterminate) {
        // A range from 0 to 0 is how QProgressBar is told to show activity without an amount.
        bar->setRange(0, 0);
    } else {
        bar->setRange(0, max);
        bar->setValue(value);
    }
    bar->setVisible(value < max);
    d->archivedButton->setVisible(value >= max);
    d->progressStop->setVisible(value < max && !d->cancelled);
    // The import module reports 0 of 0 once its queue is empty: the end of a stop.
    if (d->stopPending && max == 0)
        finishStop();
}

void ZRMainViewController::doStopImport()
{
    // Set before the library is looked up, so progress reports that still come in do not bring the
    // stop button back.
    d->cancelled = true;
    d->progressStop->hide();
    d->progressOpacity->setOpacity(0.5);
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    ZqLibraryImport *module = library ? library->importModule() : nullptr;
    if (!module)
        return;
    // Set before stopAll(), so an end reported during that call already finds it. A stop ends
    // either with a progress report whose maximum is 0 or with the completion below; the first to
    // arrive clears the flag.
    d->stopPending = true;
    // The completion comes from a worker once the queue has drained; the stop ends on the main thread,
    // on the next turn at the earliest.
    const QPointer<ZRMainViewController> guard(this);
    module->stopAll([guard] {
        // The application object is the receiver because it lives on the main thread and does not
        // depend on this controller, which may be gone when the worker calls back.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard] {
                // If a progress report has already ended the stop, this does nothing; otherwise it
                // would reset the row a second time, perhaps during a new import.
                if (guard && guard->d->stopPending)
                    guard->finishStop();
            },
            Qt::QueuedConnection);
    });
}

// Returns the row to its idle look. Clearing the cancelled flag makes the stop command valid again
// and lets the next import show its amount and its stop button.
void ZRMainViewController::finishStop()
{
    d->stopPending = false;
    d->progressIndicator->hide();
    d->archivedButton->show();
    d->progressStop->hide();
    d->progressOpacity->setOpacity(1.0);
    d->cancelled = false;
}

// The controller's own table comes before the tree's actions. performAction() and validateAction()
// use the same order, so an action found in both is answered, run and validated by the same one.
bool ZRMainViewController::respondsToAction(const QString &action) const
{
    return d->actions.contains(action) || (d->treeActions && d->treeActions->respondsToAction(action));
}

void ZRMainViewController::performAction(const QString &action, QObject *sender)
{
    if (d->actions.contains(action))
        d->actions.perform(action, sender);
    else if (d->treeActions)
        d->treeActions->performAction(action, sender);
}

bool ZRMainViewController::validateAction(const QString &action, QAction *item)
{
    if (d->actions.contains(action))
        return d->actions.validate(action, item);
    // Before the view has loaded there are no tree actions, and an action outside the own table is
    // then reported as invalid.
    return d->treeActions && d->treeActions->validateAction(action, item);
}
