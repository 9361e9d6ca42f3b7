// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

// A rate server on 127.0.0.1 that answers each request target (path and query) with a recorded status and
// body, 404 for any other, and counts the requests it saw. Main thread.
class RateStubServer
{
public:
    // An entry that sets only the body is answered with status 200.
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    RateStubServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        // One signal may stand for several queued connections, so the loop takes sockets until
        // nextPendingConnection gives null.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    static QByteArray recorded(const char *name)
    {
        QFile file(QStringLiteral(DK_RATES_DATA_DIR "/") + QString::fromLatin1(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }

    QMap<QByteArray, Answer> answers;
    QMap<QByteArray, int> requests;

    int requestCount() const
    {
        int count = 0;
        for (int seen : requests)
            count += seen;
        return count;
    }

private:
    void answer(QTcpSocket *socket)
    {
        // A request can arrive in pieces. The bytes gather per socket until the blank line that
        // ends the headers, and the next readyRead carries on from there.
        m_pending[socket] += socket->readAll();
        const QByteArray &request = m_pending[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        // "GET /exchangerate?date=2024-03-05 HTTP/1.1" split at the spaces has the target at index
        // 1, query included.
        const QByteArray target = request.split(' ').value(1);
        // This ends the life of the array that request refers to, so the target must be taken out
        // before.
        m_pending.remove(socket);
        // Counted before the lookup, so a request that gets 404 counts as well.
        ++requests[target];
        const Answer found = answers.value(target, Answer{404, QByteArray()});
        socket->write("HTTP/1.1 " + QByteArray::number(found.status) + " Stub\r\nContent-Length: "
                      + QByteArray::number(found.body.size()) + "\r\nConnection: close\r\n\r\n" + found.body);
        // The socket closes only after the bytes still waiting have been written.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_pending;
};
