// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZROpenedLibrary.h"

#include "app/ZRLibraryCommands.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRActionTable.h"
#include "foundation/ui/ZqView.h"
#include "library/LibraryState.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryLifecycle.h"
#include "library/ui/ZRLibraryStartupOverlay.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "settings/ZqDefaults.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRDorvaneWindowController.h"
#include "window/ui/ZRLibraryWindowsState.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QWindow>

using namespace Qt::StringLiterals;

class ZROpenedLibraryPrivate
{
public:
    std::shared_ptr<ZRDorvaneLibrary> library;
    std::shared_ptr<ZRLibraryWindowsState> windows;
    bool display = false;
    ZROpenedLibrary::MenuMaker makeMenus;
    QPointer<ZRDorvaneWindow> window;
    QPointer<ZRDorvaneWindowController> controller;
    QPointer<QWidget> webAppWindow;
    // The library's commands the window's menus send.
    ZRActionTable commands;
    QMetaObject::Connection windowActivation;

    // How the shell keeps and closes the library; the rest of the document is handed on to the windows.
    ZRLibraryLifecycle &lifecycle() const { return *library; }

    // Nothing may ask a closing library for a sync pass: the trigger goes before the close begins.
    void closeLibrary()
    {
        QObject::disconnect(windowActivation);
        lifecycle().close();
    }

    // Imports still running keep a ready library open (the library says why).
    bool mayClose() const
    {
        return library->libraryState() != LibraryState::ready || lifecycle().windowShouldClose();
    }

    QString name() const
    {
        const std::optional<QUrl> url = library->fileURL();
        return url ? QFileInfo(url->toLocalFile()).completeBaseName() : QString();
    }
};

namespace
{

ZROpenedLibrary::WebAppWindowMaker &webAppWindowMaker()
{
    static ZROpenedLibrary::WebAppWindowMaker maker;
    return maker;
}

bool opensInTheWebAppWindow()
{
    return webAppWindowMaker() && ZqDefaults().dorvaneReplaceClassic();
}

ZRLibraryDocument::State shellState(LibraryState state)
{
    switch (state) {
    case LibraryState::initializing:
        return ZRLibraryDocument::State::initializing;
    case LibraryState::ready:
        return ZRLibraryDocument::State::ready;
    case LibraryState::closing:
        return ZRLibraryDocument::State::closing;
    case LibraryState::closed:
        return ZRLibraryDocument::State::closed;
    }
    return ZRLibraryDocument::State::closed;
}

} // namespace

ZROpenedLibrary::ZROpenedLibrary(std::shared_ptr<ZRDorvaneLibrary> library,
                                 bool display,
                                 std::shared_ptr<ZRLibraryWindowsState> windows,
                                 MenuMaker makeMenus,
                                 QObject *parent)
    : ZRLibraryDocument(parent)
    , d(std::make_unique<ZROpenedLibraryPrivate>())
{
    d->library = std::move(library);
    d->windows = std::move(windows);
    d->display = display;
    d->makeMenus = std::move(makeMenus);
    zrAddLibraryCommands(d->commands, *this);
    connect(d->library.get(), &ZRDorvaneLibrary::libraryStateChanged, this, [this](int raw, int) {
        const std::optional<LibraryState> state = libraryStateFromRaw(raw);
        if (!state)
            return;
        if (*state == LibraryState::ready && d->display)
            showWindows();
        if (*state == LibraryState::closed && d->window)
            d->window->close();
        if (*state == LibraryState::closed && d->webAppWindow)
            d->webAppWindow->close();
        Q_EMIT stateChanged(shellState(*state));
    });
    // The window shows the loading overlay while the library starts.
    if (d->display)
        showWindows();
}

ZROpenedLibrary::~ZROpenedLibrary()
{
    // The window goes later than this object: nothing it still delivers may reach this one.
    QObject::disconnect(d->windowActivation);
    if (d->window) {
        d->window->setShouldClose({});
        d->window->deleteLater();
    }
    if (d->webAppWindow) {
        d->webAppWindow->disconnect(this);
        d->webAppWindow->deleteLater();
    }
}

std::shared_ptr<ZRDorvaneLibrary> ZROpenedLibrary::library() const
{
    return d->library;
}

ZRDorvaneWindow *ZROpenedLibrary::window() const
{
    return d->window;
}

ZRDorvaneWindowController *ZROpenedLibrary::windowController() const
{
    return d->controller;
}

QWidget *ZROpenedLibrary::webAppWindow() const
{
    return d->webAppWindow;
}

void ZROpenedLibrary::setWebAppWindowMaker(WebAppWindowMaker maker)
{
    webAppWindowMaker() = std::move(maker);
}

