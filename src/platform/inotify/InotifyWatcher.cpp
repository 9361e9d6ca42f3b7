// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/inotify/InotifyWatcher.h"

#include "foundation/ZqLogger.h"

#include <QFile>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

namespace
{

// Runs a poll loop on its own thread and turns raw inotify records into handler calls. start()
// launches run(), which calls the started handler and then sleeps in poll() until events arrive, a
// tick is due or the destructor writes to the eventfd. The stop flag is atomic because two threads
// use it, while the tick fields are plain and belong to the watcher's thread. The function pointer
// below is shared by all watchers in the process.
std::atomic<InotifyWatcher::AddWatch> addWatchFunction{nullptr};

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

const uint32_t InotifyWatcher::accessed = IN_ACCESS;
const uint32_t InotifyWatcher::modified = IN_MODIFY;
const uint32_t InotifyWatcher::attributesChanged = IN_ATTRIB;
const uint32_t InotifyWatcher::closedAfterWrite = IN_CLOSE_WRITE;
const uint32_t InotifyWatcher::closedNoWrite = IN_CLOSE_NOWRITE;
const uint32_t InotifyWatcher::opened = IN_OPEN;
const uint32_t InotifyWatcher::movedFrom = IN_MOVED_FROM;
const uint32_t InotifyWatcher::movedTo = IN_MOVED_TO;
const uint32_t InotifyWatcher::created = IN_CREATE;
const uint32_t InotifyWatcher::deleted = IN_DELETE;
const uint32_t InotifyWatcher::deletedSelf = IN_DELETE_SELF;
const uint32_t InotifyWatcher::movedSelf = IN_MOVE_SELF;
// This bit, the next two and isDirectory are set by the kernel in events; onlyDirectory,
// dontFollow and excludeUnlinked are options for addWatch().
const uint32_t InotifyWatcher::unmounted = IN_UNMOUNT;
const uint32_t InotifyWatcher::queueOverflowed = IN_Q_OVERFLOW;
const uint32_t InotifyWatcher::ignored = IN_IGNORED;
const uint32_t InotifyWatcher::onlyDirectory = IN_ONLYDIR;
const uint32_t InotifyWatcher::dontFollow = IN_DONT_FOLLOW;
const uint32_t InotifyWatcher::excludeUnlinked = IN_EXCL_UNLINK;
const uint32_t InotifyWatcher::isDirectory = IN_ISDIR;

// The descriptors, the thread and its loop: poll() on the inotify descriptor and on an eventfd that the
// destructor writes to wake it.
class InotifyWatcherPrivate
{
public:
    void run()
    {
        if (handlers.started && !handlers.started())
            return;
        // Aligned because readEvents() reads the event headers in place through a cast pointer.
        alignas(struct inotify_event) char buffer[64 * 1024];
        pollfd fds[2] = {{inotify, POLLIN, 0}, {wake, POLLIN, 0}};
        while (!stop.load()) {
            const int ready = ::poll(fds, 2, pollTimeout());
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                zqLogWarning(warningTag + QStringLiteral(" stopped watching: ") + lastError());
                return;
            }
            // The eventfd is never read, so it stays readable: a stop written before poll() began
            // still ends the loop at once.
            if (ready > 0 && (fds[1].revents != 0 || stop.load()))
                return;
            if (ready > 0)
                readEvents(buffer, sizeof buffer);
            // Events from the folders still watched never put the tick off.
            if (tickInterval && std::chrono::steady_clock::now() >= nextTick) {
                // Counted from now, not from the missed due time, so a late tick is not followed
                // by a burst. Set before the handler runs, so with a 10 s interval and a 3 s tick
                // the next is due 7 s after it returns.
                nextTick = std::chrono::steady_clock::now() + *tickInterval;
                if (handlers.tick)
                    handlers.tick();
            }
        }
    }

