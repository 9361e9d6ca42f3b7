// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class ZRCrashReporterPrivate;
class ZqLogHandler;

// Keeps crash and error reports of the application in a private folder and sends one only when the user
// agreed and an address to send it to is set (none by default: the reports wait for the support form).
// A crash (a fatal signal, std::terminate) leaves a marker with the signal, a backtrace and the recent log
// lines, written with async-signal-safe calls only; the next start turns it into a saved report and asks
// whether to send it. One per process; main thread, but the log handlers it makes take any thread.
class ZRCrashReporter
{
public:
    struct Services {
        QString folder; // the reports and the marker; 0700
        QUrl endpoint;  // empty: nothing is ever sent
        // Asked once per start that finds unsent reports; the summary names the last crash, if any.
        std::function<bool(const QString &summary)> askConsent;
        std::function<void(const QUrl &endpoint, const QByteArray &report)> upload;
        std::function<double()> clock; // seconds, steady; the monotonic clock when none
    };

    explicit ZRCrashReporter(Services services);
    ~ZRCrashReporter();
    Q_DISABLE_COPY_MOVE(ZRCrashReporter)

    // "<XDG state folder>/dorvane-kestrum/crash-reports".
    static QString defaultFolder();

    // Turns the marker of a previous run into a saved report, then installs the signal handlers, the
    // terminate handler and the log hub's handlers (recent lines, error events). Once per process.
    void start();
    bool didCrashLastTime() const;

    // The saved reports, oldest first (absolute paths): what the support form attaches.
    QStringList savedReports() const;
    // With the user's consent and an endpoint, sends every saved report and removes it; otherwise keeps
    // them all. Returns how many were sent.
    int offerSavedReports();

    // Saves a report for an error that the program caught (an exception out of an event handler).
    void saveErrorReport(const QString &message, const QString &location);

    // The recent lines as the crash marker holds them; for the support form and tests.
    static QByteArray recentLogLines();

private:
    std::unique_ptr<ZRCrashReporterPrivate> d;
};
