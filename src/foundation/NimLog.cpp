// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimLog.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqAppFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace
{

QByteArray levelName(ZqLogLevel level)
{
    switch (level) {
    case ZqLogLevel_error:
        return "ERROR";
    case ZqLogLevel_warning:
        return "WARN";
    case ZqLogLevel_userWarn:
        return "UWARN";
    case ZqLogLevel_user:
        return "USER";
    case ZqLogLevel_info:
        return "INFO";
    case ZqLogLevel_timer:
        return "TIMER";
    case ZqLogLevel_debug:
        return "DEBUG";
    default:
        return QByteArray::number(level);
    }
}

const char *baseFileName(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/')
            name = p + 1;
    }
    return name;
}

} // namespace

NimLog::NimLog(Options options)
    : m_options(std::move(options))
{
    m_sinceWrite.start();
}

NimLog::~NimLog()
{
    flush();
}

QString NimLog::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/dorvane-kestrum/logs");
}

NimLog &NimLog::sharedObject()
{
    // Never destroyed, so that threads still logging during exit find it; atexit writes what is buffered.
    static NimLog *const logger = [] {
        Options options;
        options.folder = defaultFolder();
        auto *created = new NimLog(options);
        std::atexit([] { sharedObject().flush(); });
        return created;
    }();
    return *logger;
}

void NimLog::setMaxLevel(ZqLogLevel level)
{
    std::lock_guard guard(m_lock);
    m_options.maxLevel = level;
}

QString NimLog::currentFilePath() const
{
    return m_options.folder + QLatin1Char('/') + m_options.baseName + QStringLiteral(".log");
}

void NimLog::logLevel(ZqLogLevel level,
                      const char *file,
                      const char *function,
                      int line,
                      const std::optional<QString> &context,
                      const QString &message)
{
    writeLine(level, file, function, line, context, message);
    // A handler that logs from inside its own call would otherwise call itself without end.
    static thread_local bool inHandler = false;
    if (inHandler)
        return;
    inHandler = true;
    const auto handlers = m_handlers.snapshot();
    for (const auto &handler : *handlers)
        handler->logLevel(level, file, function, line, context, message);
    inHandler = false;
}

void NimLog::logFatal(const std::exception &exception,
                      const char *file,
                      const char *function,
                      int line,
                      const std::optional<QString> &context)
{
    logLevel(ZqLogLevel_error, file, function, line, context, u"#fatal "_s + zqDescribe(exception));
    flush();
}

void NimLog::addLogHandler(const std::shared_ptr<NimLogHandler> &handler)
{
    m_handlers.add(handler);
}

void NimLog::removeLogHandler(const NimLogHandler *handler)
{
    m_handlers.remove(handler);
}

std::shared_ptr<const ZqCopyOnWriteList<NimLogHandler>::Entries> NimLog::logHandler() const
{
    return m_handlers.snapshot();
}

void NimLog::installTerminateHandler()
{
    static std::atomic<NimLog *> terminateLog = nullptr;
    terminateLog = this;
    std::set_terminate([] {
        const std::exception_ptr failure = std::current_exception();
        const QString reason = failure ? zqDescribe(failure) : u"without an exception"_s;
        NimLog &log = *terminateLog.load();
        log.logLevel(ZqLogLevel_error,
                     __FILE__,
                     "terminate",
                     __LINE__,
                     std::nullopt,
                     u"#fatal terminate: "_s + reason);
        log.flush();
        std::abort();
    });
}

namespace
{

// The local wall clock as QDateTime::currentDateTime() prints it with Qt::ISODateWithMs, without its look at
// the time zone file on every line: each thread asks for its offset from UTC once a minute, and time zones
// change their offsets only at whole minutes.
QString localTimeText()
{
    struct Offset {
        qint64 minute = -1;
        qint64 milliseconds = 0;
    };

    thread_local Offset offset;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = now / (60 * 1000);
    if (minute != offset.minute) {
        offset.minute = minute;
        offset.milliseconds =
            qint64(QDateTime::fromMSecsSinceEpoch(now, Qt::LocalTime).offsetFromUtc()) * 1000;
    }
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(now + offset.milliseconds, Qt::UTC);
    return wall.date().toString(Qt::ISODate) + u'T' + wall.time().toString(Qt::ISODateWithMs);
}

} // namespace

void NimLog::writeLine(ZqLogLevel level,
                       const char *file,
                       const char *function,
                       int line,
                       const std::optional<QString> &context,
                       const QString &message)
{
    {
        // Before the line is made: its time and text are not free.
        std::lock_guard guard(m_lock);
        if (level > m_options.maxLevel && level != ZqLogLevel_off)
            return;
    }
    QByteArray text;
    text.reserve(96 + message.size());
    text += localTimeText().toUtf8();
    text += ' ';
    text += levelName(level);
    text += ' ';
    text += baseFileName(file ? file : "");
    text += ':';
    text += QByteArray::number(line);
    text += ' ';
    text += function ? function : "";
    if (context) {
        text += " [";
        text += context->toUtf8();
        text += ']';
    }
    text += " | ";
    // One line per entry: embedded line breaks would make the file ambiguous to read back.
    QByteArray body = message.toUtf8();
    body.replace('\n', "\\n");
    text += body;
    text += '\n';

    std::lock_guard guard(m_lock);
    // The bytes are copied: appended whole to an empty buffer, the line would be shared with this caller,
    // whose copy goes after the lock is let go while another thread's line grows the buffer in place.
    m_buffer.append(text.constData(), text.size());
    const bool urgent = level != ZqLogLevel_off && level <= ZqLogLevel_warning;
    if (urgent || m_buffer.size() >= m_options.bufferBytes
        || m_sinceWrite.elapsed() >= m_options.bufferMilliseconds)
        writeBufferLocked();
}

void NimLog::flush()
{
    {
        std::lock_guard guard(m_lock);
        writeBufferLocked();
    }
    const auto handlers = m_handlers.snapshot();
    for (const auto &handler : *handlers)
        handler->flush();
}

bool NimLog::openLocked()
{
    if (m_file.isOpen())
        return true;
    if (m_openFailed)
        return false;
    // A folder that cannot be made private is reported like a file that does not open: not at all.
    QString reason;
    QDir().mkpath(QFileInfo(m_options.folder).path());
    if (!zqEnsurePrivateFolder(m_options.folder, reason)) {
        m_openFailed = true;
        return false;
    }
    m_file.setFileName(currentFilePath());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Nowhere to report it: the log itself is what failed. Keep the lines in memory until the limit.
        m_openFailed = true;
        return false;
    }
    return true;
}

void NimLog::writeBufferLocked()
{
    m_sinceWrite.restart();
    if (m_buffer.isEmpty() || !openLocked()) {
        if (m_buffer.size() > 4 * m_options.bufferBytes)
            m_buffer.clear();
        return;
    }
    m_file.write(m_buffer);
    m_file.flush();
    m_buffer.clear();
    if (m_file.size() >= m_options.rotateAtBytes)
        rotateLocked();
}

void NimLog::rotateLocked()
{
    m_file.close();
    const QString base = m_options.folder + QLatin1Char('/') + m_options.baseName;
    QFile::remove(base + QStringLiteral(".%1.log").arg(m_options.keptFiles));
    for (int index = m_options.keptFiles - 1; index >= 1; --index)
        QFile::rename(base + QStringLiteral(".%1.log").arg(index),
                      base + QStringLiteral(".%1.log").arg(index + 1));
    QFile::rename(currentFilePath(), base + QStringLiteral(".1.log"));
}
