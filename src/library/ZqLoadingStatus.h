// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// The process-wide status that the loading overlay of a library window shows while a library starts:
// the message, and the transactions the start-up sync has read so far. Main thread only.
class ZqLoadingStatus : public QObject
{
    Q_OBJECT

public:
    static ZqLoadingStatus &shared();

    const QString &message() const { return m_message; }

    void setMessage(const QString &message);

    qint64 transactionCount() const { return m_transactionCount; }

    void setTransactionCount(qint64 count) { m_transactionCount = count; }

    // Seconds since 1970 of the last update of the count.
    double lastUpdateTime() const { return m_lastUpdateTime; }

    void setLastUpdateTime(double time) { m_lastUpdateTime = time; }

Q_SIGNALS:
    void messageChanged(const QString &message);

private:
    ZqLoadingStatus() = default;

    QString m_message;
    qint64 m_transactionCount = 0;
    double m_lastUpdateTime = 0;
};
