// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRScriptArguments.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ZRImport;
class ZRImportSession;

// The scripting import: hands the open library one thing to import, as one import session with via
// "applescript". The arguments: "" the value, "type" its kind ("url" when absent): "url" a web or file
// address, "path" an absolute path of an existing file or folder, "json" records in the document JSON
// form (an array or an object), "mail" the source of one mail message and "html" an HTML document (text
// or bytes). A value that does not fit its kind, an unknown kind or another argument is refused with an
// error text, before anything is queued. A command that arrives before a library is ready waits, in
// arrival order, and asks for the default library. Main thread.
class NSImportCommand
{
public:
    struct Services {
        // The import module of the open library once it is ready; null otherwise.
        std::function<ZRImport *()> importModule;
        // Opens the default library when none is open or opening; whether one is open or opening now
        // (false where there is none to open and the user is asked to choose or make one).
        std::function<bool()> openDefaultLibrary;
    };

    explicit NSImportCommand(Services services);

    // sender names the caller in log lines ("pid 42 uid 1000").
    ZRScriptResult perform(const QVariantMap &arguments, const QString &sender);

    // Queues the waiting commands, oldest first, into the module, and forgets them.
    void processPendingImports(ZRImport &importModule);

    qsizetype pendingCount() const { return m_pending.size(); }

    // The session of one scripted import: it notifies, and ends with the module's completion (the
    // notification, the alert naming what failed, the save).
    static std::shared_ptr<ZRImportSession> makeScriptImportSession(const ZRImport &importModule);

private:
    static std::optional<QString> argumentError(const QVariantMap &arguments);
    static void runImport(const QVariantMap &arguments, ZRImport &importModule);

    Services m_services;
    QList<QVariantMap> m_pending;
};
