// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRCrashReporter.h"

#include "foundation/NimLog.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "foundation/ZqUserDefaults.h"
#include "support/ZRCrashLogHandler.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Carries a crash from one run to the next. While the program runs, log lines go into a fixed ring
// in static storage; the signal and terminate handlers write that ring, a reason and a backtrace
// to the marker file. The next start() turns the marker into a report before it installs the
// handlers again. Error events become reports directly. Reports wait in the main folder until
// offerSavedReports() sends them or moves them to the offered folder.
const QString markerName = u"crash-marker.txt"_s;
// Reports shown once in the report alert wait here for the support form, not to be offered again.
const QString offeredFolderName = u"offered"_s;
const QString userIDKey = u"AppUserID"_s;
const QString firstLaunchKey = u"AppFirstLaunch"_s;
// Counts the reports of both folders together, the offered ones included.
constexpr int keptReports = 20;
// onFatalSignal() names each of these; a signal added here without a name there would be recorded
// as SIGABRT.
constexpr std::array fatalSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// What the signal handler reads: fixed storage filled before any crash, so that it needs no allocation
// and no lock. A line being written while the crash happens may come out torn; that is acceptable.
char markerPath[4096];
constexpr size_t ringSize = 32 * 1024;
char ring[ringSize];
std::atomic<size_t> ringEnd{0}; // total bytes ever written; the ring holds the last ringSize of them
// A spin flag between the threads that append and recentLogLines(). The crash path does not take
// it: a crash in the middle of appendToRing() would then wait forever for its own thread.
std::atomic_flag ringWriter = ATOMIC_FLAG_INIT;
// Stays null until start() puts onTerminate() in place; the handler found there is called after
// the marker is written.
std::terminate_handler previousTerminate = nullptr;

void writeAll(int fd, const char *data, size_t size)
{
    // write() may take only part of the data, so the rest is tried again from where it stopped. On
    // an error the remainder is given up, as a crashing process has nobody to tell.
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
    // Until the ring has filled once, the text starts at index 0 and ends at the total count.
    if (end <= ringSize) {
        writeAll(fd, ring, end);
        return;
    }
    // The oldest byte lies where the next one would go. With 40000 bytes written in all, start is
    // 40000 - 32768 = 7232: bytes 7232 to 32767 come first, then 0 to 7231.
    const size_t start = end % ringSize;
    writeAll(fd, ring + start, ringSize - start);
    writeAll(fd, ring, start);
}

// Async-signal-safe: open, write and backtrace (preloaded at start) only.
void writeMarker(const char *reason)
{
    // The path was copied into static storage by start(), before the handlers were installed. An
    // older marker is overwritten; only the owner can read the file.
    const int fd = ::open(markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeText(fd, "Reason: ");
    writeText(fd, reason);
    writeText(fd, "\n\nBacktrace:\n");
    void *frames[64];
    // Writes the symbols straight to the descriptor; backtrace_symbols() would allocate its
    // result, which must not happen in a signal handler.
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

    // The signal is blocked while its handler runs, so the raise below stays pending and takes
    // effect with the default action once this function returns.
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
    // A terminate handler must not return to its caller; this ends the process if the previous one
    // is absent or comes back.
    std::abort();
}

void appendToRing(const QByteArray &line)
{
    // Held for a few hundred bytes of copying at most in the usual case, so waiting threads spin
    // instead of sleeping. Nothing may log while holding the flag: the line would come back here
    // and wait for itself.
    while (ringWriter.test_and_set(std::memory_order_acquire)) {
    }
    size_t end = ringEnd.load(std::memory_order_relaxed);
    for (const char byte : line)
        ring[end++ % ringSize] = byte;
    // The new end is published after the bytes are in place, so a crash before this point shows
    // the old end to writeRing().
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
        // Greater values are the more detailed levels; they would push the useful lines out of the
        // ring.
        if (level > ZqLogLevel_info)
            return;
        // The cut at 500 UTF-16 units bounds a line to about 1500 bytes of UTF-8, so one huge
        // message cannot displace the whole ring.
        appendToRing(QByteArray::number(level) + ' ' + message.left(500).toUtf8() + '\n');
    }

    void flush() override {}
};

