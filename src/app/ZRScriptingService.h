// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class NSImportCommand;
class ZRExportCommand;
struct ZRScriptResult;

// The scripting commands on the session bus, for the command-line client and the user's own scripts:
// de.quellard.dorvane.Scripting at /de/quellard/dorvane/Scripting of the running instance. A command that
// succeeds answers its text; one that fails answers the D-Bus error de.quellard.dorvane.Scripting.Failed
// with the reason. The export answers later, once its worker has ended (a delayed reply), so the bus and
// the windows are served meanwhile. Log lines name the command, the arguments' types and sizes, and the
// caller's process and user id as the bus reports them (asked without waiting), never a value. Main thread.
class ZRScriptingService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "de.quellard.dorvane.Scripting")
public:
    static constexpr const char *interfaceName = "de.quellard.dorvane.Scripting";
    static constexpr const char *objectPath = "/de/quellard/dorvane/Scripting";
    static constexpr const char *failedError = "de.quellard.dorvane.Scripting.Failed";

    ZRScriptingService(std::shared_ptr<ZRExportCommand> exportCommand,
                       std::shared_ptr<NSImportCommand> importCommand,
                       QObject *parent = nullptr);
    // Removes the notification observers whose owner is the service.
    ~ZRScriptingService() override;

    // Serves the commands on the bus; false, logged, when the path is taken or the bus is not connected.
    bool registerOn(QDBusConnection bus);

public Q_SLOTS:
    Q_SCRIPTABLE QString Export(const QVariantMap &arguments);
    Q_SCRIPTABLE QString Import(const QVariantMap &arguments);

private:
    // The caller's bus name; its process and user id follow on a log line of their own once the bus has
    // named them.
    QString sender() const;
    QString answer(const ZRScriptResult &result);

    std::shared_ptr<ZRExportCommand> m_export;
    std::shared_ptr<NSImportCommand> m_import;
    std::optional<QDBusConnection> m_bus;
};
