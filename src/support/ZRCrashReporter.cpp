// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRCrashReporter.h"

#include "foundation/NimLog.h"
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "support/ZRCrashLogHandler.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <exception>

using namespace Qt::StringLiterals;

namespace
{

const QString markerName = u"crash-marker.txt"_s;
constexpr int keptReports = 20;
constexpr std::array fatalSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// What the signal handler reads: fixed storage filled before any crash, so that it needs no allocation
// and no lock. A line being written while the crash happens may come out torn; that is acceptable.
char markerPath[4096];
constexpr size_t ringSize = 32 * 1024;
char ring[ringSize];
std::atomic<size_t> ringEnd{0}; // total bytes ever written; the ring holds the last ringSize of them
std::atomic_flag ringWriter = ATOMIC_FLAG_INIT;
std::terminate_handler previousTerminate = nullptr;

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeRing(int fd)
{
    const size_t end = ringEnd.load();
    if (end <= ringSize) {
        writeAll(fd, ring, end);
        return;
    }
    const size_t start = end % ringSize;
    writeAll(fd, ring + start, ringSize - start);
    writeAll(fd, ring, start);
}

// Async-signal-safe: open, write and backtrace (preloaded at start) only.
void writeMarker(const char *reason)
{
    const int fd = ::open(markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeText(fd, "Reason: ");
    writeText(fd, reason);
    writeText(fd, "\n\nBacktrace:\n");
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
    writeText(fd, "\nRecent log lines:\n");
    writeRing(fd);
    ::fsync(fd);
    ::close(fd);
}

void onFatalSignal(int signal)
{
    const char *name = signal == SIGSEGV  ? "SIGSEGV"
                       : signal == SIGBUS ? "SIGBUS"
                       : signal == SIGILL ? "SIGILL"
                       : signal == SIGFPE ? "SIGFPE"
                                          : "SIGABRT";
    writeMarker(name);

    // The default action ends the process as it would have ended, with its core dump.
    struct sigaction fallback {
    };

    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void onTerminate()
{
    writeMarker("std::terminate (an uncaught exception)");
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

void appendToRing(const QByteArray &line)
{
    while (ringWriter.test_and_set(std::memory_order_acquire)) {
    }
    size_t end = ringEnd.load(std::memory_order_relaxed);
    for (const char byte : line)
        ring[end++ % ringSize] = byte;
    ringEnd.store(end);
    ringWriter.clear(std::memory_order_release);
}

// Keeps the last lines of the log in the ring for the crash marker.
class RecentLines : public ZqLogHandler
{
public:
    void log(ZqLogLevel level,
             const char *,
             const char *,
             int,
             const std::optional<QString> &,
             const QString &message,
             const QVariant &) override
    {
        if (level > ZqLogLevel_info)
            return;
        appendToRing(QByteArray::number(level) + ' ' + message.left(500).toUtf8() + '\n');
    }

    void flush() override {}
};

} // namespace

class ZRCrashReporterPrivate
{
public:
    ZRCrashReporter::Services services;
    bool didCrashLastTime = false;
    std::shared_ptr<RecentLines> recentLines;
    std::shared_ptr<ZRCrashLogHandler> errorEvents;

    QString saveReport(const QString &kind, const QByteArray &content) const
    {
        const QString name =
            u"%1-%2-%3.txt"_s.arg(kind,
                                  QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s),
                                  zqNewUID().left(8));
        QSaveFile file(QDir(services.folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
            zqLogWarning(u"#crash Could not save a report: "_s + file.errorString());
            return {};
        }
        return file.fileName();
    }

    void saveErrorReport(const ZRCrashLogHandler::Event &event) const
    {
        saveReport(u"error"_s,
                   (event.message + u'\n' + event.location + u"\n\n"_s).toUtf8()
                       + ZRCrashReporter::recentLogLines());
    }

    void dropOldReports(const QStringList &reports) const
    {
        for (qsizetype i = 0; i + keptReports < reports.size(); ++i)
            QFile::remove(reports.at(i));
    }
};

ZRCrashReporter::ZRCrashReporter(Services services)
    : d(std::make_unique<ZRCrashReporterPrivate>())
{
    d->services = std::move(services);
    if (!d->services.clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        d->services.clock = [timer] { return double(timer->nsecsElapsed()) / 1e9; };
    }
    QDir().mkpath(d->services.folder);
    QFile::setPermissions(d->services.folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ZRCrashReporter::~ZRCrashReporter()
{
    ZqLogHub &hub = ZqLogHub::shared();
    if (d->recentLines)
        hub.removeHandler(d->recentLines.get());
    if (d->errorEvents)
        hub.removeHandler(d->errorEvents.get());
}

QString ZRCrashReporter::defaultFolder()
{
    // Beside the log folder, in the application's state folder.
    return QFileInfo(NimLog::defaultFolder()).path() + u"/crash-reports"_s;
}

void ZRCrashReporter::start()
{
    const QString marker = QDir(d->services.folder).filePath(markerName);
    if (QFile previous(marker); previous.open(QIODevice::ReadOnly)) {
        d->didCrashLastTime = true;
        zqLogInfo(u"#crash Did crash last time"_s);
        if (!d->saveReport(u"crash"_s, previous.readAll()).isEmpty())
            previous.remove();
    }

    const QByteArray path = QFile::encodeName(marker);
    std::strncpy(markerPath, path.constData(), sizeof(markerPath) - 1);
    // backtrace() loads its unwinder on first use, which may allocate: do it now, not in the handler.
    void *frames[4];
    backtrace(frames, 4);

    struct sigaction action {
    };

    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : fatalSignals)
        ::sigaction(signal, &action, nullptr);
    if (std::get_terminate() != onTerminate)
        previousTerminate = std::set_terminate(onTerminate);

    d->recentLines = std::make_shared<RecentLines>();
    ZqLogHub::shared().addHandler(d->recentLines);
    ZRCrashReporterPrivate *self = d.get();
    d->errorEvents =
        std::make_shared<ZRCrashLogHandler>(d->services.clock, [self](const ZRCrashLogHandler::Event &event) {
            self->saveErrorReport(event);
        });
    ZqLogHub::shared().addHandler(d->errorEvents);
    d->dropOldReports(savedReports());
}

bool ZRCrashReporter::didCrashLastTime() const
{
    return d->didCrashLastTime;
}

QStringList ZRCrashReporter::savedReports() const
{
    const QDir folder(d->services.folder);
    QStringList reports;
    for (const QString &name :
         folder.entryList({u"crash-*.txt"_s, u"error-*.txt"_s}, QDir::Files, QDir::Name))
        reports.append(folder.filePath(name));
    // By time, whatever their kind.
    std::sort(reports.begin(), reports.end(), [](const QString &a, const QString &b) {
        return a.section(u'/', -1).section(u'-', 1) < b.section(u'/', -1).section(u'-', 1);
    });
    return reports;
}

int ZRCrashReporter::offerSavedReports()
{
    const QStringList reports = savedReports();
    if (reports.isEmpty() || d->services.endpoint.isEmpty() || !d->services.upload || !d->services.askConsent)
        return 0;
    const QString summary = d->didCrashLastTime ? u"crash"_s : u"error"_s;
    if (!d->services.askConsent(summary)) {
        zqLogInfo(u"#crash %1 report(s) kept without consent"_s.arg(reports.size()));
        return 0;
    }
    int sent = 0;
    for (const QString &path : reports) {
        QFile report(path);
        if (!report.open(QIODevice::ReadOnly))
            continue;
        d->services.upload(d->services.endpoint, report.readAll());
        report.remove();
        ++sent;
    }
    return sent;
}

void ZRCrashReporter::saveErrorReport(const QString &message, const QString &location)
{
    d->saveErrorReport({message, location});
}

QByteArray ZRCrashReporter::recentLogLines()
{
    while (ringWriter.test_and_set(std::memory_order_acquire)) {
    }
    const size_t end = ringEnd.load();
    QByteArray lines;
    if (end <= ringSize) {
        lines = QByteArray(ring, qsizetype(end));
    } else {
        const size_t start = end % ringSize;
        lines = QByteArray(ring + start, qsizetype(ringSize - start)) + QByteArray(ring, qsizetype(start));
    }
    ringWriter.clear(std::memory_order_release);
    return lines;
}