QString systemMachine()
{
    struct utsname name {
    };

    if (::uname(&name) != 0) {
        zqLogError(u"System Info Error: "_s + QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return QString::fromUtf8(name.machine);
}

qint64 physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf() gives -1 for a value it does not know; the callers get -1 as the mark for unknown.
    if (pages <= 0 || pageSize <= 0) {
        zqLogWarning(u"System Info Error: the physical memory is not known"_s);
        return -1;
    }
    // Widened before multiplying, as the product can exceed a 32-bit long.
    return qint64(pages) * qint64(pageSize);
}

QStringList reportsIn(const QDir &folder)
{
    QStringList reports;
    for (const QString &name :
         folder.entryList({u"crash-*.txt"_s, u"error-*.txt"_s}, QDir::Files, QDir::Name))
        reports.append(folder.filePath(name));
    return reports;
}

// By time, whatever their kind.
void sortByTime(QStringList &reports)
{
    // The key is the file name after its first dash: "error-<date>-<time>-<id>.txt" compares as
    // "<date>-<time>-<id>.txt". The digits have a fixed width, so text order is time order, down
    // to the second.
    std::sort(reports.begin(), reports.end(), [](const QString &a, const QString &b) {
        return a.section(u'/', -1).section(u'-', 1) < b.section(u'/', -1).section(u'-', 1);
    });
}

} // namespace

class ZRCrashReporterPrivate
{
public:
    ZRCrashReporter::Services services;
    bool didCrashLastTime = false;
    std::shared_ptr<RecentLines> recentLines;
    std::shared_ptr<ZRCrashLogHandler> errorEvents;
    QString userID;
    std::mutex seenLock;
    QSet<QString> seenProblems; // messages reported in this run

    QString saveReport(const QString &kind, const QByteArray &content) const
    {
        const QString name =
            u"%1-%2-%3.txt"_s.arg(kind,
                                  QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s),
                                  zqNewUID().left(8));
        // QSaveFile writes to a temporary file and renames it on commit, so a half-written report
        // does not appear under its final name. An empty result means failure, which start() uses
        // to keep the marker.
        QSaveFile file(QDir(services.folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
            // A warning, not an error: an error line would go through the error events and ask for
            // another report.
            zqLogWarning(u"#crash Could not save a report: "_s + file.errorString());
            return {};
        }
        return file.fileName();
    }

    void saveErrorReport(const ZRCrashLogHandler::Event &event)
    {
        bool seen = false;
        {
            std::lock_guard guard(seenLock);
            seen = seenProblems.contains(event.message);
            // Checked and marked in one step under the lock, so two threads with the same message
            // make one report.
            seenProblems.insert(event.message);
        }
        if (seen) {
            zqLogInfo(u"#crash Do not send, already seen"_s);
            return;
        }
        // The message comes first because alertMessage() reads the first line back.
        saveReport(u"error"_s,
                   (event.message + u'\n' + event.location + u"\n\n"_s).toUtf8()
                       + ZRCrashReporter::recentLogLines());
    }

    QDir offeredFolder() const { return QDir(QDir(services.folder).filePath(offeredFolderName)); }

    // What the alert names: the crash of the previous run, else the newest error report's message.
    QString alertMessage(const QStringList &pending) const
    {
        if (didCrashLastTime)
            return zqLocalizedFormat(u"support.crashedLastRun %@"_s, {zqBundleName()});
        // Needs a list that is not empty and is sorted oldest first, as offerSavedReports() passes
        // it.
        QFile newest(pending.constLast());
        const QString message =
            newest.open(QIODevice::ReadOnly) ? QString::fromUtf8(newest.readLine()).trimmed() : QString();
        return message.isEmpty() ? zqLocalized(u"support.errorOccurred"_s) : message;
    }

