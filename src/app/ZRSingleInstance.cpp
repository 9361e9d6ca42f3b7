// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRSingleInstance.h"

#include "foundation/ZqLogger.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{

constexpr int connectMilliseconds = 1000;
// A command line is a few paths; anything longer is not one of ours.
constexpr qint64 maximumMessageBytes = 256 * 1024;

QByteArray encode(const QStringList &arguments)
{
    return arguments.join(QChar(0)).toUtf8();
}

} // namespace

ZRSingleInstance::ZRSingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
    if (m_socketPath.isEmpty())
        m_socketPath =
            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/dorvane-kestrum.socket"_s;
}

ZRSingleInstance::~ZRSingleInstance() = default;

bool ZRSingleInstance::forwardToRunningInstance(const QStringList &arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    socket.write(encode(arguments));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectMilliseconds);
    return true;
}

bool ZRSingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed run would keep every later launch from answering.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        zqLogWarning(u"#startup Later launches cannot reach this one: "_s + m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            auto message = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, message] {
                message->append(socket->readAll());
                if (message->size() > maximumMessageBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, message] {
                message->append(socket->readAll());
                socket->deleteLater();
                if (message->size() > maximumMessageBytes) {
                    zqLogWarning(u"#startup Ignored an over-long message from a later launch"_s);
                    return;
                }
                Q_EMIT activated(QString::fromUtf8(*message).split(QChar(0)));
            });
        }
    });
    return true;
}
