// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class ManagedObjectContext;
class QEventLoop;

// A library's access to its database for work that must not start once the library is closing: each
// body runs in a context of the library and is saved, unless the manager was closed. Owned by the
// library with its main-queue context; performDirectAndWait() may be called from any thread, close()
// and waitUntilIdle() from the main thread.
class ZqCoreDataManager
{
public:
    explicit ZqCoreDataManager(std::shared_ptr<ManagedObjectContext> moc);
    ZqCoreDataManager(const ZqCoreDataManager &) = delete;
    ZqCoreDataManager &operator=(const ZqCoreDataManager &) = delete;

    const std::shared_ptr<ManagedObjectContext> &moc() const { return m_moc; }

    // Runs the block with a working context and saves that context, also when nothing changed, then
    // answers the block's value. The working context is the main-queue context on the main thread and a
    // new private child of it elsewhere (whose save reaches the main context only, not the store).
    // Throws ZqCoreDataError(managerClosed) without running the block once the manager is closed, and
    // passes on the block's error or a failed save (ZqThrowException); failures are logged as warnings.
    template <typename Block>
    auto performDirectAndWait(Block &&block) -> std::invoke_result_t<Block, ManagedObjectContext &>
    {
        using Result = std::invoke_result_t<Block, ManagedObjectContext &>;
        if constexpr (std::is_void_v<Result>) {
            run([&](ManagedObjectContext &context) { block(context); });
        } else {
            std::optional<Result> result;
            run([&](ManagedObjectContext &context) { result.emplace(block(context)); });
            return std::move(*result);
        }
    }

    // A new private child of the main-queue context for work on another thread, counted like a running
    // body until the last reference to it goes (so that the closing waits for it, and keeps the manager
    // and the main context while one is left); null once the manager is closed. Any thread.
    std::shared_ptr<ManagedObjectContext> makeWorkerContext();

    // Refuses every body from now on; bodies already running go on. Never undone.
    void close() { m_closed = true; }

    bool closed() const { return m_closed.load(); }

    // Bodies running right now. Read under the waiters' lock: the last body to end still wakes them under
    // it after its count went, and a caller that finds none may let the manager go.
    std::int64_t atomicCounter() const
    {
        const std::lock_guard lock(m_idleMutex);
        return m_atomicCounter.load();
    }

    // Returns once no body runs, woken by the last body that ends. On the main thread it keeps the event
    // loop running meanwhile, because a body on another thread saves into the main-queue context.
    void waitUntilIdle() const;

private:
    void run(const std::function<void(ManagedObjectContext &)> &body);
    // Called by each body as it ends; wakes every waiter when it was the last one.
    void bodyEnded();

    std::shared_ptr<ManagedObjectContext> m_moc;
    std::atomic<std::int64_t> m_atomicCounter{0};
    std::atomic<bool> m_closed{false};
    // Guards the waiters: the condition for other threads, the event loops of the main thread's waits.
    mutable std::mutex m_idleMutex;
    mutable std::condition_variable m_idle;
    mutable std::vector<QEventLoop *> m_idleLoops;
};