    void markOffered(const QStringList &reports) const
    {
        const QDir offered = offeredFolder();
        QDir().mkpath(offered.path());
        for (const QString &report : reports) {
            // The move is what marks a report as offered. One that cannot be moved stays in the
            // main folder and is offered again.
            if (!QFile::rename(report, offered.filePath(QFileInfo(report).fileName())))
                zqLogWarning(u"#crash A report could not be set aside: "_s + QFileInfo(report).fileName());
        }
    }

    void logStartLines(const QString &id) const
    {
        zqLogInfo(zqBundleName() + u" app started"_s);
        zqLogInfo(u"  Release:   "_s + services.releaseID);
        zqLogInfo(u"  ID:        "_s + id);
        zqLogInfo(u"  Machine:   "_s + systemMachine());
        zqLogInfo(u"  OS:        "_s + QSysInfo::prettyProductName() + u", kernel "_s
                  + QSysInfo::kernelVersion());
        zqLogInfo(u"  Memory:    "_s + QLocale::c().formattedDataSize(physicalMemoryBytes()));
        zqLogInfo(u"  CPUs:      "_s + QString::number(QThread::idealThreadCount()));
    }

    void dropOldReports(const QStringList &reports) const
    {
        // The list is oldest first: of 23 reports, indexes 0 to 2 go and 20 stay. With 20 or fewer
        // the loop does not run.
        for (qsizetype i = 0; i + keptReports < reports.size(); ++i)
            QFile::remove(reports.at(i));
    }
};

