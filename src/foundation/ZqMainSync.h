// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

class QThreadPool;

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Runs a closure on the main (Qt event-loop) thread and returns its result. On the main thread it runs
// inline, with no queueing; elsewhere the caller blocks until the main thread has run it. The main thread
// must never wait for a thread that calls this: that deadlocks.
bool zqIsMainThread();

// The pool of the application's workers, which may wait for the main thread (a context's perform and
// wait, zqMainSync). It is kept apart from Qt's global pool on purpose: the main thread waits for that pool
// while it paints (the raster engine hands it parts of the work), so workers of ours blocking there could
// leave the painting, and with it the application, waiting for ever.
QThreadPool *zqWorkerPool();

// Waits, on the main thread, until the shared worker pool is idle, running the main thread's events
// meanwhile: a worker may be waiting for the main thread, and the application object's own wait for the pool
// at the end of the process serves nothing. Call it once the event loop has ended, before that object goes.
void zqDrainWorkerPoolServingMainThread();

template <typename Closure> auto zqMainSync(Closure &&closure) -> std::invoke_result_t<Closure>
{
    using Result = std::invoke_result_t<Closure>;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || zqIsMainThread())
        return std::forward<Closure>(closure)();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(application, std::forward<Closure>(closure), Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> slot;
        QMetaObject::invokeMethod(
            application,
            [&slot, &closure] { slot.emplace(closure()); },
            Qt::BlockingQueuedConnection);
        return std::move(*slot);
    }
}

// Same as zqMainSync; the closure has run to completion when the call returns.
template <typename Closure> auto zqMainSyncAssumed(Closure &&closure)
{
    return zqMainSync(std::forward<Closure>(closure));
}
