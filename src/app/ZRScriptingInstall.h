// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDBusConnection>

#include <memory>

class NSImportCommand;
class QObject;
class ZRAppDelegate;
class ZRImport;
class ZRLocalWebServer;
class ZRScriptingService;

// Makes the scripting commands of the running instance: the export reads the open library and starts
// its web server, the import hands over to its import module, waiting commands are queued once a library
// is ready, and the commands are served on the bus. The service is a child of parent. Main thread.
ZRScriptingService *zrInstallScripting(ZRAppDelegate &delegate,
                                       ZRLocalWebServer &webServer,
                                       QDBusConnection bus,
                                       QObject *parent);

// The import module of the open library once it is ready; null while none is open or it still opens.
ZRImport *zrReadyImportModule();

// Hands the command's waiting imports to every library that becomes ready while owner lives.
void zrProcessPendingImportsWhenReady(const std::shared_ptr<NSImportCommand> &command, QObject *owner);
