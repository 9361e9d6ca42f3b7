// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRDorvaneWindow.h"

#include "foundation/ZRUndoManager.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRPlainText.h"
#include "foundation/ui/ZqView.h"
#include "window/ui/PasteboardHelper.h"
#include "window/ui/ZRLibraryWindowsState.h"
#include "window/ui/ZRWindowLibraryAccess.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QPointer>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace
{

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr;
}

// "Undo" or "Undo <name of the step>", and the same for Redo.
QString undoItemTitle(bool undoing, const QString &actionName)
{
    if (actionName.isEmpty())
        return zqLocalized(undoing ? u"app.menu.undo"_s : u"app.menu.redo"_s);
    return zqLocalizedFormat(undoing ? u"app.menu.undoAction"_s : u"app.menu.redoAction"_s,
                             {zrPlainActionTitle(actionName)});
}

} // namespace

class ZRDorvaneWindowPrivate
{
public:
    std::shared_ptr<ZRLibraryWindowsState> shared;
    QSettings *settings = nullptr;
    QPointer<QWidget> contentHost;
    QPointer<ZqView> mainView;
    QPointer<ZqView> loadingOverlay;
    ZRActionRouter *router = nullptr;
    ZRWindowLibraryAccess *libraryAccess = nullptr;
    QString libraryTitle;
    bool closed = false;
};

ZRDorvaneWindow::ZRDorvaneWindow(std::shared_ptr<ZRLibraryWindowsState> shared, QWidget *parent)
    : ZRWindow(parent)
    , d(std::make_unique<ZRDorvaneWindowPrivate>())
{
    d->shared = std::move(shared);
    d->settings = d->shared ? d->shared->settings() : nullptr;
    setObjectName(u"library"_s);
    d->contentHost = new QWidget(this);
    d->contentHost->setObjectName(u"contentHost"_s);
    auto *layout = new QGridLayout(d->contentHost);
    layout->setContentsMargins(0, 0, 0, 0);
    d->mainView = new ZqView(d->contentHost);
    d->mainView->setObjectName(u"mainView"_s);
    d->loadingOverlay = new ZqView(d->contentHost);
    d->loadingOverlay->setObjectName(u"loadingOverlay"_s);
    d->loadingOverlay->setBackgroundColor(palette().color(QPalette::Window));
    // Both in the one cell: the overlay, added last, lies over the main view.
    layout->addWidget(d->mainView, 0, 0);
    layout->addWidget(d->loadingOverlay, 0, 0);
    setCentralWidget(d->contentHost);
    d->router = ZRActionRouter::forWindow(this);
    qApp->installEventFilter(this);
    updateWindowTitle(nullptr);
    registerDraggedTypes();
}

ZRDorvaneWindow::~ZRDorvaneWindow()
{
    // The children's destruction still sends events; none may reach a window half gone.
    qApp->removeEventFilter(this);
    zqLogDebug(u"#deinit ZRDorvaneWindow"_s);
}

void ZRDorvaneWindow::setLibraryAccess(ZRWindowLibraryAccess *access)
{
    d->libraryAccess = access;
}

ZRWindowLibraryAccess *ZRDorvaneWindow::libraryAccess() const
{
    if (!d->libraryAccess)
        zqLogWarning(u"No window controller found for "_s + objectName() + u" "_s + windowTitle());
    return d->libraryAccess;
}

ZRUndoManager *ZRDorvaneWindow::undoManager() const
{
    ZRWindowLibraryAccess *access = libraryAccess();
    return access ? access->windowUndoManager() : nullptr;
}

QWidget *ZRDorvaneWindow::contentHost() const
{
    return d->contentHost;
}

ZqView *ZRDorvaneWindow::mainView() const
{
    return d->mainView;
}

ZqView *ZRDorvaneWindow::loadingOverlay() const
{
    return d->loadingOverlay;
}

ZRActionRouter *ZRDorvaneWindow::router() const
{
    return d->router;
}

void ZRDorvaneWindow::setLibraryTitle(const QString &title)
{
    d->libraryTitle = title;
    updateWindowTitle(nullptr);
}

