// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRScriptingService.h"

#include "app/NSImportCommand.h"
#include "app/ZRExportCommand.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

// Receives Export and Import calls from the bus, passes them to the shared command objects and
// turns their results into replies. Import is answered before its slot returns, whereas Export
// delays its reply and sends it from a callback. Both look up the caller through sender(), which
// also starts an asynchronous credentials query for the log. The service keeps a bus connection
// only after a successful registerOn, and its destructor relies on that.
ZRScriptingService::ZRScriptingService(std::shared_ptr<ZRExportCommand> exportCommand,
                                       std::shared_ptr<NSImportCommand> importCommand,
                                       QObject *parent)
    : QObject(parent)
    , m_export(std::move(exportCommand))
    , m_import(std::move(importCommand))
{
}

ZRScriptingService::~ZRScriptingService()
{
    // Observers installed for the service are registered with it as their owner.
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    // The path is released only while this very object is registered there, so another object's
    // registration stays untouched.
    if (m_bus && m_bus->isConnected() && m_bus->objectRegisteredAt(QString::fromLatin1(objectPath)) == this)
        m_bus->unregisterObject(QString::fromLatin1(objectPath));
}

bool ZRScriptingService::registerOn(QDBusConnection bus)
{
    // The order matters: registerObject is tried only on a connected bus, and either failure ends
    // in the same warning.
    if (!bus.isConnected()
        || !bus.registerObject(QString::fromLatin1(objectPath),
                               this,
                               QDBusConnection::ExportScriptableSlots)) {
        zqLogWarning(u"#script Scripting commands are not served: "_s + bus.lastError().message());
        return false;
    }
    // Stored only after success, so a service that was never registered has nothing to unregister.
    m_bus = std::move(bus);
    return true;
}

QString ZRScriptingService::Export(const QVariantMap &arguments)
{
    // message() and connection() carry a caller only during a call from the bus, so this check
    // must come before their use.
    if (!calledFromDBus()) {
        zqLogWarning(u"#script Export not called from the bus: there is no caller to answer"_s);
        return {};
    }
    // The reply is sent once the export has ended; the message and the connection are values that stay
    // valid without the service.
    setDelayedReply(true);
    // Both are copied here because the call context is gone once the slot has returned, while the
    // callback may run later.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    m_export->start(arguments, sender(), [call, bus](const ZRScriptResult &result) mutable {
        const QDBusMessage reply = result.failed
                                       ? call.createErrorReply(QString::fromLatin1(failedError), result.text)
                                       : call.createReply(result.text);
        if (!bus.send(reply))
            zqLogWarning(u"#script The export's answer could not be sent on the bus"_s);
    });
    // With the delayed reply set, this empty text is not sent; the caller gets only what the
    // callback sends.
    return {};
}

QString ZRScriptingService::Import(const QVariantMap &arguments)
{
    return answer(m_import->perform(arguments, sender()));
}

QString ZRScriptingService::sender() const
{
    if (!calledFromDBus())
        return u"unknown"_s;
    const QString name = message().service();
    // The bus names the caller's process and user later, on a line of their own: asking it here would
    // hold this thread, and the windows, until the bus answers.
    if (QDBusConnectionInterface *bus = connection().interface()) {
        // The watcher has no parent and deletes itself when finished, so the query does not depend
        // on the service's lifetime.
        auto *watcher = new QDBusPendingCallWatcher(bus->asyncCall(u"GetConnectionCredentials"_s, name));
        QObject::connect(watcher,
                         &QDBusPendingCallWatcher::finished,
                         watcher,
                         [name](QDBusPendingCallWatcher *call) {
                             call->deleteLater();
                             const QDBusPendingReply<QVariantMap> reply = *call;
                             const QVariantMap credentials = reply.isValid() ? reply.value() : QVariantMap();
                             // A credential the bus left out, or a failed query, is logged as "?"
                             // rather than as 0, which would read as a real id.
                             const auto number = [&credentials](const QString &key) {
                                 const QVariant value = credentials.value(key);
                                 return value.isValid() ? QString::number(value.toUInt()) : u"?"_s;
                             };
                             zqLogInfo(u"#script The caller %1 is pid %2 uid %3"_s
                                           .arg(name, number(u"ProcessID"_s), number(u"UnixUserID"_s)));
                         });
    }
    return name;
}

QString ZRScriptingService::answer(const ZRScriptResult &result)
{
    // sendErrorReply also suppresses the automatic reply, so the text returned below does not
    // reach the bus caller as a second answer.
    if (result.failed && calledFromDBus())
        sendErrorReply(QString::fromLatin1(failedError), result.text);
    return result.text;
}
