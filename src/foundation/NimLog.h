// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/NimLogHandler.h"
#include "foundation/ZqCopyOnWriteList.h"
#include "foundation/ZqLogLevel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

// The process's log file: lines are buffered and written in batches, at once for errors and warnings,
// and at exit. The file is rotated when it grows past its limit, keeping a few older files beside it.
// Every line also goes to the added handlers. Thread-safe; the log folder and files are private to the
// user because lines name local paths.
class NimLog
{
public:
    struct Options {
        QString folder;
        QString baseName = QStringLiteral("dorvane-kestrum");
        qint64 rotateAtBytes = 5 * 1024 * 1024;
        int keptFiles = 3;
        ZqLogLevel maxLevel = ZqLogLevel_info; // lines above it (timer, debug) are not written
        qint64 bufferBytes = 16 * 1024;
        qint64 bufferMilliseconds = 2000;
    };

    explicit NimLog(Options options);
    ~NimLog();
    NimLog(const NimLog &) = delete;
    NimLog &operator=(const NimLog &) = delete;

    // The process's file logger in "<XDG state folder>/dorvane-kestrum/logs", flushed at exit.
    static NimLog &sharedObject();
    static QString defaultFolder();

    void logLevel(ZqLogLevel level,
                  const char *file,
                  const char *function,
                  int line,
                  const std::optional<QString> &context,
                  const QString &message);
    // Records an exception a caller caught and cannot recover from, as an error line that is on disk
    // when the call returns, so that it survives a crash that follows. The caller goes on or ends.
    void logFatal(const std::exception &exception,
                  const char *file,
                  const char *function,
                  int line,
                  const std::optional<QString> &context);
    // Writes what is buffered and flushes every handler.
    void flush();

    // A handler is added once; removing an unknown one changes nothing.
    void addLogHandler(const std::shared_ptr<NimLogHandler> &handler);
    void removeLogHandler(const NimLogHandler *handler);
    std::shared_ptr<const ZqCopyOnWriteList<NimLogHandler>::Entries> logHandler() const;

    // Makes an uncaught exception (or any other std::terminate) leave a fatal line in this log, written to
    // disk, before the process aborts as it would have. The log must live until the process ends.
    void installTerminateHandler();

    void setMaxLevel(ZqLogLevel level);
    QString currentFilePath() const;

private:
    void writeLine(ZqLogLevel level,
                   const char *file,
                   const char *function,
                   int line,
                   const std::optional<QString> &context,
                   const QString &message);
    void writeBufferLocked();
    void rotateLocked();
    bool openLocked();

    Options m_options;
    std::mutex m_lock;
    QByteArray m_buffer;
    QFile m_file;
    QElapsedTimer m_sinceWrite;
    bool m_openFailed = false;
    ZqCopyOnWriteList<NimLogHandler> m_handlers;
};
