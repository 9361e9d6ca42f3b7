// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class InotifyWatcherPrivate;

// One inotify instance and the thread that reads it: the thread sets its watches up in started, then
// hands every event to the event handler in the order the kernel gave them, and, once ticking was asked
// for (the user's watches ran out), calls tick every interval so that its owner can look at what it
// cannot watch. All handlers and the watch calls run on the watcher's thread; the destructor stops the
// thread and waits for it, so it must not run on that thread.
class InotifyWatcher
{
public:
    // The event masks, as the kernel names them.
    static const uint32_t accessed, modified, attributesChanged, closedAfterWrite, closedNoWrite, opened,
        movedFrom, movedTo, created, deleted, deletedSelf, movedSelf, unmounted, queueOverflowed, ignored,
        onlyDirectory, dontFollow, excludeUnlinked, isDirectory;

    struct Event {
        int watch = -1;
        uint32_t mask = 0;
        QString name; // empty for an event of the watched folder itself
    };

    struct Handlers {
        // False ends the thread at once (nothing could be watched).
        std::function<bool()> started;
        std::function<void(const Event &event)> event;
        std::function<void()> tick;
    };

    // Opens the inotify instance (a failure is logged with warningTag).
    InotifyWatcher(Handlers handlers, QString warningTag);
    ~InotifyWatcher();
    InotifyWatcher(const InotifyWatcher &) = delete;
    InotifyWatcher &operator=(const InotifyWatcher &) = delete;

    // Starts the thread; without an inotify instance, or when started already, nothing.
    void start();
    bool isRunning() const;
    // True once the destructor has begun: long walks of folders end early.
    bool isStopping() const;

    // Watcher's thread. The watch descriptor, or -1 with errno set (ENOSPC: the user's watches ran out).
    // A watch that is not replaceable always comes from the kernel, also while a test replaces it.
    int addWatch(const QString &path, uint32_t mask, bool replaceable = true);
    void removeWatch(int watch);
    // From now on tick runs every interval, the first time one interval from now; again does nothing.
    void startTicking(std::chrono::milliseconds interval);

    // Tests replace inotify_add_watch() (to make watches run out); null restores it. Not while watching.
    using AddWatch = int (*)(int fd, const char *path, uint32_t mask);
    static void setAddWatchForTesting(AddWatch function);

private:
    std::unique_ptr<InotifyWatcherPrivate> d;
};
