// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRDorvaneWindowController.h"

#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqNotificationObserver.h"
#include "foundation/ZqOperationQueue.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZqView.h"
#include "library/LibraryState.h"
#include "library/ZRLibraryEditingHost.h"
#include "library/ZRLibraryLifecycle.h"
#include "library/ZRLibraryRecords.h"
#include "window/ui/PasteboardHelper.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRMainViewController.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSizePolicy>
#include <QStyle>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace
{

// A tool bar the user can neither move nor hide.
QToolBar *fixedToolBar(const QString &name, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    // Qt offers this action for switching the bar on and off in the main window's context menu;
    // hidden, it gives no way to do so.
    bar->toggleViewAction()->setVisible(false);
    return bar;
}

// The window as its library's editing host: it lives as long as the window, unlike the loading overlay.
class WindowEditingHost final : public ZRLibraryEditingHost
{
public:
    explicit WindowEditingHost(ZRDorvaneWindow *window)
        : ZRLibraryEditingHost(window)
        , m_window(window)
    {
    }

    void endEditing() override
    {
        // The pointer clears itself when the window is destroyed, so a late call does nothing.
        if (m_window)
            m_window->endEditing();
    }

private:
    QPointer<ZRDorvaneWindow> m_window;
};

} // namespace

// State of one window controller. Window, widgets and main view controller are held through
// QPointer because they can be deleted by their own owners first; the library is held weakly, so
// an open window does not keep it alive.
class ZRDorvaneWindowControllerPrivate
{
public:
    QSettings *settings = nullptr;
    QPointer<ZRDorvaneWindow> window;
    std::weak_ptr<ZRLibraryRecords> library;
    ZqNotificationObserver n{u"windowController"_s};
    // Both connections are kept so that a change of library, or prepareClose, can cut exactly
    // these two.
    QMetaObject::Connection stateConnection;
    QMetaObject::Connection searchConnection;
    // Holds the tool bar's place while the library loads; finishLoading swaps it for the real one.
    QPointer<QToolBar> emptyToolbar;
    QPointer<QToolBar> toolbar;
    QPointer<QLineEdit> searchField;
    QPointer<QMenu> importMenu;
    QPointer<ZRMainViewController> mainViewController;
    QPointer<WindowEditingHost> editingHost;
    // Set once by finishLoading and not reset, since two different signals can report the end of
    // loading.
    bool didFinishLoading = false;
};

// Needs a window, which is used without a check. The complete tool bar is built here but stays
// hidden and outside the window's layout until finishLoading adds it.
ZRDorvaneWindowController::ZRDorvaneWindowController(ZRDorvaneWindow *window, QSettings *settings)
    : ZRWindowController(window)
    , d(std::make_unique<ZRDorvaneWindowControllerPrivate>())
{
    d->settings = settings;
    d->window = window;
    // The parameter hides the member of the same name, hence the explicit "this".
    this->window = window;
    window->setWindowController(this);
    // From here on the window's undo, redo and drops are answered by this controller, until the
    // destructor detaches it.
    window->setLibraryAccess(this);
    d->editingHost = new WindowEditingHost(window);

    d->toolbar = fixedToolBar(u"toolbar"_s, window);
    addToolbarCommands(window);
    auto *spacer = new QWidget(d->toolbar);
    // The expanding spacer takes up the free width and so pushes the search field to the far end
    // of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    d->toolbar->addWidget(spacer);
    d->searchField = new QLineEdit(d->toolbar);
    d->searchField->setObjectName(u"searchField"_s);
    d->searchField->setPlaceholderText(zqLocalized(u"window.search.placeholder"_s));
    d->searchField->setClearButtonEnabled(true);
    d->searchField->setMinimumWidth(220);
    d->searchField->setMaximumWidth(320);
    // Lets eventFilter take the arrow keys before the field handles them.
    d->searchField->installEventFilter(this);
    d->toolbar->addWidget(d->searchField);
    d->toolbar->hide();
    // textEdited reports the user's edits but not setText, so the places that write the library's
    // string into the field do not trigger another search.
    connect(d->searchField, &QLineEdit::textEdited, this, &ZRDorvaneWindowController::setSearchString);
}

