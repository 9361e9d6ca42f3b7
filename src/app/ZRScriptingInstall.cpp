// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRScriptingInstall.h"

#include "app/NSImportCommand.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRExportCommand.h"
#include "app/ZRLibraryController.h"
#include "app/ZRScriptingService.h"
#include "foundation/ZqNotificationCenter.h"
#include "import/ZRImport.h"
#include "library/LibraryState.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "web/ZRLocalWebServer.h"

#include <QPointer>

// Wires the export and import commands to the current library, the application delegate and the
// web server, then puts them on the bus. The import module is looked up afresh at each use, and it
// is null unless the current library is ready and its module really is a ZRImport. The same lookup
// serves both a direct import and the observer that drains waiting ones. Callbacks hold weak
// references, so they neither prolong lifetimes nor touch destroyed objects.
ZRImport *zrReadyImportModule()
{
    const std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
    if (!library || library->libraryState() != LibraryState::ready)
        return nullptr;
    return dynamic_cast<ZRImport *>(library->importModule());
}

void zrProcessPendingImportsWhenReady(const std::shared_ptr<NSImportCommand> &command, QObject *owner)
{
    // Commands that came while no library was ready run once one is, before anything queued later.
    const std::weak_ptr<NSImportCommand> weakCommand = command;
    ZqNotificationCenter::defaultCenter().addObserver(
        owner,
        ZRLibraryStateDidChange,
        nullptr,
        [weakCommand](const ZqNotification &notification) {
            // The observer may outlive the command; a failed lock means there is nothing left to
            // drain.
            const std::shared_ptr<NSImportCommand> pending = weakCommand.lock();
            if (!pending
                || notification.userInfo.value(QStringLiteral("state")).toInt() != int(LibraryState::ready))
                return;
            // The module comes from the current library, not from the notification, so it can
            // still be null here.
            if (ZRImport *module = zrReadyImportModule())
                pending->processPendingImports(*module);
        });
}

ZRScriptingService *zrInstallScripting(ZRAppDelegate &delegate,
                                       ZRLocalWebServer &webServer,
                                       QDBusConnection bus,
                                       QObject *parent)
{
    // The pointer clears itself when the server is destroyed; the export then gets an empty link.
    const QPointer<ZRLocalWebServer> server(&webServer);
    ZRExportCommand::Services exportServices;
    exportServices.serverLink = [server](const std::shared_ptr<ZRDorvaneLibrary> &library) {
        return server ? server->link(library) : ZqAssetServerLink();
    };
    const QPointer<ZRAppDelegate> guard(&delegate);
    NSImportCommand::Services importServices;
    importServices.importModule = zrReadyImportModule;
    importServices.openDefaultLibrary = [guard] {
        if (!guard)
            return false;
        guard->openDefaultDocumentAndDisplay(true);
        // Opening may still be under way at this point, so true means open or opening, not ready
        // for an import.
        return guard->libraryController()->hasLibraryOpenOrOpening();
    };
    auto importCommand = std::make_shared<NSImportCommand>(std::move(importServices));
    auto *service = new ZRScriptingService(std::make_shared<ZRExportCommand>(std::move(exportServices)),
                                           importCommand,
                                           parent);
    // The service is the observer's owner, and its destructor removes the observer, so the two end
    // together.
    zrProcessPendingImportsWhenReady(importCommand, service);
    service->registerOn(std::move(bus));
    return service;
}
