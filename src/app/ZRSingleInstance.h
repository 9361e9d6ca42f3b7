// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running application per user: a second launch hands its command line to the first over a local
// socket in the user's private runtime folder and ends. Main thread.
class ZRSingleInstance : public QObject
{
    Q_OBJECT
public:
    // socketPath: the socket file; the application's one in the runtime folder when empty.
    explicit ZRSingleInstance(QString socketPath = {}, QObject *parent = nullptr);
    ~ZRSingleInstance() override;

    // Hands the arguments to a running instance; false when none answers.
    bool forwardToRunningInstance(const QStringList &arguments) const;
    // Starts answering later launches; false when the socket cannot be made (the launch goes on alone).
    bool listen();

    QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    // A later launch was started with these arguments (the program name first).
    void activated(const QStringList &arguments);

private:
    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
