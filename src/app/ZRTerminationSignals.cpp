// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRTerminationSignals.h"

#include "foundation/ZqFileDescriptor.h"
#include "foundation/ZqLogger.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

// Turns termination signals into a Qt signal through a pipe: the handler only writes the signal's
// number as one byte, and a socket notifier reads it in the event loop, where logging and emitting
// are allowed. The constructor sets up pipe, notifier and handlers in that order, and the
// destructor puts the former handlers back. The write end is process-wide, so only one object at a
// time receives the bytes.
constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler; lock-free, so reading it is safe inside a signal handler.
std::atomic<int> g_writeEnd{-1};

extern "C" void forwardSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code may be about to read its own value.
    const int savedErrno = errno;
    const int fd = g_writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe holds enough signals already; this one may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

class ZRTerminationSignalsPrivate
{
public:
    std::optional<ZqFileDescriptor> readEnd;
    std::optional<ZqFileDescriptor> writeEnd;
    QSocketNotifier *notifier = nullptr; // child of the object
    std::array<struct sigaction, handledSignals.size()> previous{};
    std::size_t installed = 0; // handlers in place, in the order of handledSignals
};

ZRTerminationSignals::ZRTerminationSignals(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRTerminationSignalsPrivate>())
{
    int ends[2] = {-1, -1};
    // Non-blocking ends keep the handler from hanging on a full pipe and let the read loop stop
    // once the pipe is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        zqLogError(u"#startup No pipe for the termination signals: "_s + errnoText());
        return;
    }
    d->readEnd.emplace(ends[0]);
    d->writeEnd.emplace(ends[1]);
    // Published before any handler is installed, so an early signal already finds the pipe.
    g_writeEnd.store(ends[1]);

    d->notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char received[16];
        ssize_t count = 0;
        // Drains the pipe: 20 waiting bytes come as 16, then 4, and the next read fails and ends
        // the loop. Each byte is emitted separately.
        while ((count = ::read(d->readEnd->get(), received, sizeof received)) > 0) {
            for (ssize_t index = 0; index < count; ++index) {
                zqLogInfo(u"#startup Signal %1 received: the application terminates"_s.arg(received[index]));
                Q_EMIT terminationRequested(received[index]);
            }
        }
    });

    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : handledSignals) {
        // The former action is kept at the same index as its signal. If the third call fails,
        // installed stays 2 and the destructor restores just SIGTERM and SIGINT.
        if (::sigaction(signalNumber, &action, &d->previous[d->installed]) != 0) {
            zqLogError(u"#startup No handler for signal %1: "_s.arg(signalNumber) + errnoText());
            return;
        }
        ++d->installed;
    }
}

ZRTerminationSignals::~ZRTerminationSignals()
{
    // Handlers are restored before the write end is withdrawn, and the descriptors in d go last,
    // so the handler does not write to a closed pipe.
    for (std::size_t index = 0; index < d->installed; ++index)
        ::sigaction(handledSignals[index], &d->previous[index], nullptr);
    g_writeEnd.store(-1);
}

bool ZRTerminationSignals::isInstalled() const
{
    // Also false when the pipe could not be made, since installed is then still 0.
    return d->installed == handledSignals.size();
}
