// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// The process-wide status that the loading overlay of a library window shows while a library starts:
// the message, and the transactions the start-up sync has read so far. The message is written and read
// on the main thread only; the count and its time stamp are atomics, since the sync engine counts on its
// own thread while the opening resets them on the main one.
class ZqLoadingStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    // Seconds of a monotonic or wall clock; only differences are used.
    using Clock = std::function<double()>;

    // The least time between two refreshes of the message from the count.
    static constexpr double updateInterval = 0.5;

    static ZqLoadingStatus &shared();

    // A status of its own, for tests; the application uses shared().
    explicit ZqLoadingStatus(Clock clock = {});

    const QString &message() const { return m_message; }

    // Main thread.
    void setMessage(const QString &message);

    qint64 transactionCount() const { return m_transactionCount.load(); }

    double lastUpdateTime() const { return m_lastUpdateTime.load(); }

    // The opening's reset before it waits for the start-up sync: message "overlay.loading", count 0,
    // time stamp now. Main thread.
    void reset();

    // Counts one transaction; refreshes the message (later, on the main thread) when the last refresh
    // or reset is at least updateInterval ago. Any thread; takes no lock.
    void incrementTransactions();

    // Replaces the clock (tests); main thread, before counting starts.
    void setClock(Clock clock);

    double now() const;

Q_SIGNALS:
    void messageChanged(const QString &message);

private:
    void updateMessage();

    Clock m_clock;
    QString m_message;
    std::atomic<qint64> m_transactionCount{0};
    std::atomic<double> m_lastUpdateTime{0};
};
