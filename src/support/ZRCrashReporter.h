// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class ZRCrashReporterPrivate;
class ZqLogHandler;
class ZqUserDefaults;

// Keeps crash and error reports of the application in a private folder and sends one only when the user
// agreed and an address to send it to is set (none by default: the reports wait for the support form).
// A crash (a fatal signal, std::terminate) leaves a marker with the signal, a backtrace and the recent log
// lines, written with async-signal-safe calls only; the next start turns it into a saved report and
// offers it in the report alert: with a comment through the support form, sent as it is (with an
// address, not in a test version), or kept. An error line becomes a saved report once per message and
// run, offered the same way at the next start. One per process; main thread, but the log handlers it
// makes take any thread.
class ZRCrashReporter
{
public:
    struct Services {
        QString folder; // the reports and the marker; 0700
        QUrl endpoint;  // empty: nothing is ever sent
        // "AppUserID" and "AppFirstLaunch"; without them the installation id lasts one run.
        ZqUserDefaults *defaults = nullptr;
        QString releaseID; // "identifier@version+build"
        bool beta = false; // a test version: reports leave only through the support form
        // The support form with the after-crash presets; the saved reports are among its log files.
        std::function<void()> showSupportFormAfterCrash;
        std::function<void(const QUrl &endpoint, const QByteArray &report)> upload;
        std::function<double()> clock; // seconds, steady; the monotonic clock when none
    };

    explicit ZRCrashReporter(Services services);
    ~ZRCrashReporter();
    Q_DISABLE_COPY_MOVE(ZRCrashReporter)

    // "<XDG state folder>/dorvane-kestrum/crash-reports".
    static QString defaultFolder();

    // Writes "AppFirstLaunch" when missing and the start lines of the log (release, id, machine, system,
    // memory, processors), turns the marker of a previous run into a saved report, then installs the
    // signal handlers, the terminate handler and the log hub's handlers (recent lines, error events).
    // Once per process.
    void start();
    bool didCrashLastTime() const;
    // The installation's id: "AppUserID", made and stored on first use; it never changes afterwards.
    QString userID();

    // The saved reports, oldest first (absolute paths): what the support form attaches. Reports already
    // offered in an alert stay among them until sent or dropped as old.
    QStringList savedReports() const;
    // Shows the report alert for the reports not offered before (nothing without any); sends them when
    // the user chose so. Returns how many were sent.
    int offerSavedReports();

    // Saves a report for an error that the program caught (an exception out of an event handler); a
    // message already reported in this run is not saved again.
    void saveErrorReport(const QString &message, const QString &location);

    // What the support request tells about this installation, in order: the installation id, the
    // machine's memory, the first launch.
    QList<std::pair<QString, QString>> supportMetadata();

    // The recent lines as the crash marker holds them; for the support form and tests.
    static QByteArray recentLogLines();

private:
    std::unique_ptr<ZRCrashReporterPrivate> d;
};