ZRCrashReporter::ZRCrashReporter(Services services)
    : d(std::make_unique<ZRCrashReporterPrivate>())
{
    d->services = std::move(services);
    if (!d->services.clock) {
        // Copies of the function share one timer, so they all count from the same start.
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
    // The error event handler holds a plain pointer to the private object, so both handlers must
    // leave the hub before that object dies. The signal and terminate handlers stay installed;
    // they use static storage only.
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

QString ZRCrashReporter::userID()
{
    if (!d->userID.isEmpty())
        return d->userID;
    ZqUserDefaults *defaults = d->services.defaults;
    // Without stored settings the new id lives in this object alone; with them it is written out
    // at once, so that a crash soon after does not lose it.
    d->userID = defaults ? defaults->stringValue(userIDKey) : QString();
    if (d->userID.isEmpty()) {
        d->userID = zqNewUID().left(12);
        if (defaults) {
            defaults->setValue(userIDKey, d->userID);
            defaults->synchronize();
        }
    }
    return d->userID;
}

void ZRCrashReporter::start()
{
    if (ZqUserDefaults *defaults = d->services.defaults;
        defaults && defaults->stringValue(firstLaunchKey).isEmpty()) {
        defaults->setValue(firstLaunchKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        defaults->synchronize();
    }
    d->logStartLines(userID());

    const QString marker = QDir(d->services.folder).filePath(markerName);
    // Must come before the handlers are installed: a new crash would overwrite the marker of the
    // previous run.
    if (QFile previous(marker); previous.open(QIODevice::ReadOnly)) {
        d->didCrashLastTime = true;
        zqLogInfo(u"Did crash last time"_s);
        // The marker goes only once its report is saved; otherwise the next start finds it again.
        if (!d->saveReport(u"crash"_s, previous.readAll()).isEmpty())
            previous.remove();
    }

    const QByteArray path = QFile::encodeName(marker);
    // The last byte of the static array is never written and stays zero, which ends the text.
    std::strncpy(markerPath, path.constData(), sizeof(markerPath) - 1);
    // backtrace() loads its unwinder on first use, which may allocate: do it now, not in the handler.
    void *frames[4];
    backtrace(frames, 4);

    struct sigaction action {
    };

    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // The handler is reset on entry, so the same fault inside it gets the default action instead
    // of entering it again.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : fatalSignals)
        ::sigaction(signal, &action, nullptr);
    // Storing onTerminate() as its own predecessor would make it call itself without end.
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
    // Runs after the marker became a report, so that report counts among those kept.
    d->dropOldReports(savedReports());
}

bool ZRCrashReporter::didCrashLastTime() const
{
    return d->didCrashLastTime;
}

QStringList ZRCrashReporter::savedReports() const
{
    QStringList reports = reportsIn(QDir(d->services.folder)) + reportsIn(d->offeredFolder());
    sortByTime(reports);
    return reports;
}

int ZRCrashReporter::offerSavedReports()
{
    QStringList pending = reportsIn(QDir(d->services.folder));
    if (pending.isEmpty())
        return 0;
    sortByTime(pending);
    // A test version, a missing address or a missing upload function each rule out direct sending.
    const bool canSend = !d->services.endpoint.isEmpty() && d->services.upload && !d->services.beta;
    const bool offersForm = bool(d->services.showSupportFormAfterCrash);
    // With neither choice to offer, no alert appears and the reports stay where they are, to be
    // offered by a later call.
    if (!canSend && !offersForm)
        return 0;

    ZqAlert alert;
    alert.style = ZqAlert::Style::error;
    alert.message = zqLocalized(u"support.titleError"_s);
    alert.information = zqLocalized(u"support.infoError"_s) + d->alertMessage(pending).left(255);
    if (offersForm)
        alert.buttons.append(zqLocalized(u"support.buttonOkWithComment"_s));
    if (canSend)
        alert.buttons.append(zqLocalized(u"support.buttonOk"_s));
    alert.buttons.append(zqLocalized(u"Cancel"_s));
    // The answer becomes a button index that follows the order of the appends above. With form and
    // sending: 0 form, 1 send, 2 cancel. With sending alone: 0 send, 1 cancel. A change of order
    // must be made in the tests below too.
    const int answer = zqRunAlert(alert) - zqAlertFirstButtonResponse;
    const bool withComment = offersForm && answer == 0;
    const bool send = canSend && answer == (offersForm ? 1 : 0);

    if (!send) {
        // Done before the form opens; savedReports() reads the offered folder too, so the form
        // still finds them.
        d->markOffered(pending);
        zqLogInfo(u"#crash %1 report(s) kept for the support form"_s.arg(pending.size()));
        if (withComment)
            d->services.showSupportFormAfterCrash();
        return 0;
    }
    int sent = 0;
    for (const QString &path : std::as_const(pending)) {
        QFile report(path);
        // A report that cannot be read is left in place and not counted.
        if (!report.open(QIODevice::ReadOnly))
            continue;
        d->services.upload(d->services.endpoint, report.readAll());
        report.remove();
        ++sent;
    }
    zqLogInfo(u"#crash %1 report(s) sent"_s.arg(sent));
    return sent;
}

void ZRCrashReporter::saveErrorReport(const QString &message, const QString &location)
{
    // This way in skips the time limit of the log handler but shares its set of seen messages.
    d->saveErrorReport({message, location});
}

QList<std::pair<QString, QString>> ZRCrashReporter::supportMetadata()
{
    QList<std::pair<QString, QString>> metadata;
    metadata.append({u"App User UID"_s, userID()});
    const qint64 memory = physicalMemoryBytes();
    // Whole units of 2^30 bytes, rounded down. Unknown memory is kept apart because -1 divided by
    // 2^30 would read 0.
    metadata.append({u"Hardware Memory"_s, u"%1 GB"_s.arg(memory < 0 ? -1 : memory / (qint64(1) << 30))});
    if (d->services.defaults) {
        const QString firstLaunch = d->services.defaults->stringValue(firstLaunchKey);
        if (!firstLaunch.isEmpty())
            metadata.append({u"App First Launch"_s, firstLaunch});
    }
    return metadata;
}

QByteArray ZRCrashReporter::recentLogLines()
{
    while (ringWriter.test_and_set(std::memory_order_acquire)) {
    }
    const size_t end = ringEnd.load();
    // QByteArray copies the bytes here, while the flag keeps writers out; the result stays valid
    // after the flag is cleared.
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
