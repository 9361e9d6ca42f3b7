// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRSingleInstance.h"

#include "foundation/ZqLogger.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{

// Decides whether this launch runs or hands its items to another one, and receives the items of
// later launches. start() tries to own the bus name; if that fails it calls the owner, and without
// a bus it uses a local socket in the same spirit: first try to reach a listener, then become one.
// Items from either route end in the activated signal. Bus calls emit it through the event loop,
// while the socket emits it once the sender has disconnected.
constexpr int connectMilliseconds = 1000;
// The running instance answers at once and handles the items later; a longer silence means it hangs.
constexpr int busCallMilliseconds = 10000;
// A command line is a few paths; anything longer is not one of ours.
constexpr qint64 maximumMessageBytes = 256 * 1024;

const QString applicationInterface = u"org.freedesktop.Application"_s;

// Joins the items with NUL, which cannot occur in a command-line argument, so no escaping is
// needed: "a" and "b" become the three bytes a, NUL, b. No items give an empty message.
QByteArray encode(const QStringList &items)
{
    return items.join(QChar(0)).toUtf8();
}

QStringList decode(const QByteArray &message)
{
    // Splitting an empty string would yield one empty item; a launch without items must arrive as
    // an empty list.
    if (message.isEmpty())
        return {};
    return QString::fromUtf8(message).split(QChar(0));
}

} // namespace

ZRSingleInstance::ZRSingleInstance(QDBusConnection bus, QString socketPath, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_socketPath(std::move(socketPath))
{
    if (m_socketPath.isEmpty())
        m_socketPath =
            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/dorvane-kestrum.socket"_s;
}

ZRSingleInstance::~ZRSingleInstance()
{
    // The object check ties the release to the instance that registered here; a launch that
    // forwarded its items leaves the name alone.
    if (m_bus.isConnected() && m_bus.objectRegisteredAt(QString::fromLatin1(objectPath)) == this) {
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
        m_bus.unregisterService(QString::fromLatin1(serviceName));
    }
}

ZRSingleInstance::Role ZRSingleInstance::start(const QStringList &items)
{
    if (!m_bus.isConnected()) {
        zqLogInfo(u"#startup No session bus; later launches reach this one through a local socket"_s);
        // Forwarding must be tried before listening, because listening removes the socket file,
        // which would cut off an instance still using it.
        if (forwardOverSocket(items))
            return Role::forwarded;
        listenOnSocket();
        return Role::running;
    }

    // Taking the name is one step on the bus, so of two launches at the same moment exactly one wins.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_bus.interface()->registerService(QString::fromLatin1(serviceName),
                                           QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        // A failure here is only logged: the name is already owned, so this launch stays the
        // running one.
        if (!m_bus.registerObject(QString::fromLatin1(objectPath),
                                  this,
                                  QDBusConnection::ExportScriptableSlots))
            zqLogWarning(u"#startup Later launches cannot reach this one: "_s + m_bus.lastError().message());
        return Role::running;
    }
    // The name is taken or the request failed. If the call gets no proper reply either, the launch
    // runs without owning the name, so the user still gets an application.
    if (forwardOverBus(items))
        return Role::forwarded;
    zqLogWarning(
        u"#startup The running instance did not answer on the session bus; this launch runs alone"_s);
    return Role::running;
}

void ZRSingleInstance::Activate(const QVariantMap &)
{
    activateLater({});
}

void ZRSingleInstance::Open(const QStringList &uris, const QVariantMap &)
{
    activateLater(uris);
}

void ZRSingleInstance::ActivateAction(const QString &actionName, const QVariantList &, const QVariantMap &)
{
    zqLogInfo(u"#startup Ignored the desktop action "_s + actionName);
}

bool ZRSingleInstance::forwardOverBus(const QStringList &items)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(serviceName),
                                                       QString::fromLatin1(objectPath),
                                                       applicationInterface,
                                                       items.isEmpty() ? u"Activate"_s : u"Open"_s);
    // The arguments must match the chosen method's signature: Activate takes just the platform
    // data, while Open takes the list first. Two files thus go out as Open with two strings and an
    // empty map.
    if (items.isEmpty())
        call << QVariantMap();
    else
        call << items << QVariantMap();
    // Events keep flowing while it waits, so a running instance in this same process can answer too.
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, busCallMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    zqLogWarning(u"#startup Handing the launch to the running instance failed: "_s + reply.errorMessage());
    return false;
}

bool ZRSingleInstance::forwardOverSocket(const QStringList &items) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    socket.write(encode(items));
    socket.disconnectFromServer();
    // The disconnect waits for unsent bytes, so the socket may still be closing; the wait gives
    // them up to a second to leave before the local socket is destroyed. It is skipped when the
    // socket is already closed, as waiting then is invalid.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectMilliseconds);
    // The socket protocol has no answer: having connected counts as handed over.
    return true;
}

bool ZRSingleInstance::listenOnSocket()
{
    m_server = new QLocalServer(this);
    // The access option takes effect when the socket is created, so it has to be set before
    // listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed run would keep every later launch from answering.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        zqLogWarning(u"#startup Later launches cannot reach this one: "_s + m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Each connection gets its own buffer, shared by its two handlers and freed with them.
            // There is no length or end mark: the sender's disconnect ends the message.
            auto message = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, message] {
                message->append(socket->readAll());
                // Checked on each arrival so that the buffer cannot keep growing. Exactly 262144
                // bytes still pass; one more aborts the connection, and the disconnected handler
                // then finds the size too large and drops the message.
                if (message->size() > maximumMessageBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, message] {
                // Picks up bytes that arrived with the disconnect and had no readyRead of their
                // own.
                message->append(socket->readAll());
                // Deletion is deferred because the socket is still emitting the signal being
                // handled.
                socket->deleteLater();
                if (message->size() > maximumMessageBytes) {
                    zqLogWarning(u"#startup Ignored an over-long message from a later launch"_s);
                    return;
                }
                Q_EMIT activated(decode(*message));
            });
        }
    });
    return true;
}

void ZRSingleInstance::activateLater(const QStringList &items)
{
    // Handling the items may ask the user; the later launch has its answer before that.
    QMetaObject::invokeMethod(
        this,
        [this, items] { Q_EMIT activated(items); },
        Qt::QueuedConnection);
}