QUrl ZROpenedLibrary::fileURL() const
{
    return d->library->fileURL().value_or(QUrl());
}

ZRLibraryDocument::State ZROpenedLibrary::state() const
{
    return shellState(d->library->libraryState());
}

void ZROpenedLibrary::close(std::function<void(bool closed)> completion)
{
    if (!d->mayClose()) {
        completion(false);
        return;
    }
    if (d->controller)
        d->controller->prepareClose();
    d->closeLibrary();
    completion(true);
}

bool ZROpenedLibrary::hasUnautosavedChanges() const
{
    const std::shared_ptr<ManagedObjectContext> moc = d->library->moc();
    return moc && moc->hasChanges();
}

void ZROpenedLibrary::saveDocument()
{
    try {
        d->lifecycle().saveDocument();
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("#lib save before quitting failed: ") + zqDescribe(error));
    }
}

void ZROpenedLibrary::closeImmediately()
{
    d->closeLibrary();
}

void ZROpenedLibrary::showWindows()
{
    if (!d->window && (d->webAppWindow || opensInTheWebAppWindow())) {
        showWebAppWindow();
        return;
    }
    if (!d->window) {
        QSettings *settings = d->windows->settings();
        d->window = new ZRDorvaneWindow(d->windows);
        d->window->setAttribute(Qt::WA_DeleteOnClose);
        d->window->setLibraryTitle(d->name());
        d->window->resize(1100, 700);
        // The start-up views (progress, password, downloads) cover the window until the library is ready;
        // they must be in place before the library's queued start-up asks for them.
        new ZRLibraryStartupOverlay(d->library, d->window->loadingOverlay());
        d->controller = new ZRDorvaneWindowController(d->window, settings);
        d->controller->setLibraryRecords(d->library);
        // The menus' items are validated at once: the window must know its library by then.
        if (d->makeMenus)
            d->makeMenus(d->window->menuBar());
        d->controller->prepareWindow();
        d->window->router()->setLibraryTarget(this);
        d->window->setShouldClose([this] { return d->mayClose(); });
        // Closing the library's window closes the library.
        connect(d->window, &ZRDorvaneWindow::windowWillClose, this, [this] {
            if (d->controller)
                d->controller->prepareClose();
            const LibraryState state = d->library->libraryState();
            if (state == LibraryState::initializing || state == LibraryState::ready)
                d->closeLibrary();
        });
        // A window of the application becoming active asks for a sync pass (the library decides whether
        // one runs); menus, tool tips and the tree's popover coming and going ask nothing.
        d->windowActivation =
            connect(qGuiApp, &QGuiApplication::focusWindowChanged, d->window, [this](QWindow *focused) {
                if (focused && focused->type() != Qt::Popup && focused->type() != Qt::ToolTip)
                    d->lifecycle().triggerSyncWindowActive();
            });
        if (d->library->libraryState() == LibraryState::ready)
            d->controller->finishLoading();
    }
    d->window->show();
    d->window->raise();
    d->window->activateWindow();
}

void ZROpenedLibrary::showWebAppWindow()
{
    if (!d->webAppWindow) {
        d->webAppWindow = webAppWindowMaker()(d->library);
        if (!d->webAppWindow)
            return;
        d->webAppWindow->setAttribute(Qt::WA_DeleteOnClose);
        d->webAppWindow->setWindowTitle(d->name());
        // The window belongs to its library both ways: it closes as the library closes (by itself), and
        // closing it closes the library.
        connect(d->webAppWindow, &QObject::destroyed, this, [this] {
            const LibraryState state = d->library->libraryState();
            if (state == LibraryState::initializing || state == LibraryState::ready)
                d->closeLibrary();
        });
    }
    d->webAppWindow->show();
    d->webAppWindow->raise();
    d->webAppWindow->activateWindow();
}

void ZROpenedLibrary::handleData(const QByteArray &data)
{
    d->library->handleData(data);
}

QVariant ZROpenedLibrary::referenceCounter() const
{
    ManagedObjectContext *moc = d->library->safeMOC();
    if (!moc)
        return {};
    return QVariant::fromValue(SettingsSchema::zqSingleton(*moc).sReferenceCounter());
}

bool ZROpenedLibrary::respondsToAction(const QString &action) const
{
    return d->commands.contains(action);
}

void ZROpenedLibrary::performAction(const QString &action, QObject *sender)
{
    d->commands.perform(action, sender);
}

bool ZROpenedLibrary::validateAction(const QString &action, QAction *item)
{
    return d->commands.validate(action, item);
}