void ZRDorvaneWindowController::addToolbarCommands(ZRDorvaneWindow *window)
{
    // The library answers both commands, enabled once it is ready; the import button pops up the import
    // menu below itself.
    ZRActionRouter *router = window->router();
    d->toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto addCommand = [this, router](const QString &action,
                                           const QString &textKey,
                                           const QString &iconName,
                                           QStyle::StandardPixmap fallback) {
        // The style's standard icon stands in where the icon theme has none of this name.
        QAction *item =
            d->toolbar->addAction(QIcon::fromTheme(iconName, d->toolbar->style()->standardIcon(fallback)),
                                  zqLocalized(textKey));
        // The object name carries the action's name. It has to be set before route, which receives
        // only the item.
        item->setObjectName(action);
        router->route(item);
    };
    addCommand(ZqAction::doNewEntry, u"window.toolbar.newEntry"_s, u"document-new"_s, QStyle::SP_FileIcon);
    addCommand(ZqAction::doImportMenu,
               u"window.toolbar.import"_s,
               u"document-import"_s,
               QStyle::SP_DialogOpenButton);

    d->importMenu = new QMenu(window);
    d->importMenu->setObjectName(u"importMenu"_s);
    router->validateOnShow(d->importMenu);
    const auto addItem = [this, router](const QString &action, const QString &textKey) {
        QAction *item = d->importMenu->addAction(zqLocalized(textKey));
        item->setObjectName(action);
        router->route(item);
    };
    addItem(ZqAction::doImport, u"window.import.files"_s);
    d->importMenu->addSeparator();
    addItem(ZqAction::doOpenImportHelpPage, u"app.menu.importHelp"_s);
}

ZRDorvaneWindowController::~ZRDorvaneWindowController()
{
    // A window that is going itself is a plain widget by now, asks nothing more and is left alone.
    if (auto *window = qobject_cast<ZRDorvaneWindow *>(parent()))
        window->setLibraryAccess(nullptr);
    zqLogInfo(u"#win #deinit"_s);
}

ZRUndoManager *ZRDorvaneWindowController::windowUndoManager() const
{
    // Looked up on each call instead of being cached, so that after a change of library undo does
    // not reach the former one; null once the library is gone.
    const std::shared_ptr<ZRLibraryLifecycle> library = zrLibraryLifecycle(libraryRecords());
    return library ? library->windowWillReturnUndoManager() : nullptr;
}

bool ZRDorvaneWindowController::importDropped(const QMimeData &data)
{
    // Without an object UID the import makes new documents, so a drop on the window does not
    // replace the file of an existing one.
    return PasteboardHelper::read(data, libraryRecords(), std::nullopt);
}

ZRDorvaneWindow *ZRDorvaneWindowController::dorvaneWindow() const
{
    return d->window;
}

std::shared_ptr<ZRLibraryRecords> ZRDorvaneWindowController::libraryRecords() const
{
    // The caller holds the library for as long as it keeps the answer, and has to expect null.
    return d->library.lock();
}

// Attaches the window to a library, or detaches it with null. The old connections go first, so a
// former library can neither finish this window's loading nor write into its search field. The
// library's present state is not looked at: loading ends with a later state change or with the
// start-up notification.
void ZRDorvaneWindowController::setLibraryRecords(const std::shared_ptr<ZRLibraryRecords> &library)
{
    disconnect(d->stateConnection);
    disconnect(d->searchConnection);
    d->library = library;
    // Runs for null as well, ahead of the early return, so the base is told of the detachment too.
    setLibrary(zrOpenLibrary(library));
    if (!library)
        return;
    if (const std::shared_ptr<ZRLibraryLifecycle> lifecycle = zrLibraryLifecycle(library))
        lifecycle->setEditingHost(d->editingHost);
    // Only this window's own library finishes its loading.
    d->stateConnection =
        connect(library.get(), &ZRLibraryRecords::libraryStateChanged, this, [this](int raw) {
            if (libraryStateFromRaw(raw) == LibraryState::ready)
                finishLoading();
        });
    d->searchConnection = connect(library.get(), &ZRLibraryRecords::searchStringChanged, this, [this] {
        // When the change came from typing, the field already holds the text. Setting it again
        // would move the cursor to the end in the middle of an edit.
        if (d->searchField && d->searchField->text() != searchString())
            d->searchField->setText(searchString());
        Q_EMIT searchStringChanged();
    });
}

// Shows the empty tool bar and starts waiting for the end of start-up. The notification
// complements the state signal connected in setLibraryRecords; whichever comes first with a ready
// library completes the window.
void ZRDorvaneWindowController::prepareWindow()
{
    if (d->window) {
        d->emptyToolbar = fixedToolBar(u"emptyToolbar"_s, d->window);
        d->window->addToolBar(d->emptyToolbar);
        d->emptyToolbar->show();
    }
    // The block is handed to the main queue and may outlive the controller, so it checks a guarded
    // pointer instead of capturing "this".
    const QPointer<ZRDorvaneWindowController> guard(this);
    d->n.addObserver(zq_didFinishStartupSync,
                     &ZqOperationQueue::mainQueue(),
                     [guard](const ZqNotification &) {
                         if (!guard)
                             return;
                         // The start-up of any library ends with this notification; only a ready own library
                         // counts.
                         const std::shared_ptr<ZRLibraryRecords> library = guard->libraryRecords();
                         if (library && library->libraryState() == LibraryState::ready)
                             guard->finishLoading();
                     });
}