    // Without ticks poll() waits for events alone; with them, no longer than until the next tick is due.
    int pollTimeout() const
    {
        if (!tickInterval)
            return -1;
        // Rounded up: 0.4 ms left gives 1, where 0 would make the loop spin until the tick is due.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(nextTick - std::chrono::steady_clock::now());
        // An overdue tick gives 0; a negative timeout would make poll() wait without end.
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }

    // Empties the queue: reads until read() has nothing more or fails, which needs the descriptor
    // to be non-blocking. The stop flag is checked before each event.
    void readEvents(char *buffer, std::size_t size)
    {
        for (;;) {
            const ssize_t got = ::read(inotify, buffer, size);
            if (got <= 0)
                break;
            for (ssize_t offset = 0; offset < got && !stop.load();) {
                const auto *raw = reinterpret_cast<const struct inotify_event *>(buffer + offset);
                InotifyWatcher::Event event;
                event.watch = raw->wd;
                event.mask = raw->mask;
                if (raw->len > 0)
                    event.name = QFile::decodeName(raw->name);
                if (handlers.event)
                    handlers.event(event);
                // Records vary in length, as len counts the name with its zero padding: a 16-byte
                // header with a len of 16 puts the next record 32 bytes on.
                offset += static_cast<ssize_t>(sizeof(struct inotify_event) + raw->len);
            }
        }
    }

    InotifyWatcher::Handlers handlers;
    QString warningTag;
    int inotify = -1;
    int wake = -1;
    std::atomic<bool> stop{false};
    std::optional<std::chrono::milliseconds> tickInterval;
    std::chrono::steady_clock::time_point nextTick; // once tickInterval is set
    std::thread thread;
};

InotifyWatcher::InotifyWatcher(Handlers handlers, QString warningTag)
    : d(std::make_unique<InotifyWatcherPrivate>())
{
    d->handlers = std::move(handlers);
    d->warningTag = std::move(warningTag);
    d->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    d->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->inotify < 0 || d->wake < 0)
        zqLogWarning(d->warningTag + QStringLiteral(" cannot watch: ") + lastError());
}

void InotifyWatcher::start()
{
    if (d->inotify < 0 || d->wake < 0 || d->thread.joinable())
        return;
    d->thread = std::thread([this] { d->run(); });
}

InotifyWatcher::~InotifyWatcher()
{
    // Stop is set before the wake-up is written, and the descriptors are closed only after the
    // join, since the loop uses them until it returns.
    d->stop.store(true);
    if (d->thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(d->wake, &one, sizeof one);
        d->thread.join();
    }
    if (d->inotify >= 0)
        ::close(d->inotify);
    if (d->wake >= 0)
        ::close(d->wake);
}

bool InotifyWatcher::isRunning() const
{
    // True from start() until the join, even if run() has already returned by itself.
    return d->thread.joinable();
}

bool InotifyWatcher::isStopping() const
{
    return d->stop.load();
}

int InotifyWatcher::addWatch(const QString &path, uint32_t mask, bool replaceable)
{
    const QByteArray encoded = QFile::encodeName(path);
    const AddWatch replaced = replaceable ? addWatchFunction.load() : nullptr;
    return replaced ? replaced(d->inotify, encoded.constData(), mask)
                    : ::inotify_add_watch(d->inotify, encoded.constData(), mask);
}

// The kernel answers a removal with an event carrying the ignored bit, which reaches the event
// handler like any other.
void InotifyWatcher::removeWatch(int watch)
{
    ::inotify_rm_watch(d->inotify, watch);
}

void InotifyWatcher::startTicking(std::chrono::milliseconds interval)
{
    if (d->tickInterval)
        return;
    // A call from the started handler already counts for the first poll(), as its timeout is
    // worked out afterwards.
    d->tickInterval = interval;
    d->nextTick = std::chrono::steady_clock::now() + interval;
}

void InotifyWatcher::setAddWatchForTesting(AddWatch function)
{
    addWatchFunction.store(function);
}
