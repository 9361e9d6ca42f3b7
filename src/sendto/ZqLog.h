// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogHandler.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// The send-to tool's log file: "<base>.log" in its folder, with the previous run's file moved aside to
// "<base>-prev.log" when the logger starts (the run before that is dropped). Each accepted line is written
// at once; error and warning lines are flushed to disk. In debug mode every line also goes to standard
// error. No failure of the logger reaches its callers. Thread-safe.
class ZqLog : public ZqLogHandler
{
public:
    struct Options {
        QString folder;
        QString baseName;
        bool verbose = false; // every level, not only up to info
        bool debug = false;   // every level, and a line on standard error as well
    };

    explicit ZqLog(Options options);
    ~ZqLog() override;
    Q_DISABLE_COPY_MOVE(ZqLog)

    // "<XDG state folder>/dorvane-kestrum/logs", beside the application's own log.
    static QString defaultFolder();

    // Makes this logger the only handler of the process's log hub, in place of the application's file
    // logger: the tool must not write into the log of a running application.
    static void installAsOnlyHandler(const std::shared_ptr<ZqLog> &logger);

    // "E|*** ", "W|**  ", ... : six characters for each level; "?|    " for one not in the list.
    static QString fileLevelLabel(ZqLogLevel level);

    QString pathOfCurrentLogFile() const;
    QString pathOfPreviousLogFile() const;

    void log(ZqLogLevel level,
             const char *file,
             const char *function,
             int line,
             const std::optional<QString> &context,
             const QString &message,
             const QVariant &userInfo) override;
    void flush() override;
    // Closes the file; later lines reach no file.
    void shutdown();

private:
    void rotateLogFiles();

    Options m_options;
    ZqLogLevel m_level;
    std::mutex m_lock;
    QFile m_file;
};