// Turns the loading window into the working one: main view, then overlay, then tool bar. A
// repeated call only logs. A call without a library returns before the flag is set, so a later one
// can still succeed.
void ZRDorvaneWindowController::finishLoading()
{
    if (d->didFinishLoading || !libraryRecords()) {
        zqLogInfo(u"#win finish loading (already loaded: "_s + (d->didFinishLoading ? u"true"_s : u"false"_s)
                  + u")"_s);
        return;
    }
    zqLogInfo(u"#startup #win Finished loading"_s);
    // Set before the main view is built, so a ready signal arriving during that work cannot build
    // a second one.
    d->didFinishLoading = true;
    setupMainView();
    zqLogInfo(u"#startup Remove overlay"_s);
    if (d->window && d->window->loadingOverlay()) {
        ZqView *overlay = d->window->loadingOverlay();
        // deleteLater waits for the event loop; hiding uncovers the main view at once.
        overlay->hide();
        overlay->deleteLater();
    }
    if (d->window) {
        if (d->emptyToolbar) {
            // removeToolBar only hides the bar and takes it out of the layout, so it is deleted
            // separately.
            d->window->removeToolBar(d->emptyToolbar);
            d->emptyToolbar->deleteLater();
        }
        d->window->addToolBar(d->toolbar);
        // The constructor hid the bar explicitly, and such a widget stays hidden until it is shown
        // explicitly.
        d->toolbar->show();
        // Brings in a search string the library already had when it was attached, for which no
        // change signal arrived.
        d->searchField->setText(searchString());
    }
}

bool ZRDorvaneWindowController::didFinishLoading() const
{
    return d->didFinishLoading;
}

void ZRDorvaneWindowController::setupMainView()
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    auto *controller = ZqViewControllerBase::create<ZRMainViewController>(d->settings);
    // Library and reference controller are set before embedding, so the controller is complete
    // when its view goes into the window.
    controller->setLibraryRecords(library);
    controller->setReferenceController(this);
    d->mainViewController = controller;
    if (d->window)
        d->window->mainView()->setViewController(controller);
}

void ZRDorvaneWindowController::prepareClose()
{
    zqLogInfo(u"#win prepareClose"_s);
    // Observers and connections go first; otherwise a late end of loading could build a new main
    // view in a window that is closing.
    d->n.removeObservers();
    disconnect(d->stateConnection);
    disconnect(d->searchConnection);
    if (d->window) {
        // The field being edited hands its value over before the main view and its fields go.
        d->window->endEditing();
        d->window->mainView()->setViewController(nullptr);
        // With an empty function closeEvent skips its question, so nothing holds the window open
        // any longer.
        d->window->setShouldClose({});
    }
}

ZRMainViewController *ZRDorvaneWindowController::mainViewController() const
{
    // Null until loading has finished, and again after the controller was deleted.
    return d->mainViewController;
}

QLineEdit *ZRDorvaneWindowController::searchField() const
{
    return d->searchField;
}

QToolBar *ZRDorvaneWindowController::toolbar() const
{
    return d->toolbar;
}

QMenu *ZRDorvaneWindowController::importMenu() const
{
    return d->importMenu;
}

QString ZRDorvaneWindowController::searchString() const
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    return library ? library->searchString() : QString();
}

// Takes typed text and clipboard text alike. The library keeps the string and the field mirrors
// it; without a library neither changes.
void ZRDorvaneWindowController::setSearchString(const QString &text)
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!library)
        return;
    library->setSearchString(text);
    // After typing both texts are equal and the cursor stays put; text from the clipboard still
    // has to be written into the field.
    if (d->searchField && d->searchField->text() != text)
        d->searchField->setText(text);
}

void ZRDorvaneWindowController::doShowSearch()
{
    if (d->window && d->searchField)
        d->searchField->setFocus(Qt::ShortcutFocusReason);
}

void ZRDorvaneWindowController::doShowSearchUsingClipboard()
{
    // Posted before the clipboard is read, so with an empty clipboard "all" is still requested
    // while the current search string stays as it was.
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode, nullptr, {{u"object"_s, u"all"_s}});
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    setSearchString(text);
    doShowSearch();
}

bool ZRDorvaneWindowController::respondsToAction(const QString &action) const
{
    return action == ZqAction::doShowSearch || action == ZqAction::doShowSearchUsingClipboard
           || action == ZqAction::doMoveUp || action == ZqAction::doMoveDown;
}

void ZRDorvaneWindowController::performAction(const QString &action, QObject *)
{
    if (action == ZqAction::doShowSearch)
        doShowSearch();
    else if (action == ZqAction::doShowSearchUsingClipboard)
        doShowSearchUsingClipboard();
    // doMoveUp: and doMoveDown: end here when no list takes them.
}

bool ZRDorvaneWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->searchField && event->type() == QEvent::KeyPress && d->window) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Up and Down in the search field become move actions sent through the router, so the
            // selection in a list can move while the focus stays in the field.
            d->window->router()->sendAction(key == Qt::Key_Up ? ZqAction::doMoveUp : ZqAction::doMoveDown,
                                            this);
            // Consumed whether or not a list took the action, so the field never handles these two
            // keys itself.
            return true;
        }
    }
    return ZRWindowController::eventFilter(watched, event);
}