void ZRDorvaneWindow::updateWindowTitle(QObject *sender)
{
    if (sender) {
        QMetaObject::invokeMethod(
            this,
            [this] { updateWindowTitle(nullptr); },
            Qt::QueuedConnection);
        return;
    }
    // The application registers true for "showWindowTitle"; a plain read of the settings does not see
    // registered values, so the registered value is the fallback here.
    const bool visible = !d->settings || d->settings->value(u"showWindowTitle"_s, true).toBool();
    setWindowTitle(visible ? d->libraryTitle : QString());
}

void ZRDorvaneWindow::registerDraggedTypes()
{
    setAcceptDrops(true);
}

bool ZRDorvaneWindow::respondsToAction(const QString &action) const
{
    return action == u"doUpdateWindowTitle:"_s || action == u"toggleToolbarShown:"_s
           || action == ZqAction::undo || action == ZqAction::redo;
}

void ZRDorvaneWindow::performAction(const QString &action, QObject *sender)
{
    if (action == u"doUpdateWindowTitle:"_s) {
        updateWindowTitle(sender ? sender : this);
        return;
    }
    ZRUndoManager *undo = undoManager();
    if (!undo)
        return;
    if (action == ZqAction::undo)
        undo->undo();
    else if (action == ZqAction::redo)
        undo->redo();
}

bool ZRDorvaneWindow::validateAction(const QString &action, QAction *item)
{
    if (action == u"toggleToolbarShown:"_s) {
        if (item && d->shared && d->shared->takeToolbarItemHiding())
            item->setVisible(false);
        return false;
    }
    if (action == ZqAction::undo || action == ZqAction::redo) {
        const bool undoing = action == ZqAction::undo;
        ZRUndoManager *undo = undoManager();
        const bool can = undo && (undoing ? undo->canUndo() : undo->canRedo());
        // The item names the step it takes back or again ("Undo Change Title"), as far as the step has
        // a name; the same item serves the next step, so a step without one shows the plain title.
        if (item)
            item->setText(
                undoItemTitle(undoing,
                              can ? (undoing ? undo->undoActionName() : undo->redoActionName()) : QString()));
        return can;
    }
    return true;
}

void ZRDorvaneWindow::closeEvent(QCloseEvent *event)
{
    if (!d->closed && m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    endEditing();
    setAcceptDrops(false);
    d->router->removeAllSupplementalTargets();
    if (d->mainView)
        d->mainView->setViewController(nullptr);
    if (!d->closed) {
        d->closed = true;
        Q_EMIT windowWillClose();
    }
    ZRWindow::closeEvent(event);
}

Qt::DropAction ZRDorvaneWindow::dragOperation(const QMimeData &data) const
{
    if (PasteboardHelper::containsSupportedType(data))
        return Qt::CopyAction;
    zqLogInfo(u"Unsupported pasteboard types: "_s + data.formats().join(u", "_s));
    return Qt::IgnoreAction;
}

bool ZRDorvaneWindow::performDrop(const QMimeData &data)
{
    ZRWindowLibraryAccess *access = libraryAccess();
    return access && access->importDropped(data);
}

void ZRDorvaneWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (dragOperation(*event->mimeData()) == Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void ZRDorvaneWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (PasteboardHelper::containsSupportedType(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void ZRDorvaneWindow::dropEvent(QDropEvent *event)
{
    if (performDrop(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

bool ZRDorvaneWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A modifier key pressed or released in this window: confirm buttons show their other meaning.
    // The filter sees every object of the application: the window handles (QWindow) the events pass
    // first, and key events while no widget has the focus.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return ZRWindow::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // The event travels up from the focus widget; one post for the widget it was meant for.
        QWidget *focus = QApplication::focusWidget();
        const bool meant = widget == focus || (!focus && widget == this);
        if (meant && widget->window() == this && isModifierKey(key->key()) && !key->isAutoRepeat())
            ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateConfirmButton);
    }
    return ZRWindow::eventFilter(watched, event);
}

QMenu *ZRDorvaneWindow::createPopupMenu()
{
    return nullptr;
}
