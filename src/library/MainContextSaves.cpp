// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/MainContextSaves.h"

#include "foundation/ZqLocked.h"
#include "foundation/ZqLogger.h"
#include "platform/store/ManagedObjectContext.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace
{

// Set by a test thread, read on the workers' threads.
ZqLocked<std::function<void()>> &postedHook()
{
    static ZqLocked<std::function<void()>> hook;
    return hook;
}

} // namespace

// A call takes its ticket on the main queue, right after its changes went into the main context; a save
// covers every ticket taken before it began. The tickets a save covers and its outcome are settled on
// the main queue, in the order the saves run there.
class MainContextSaves::Private
{
public:
    struct Failure {
        std::uint64_t from = 0;
        std::uint64_t through = 0;
        QString reason;
    };

    // A call that does not wait, by the chain it came from.
    struct Unwaited {
        std::uint64_t ticket = 0;
        ManagedObjectContext::CallingChain chain = nullptr;
    };

    // Whether a save takes in the workers' saves into the main context that wait for the main thread:
    // not when a caller on the main thread saves at once, in the middle of its own work.
    enum class Intake { none, waitingWorkers };

    // Main queue, as the worker's changes have gone into the main context.
    std::uint64_t takeTicket(bool waits)
    {
        const std::lock_guard guard(lock);
        ++taken;
        if (waits)
            ++waiting;
        else
            unwaited.push_back({taken, ManagedObjectContext::callingChain()});
        return taken;
    }

    bool isSaving()
    {
        const std::lock_guard guard(lock);
        return savesRunning > 0;
    }

    // A waiting call is over. Under the lock.
    void leave()
    {
        if (--waiting == 0)
            failures.clear();
    }

    // One save of the main context; main queue only. Whatever the save throws becomes its failure, so
    // that no waiting caller is left behind a save that never came back. Taking in first the workers'
    // changes that wait for the main thread, it writes them in the same transaction and covers their
    // calls; not those of the workers whose save was asked for without waiting and is not covered yet,
    // as their next work on the main thread must find their records saved.
    void saveOnMainQueue(ManagedObjectContext &mainContext, Intake intake)
    {
        std::uint64_t from = 0;
        std::uint64_t through = 0;
        std::vector<ManagedObjectContext::CallingChain> owing;
        {
            const std::lock_guard begins(lock);
            if (taken <= covered)
                return; // an earlier save covered every call
            from = covered + 1;
            through = taken;
            if (intake == Intake::waitingWorkers)
                for (const Unwaited &call : unwaited)
                    if (call.ticket > covered)
                        owing.push_back(call.chain);
            ++savesRunning;
        }
        bool saved = false;
        QString reason;
        try {
            if (intake == Intake::waitingWorkers && mainContext.mergeWaitingChildSaves(owing) > 0) {
                const std::lock_guard takenIn(lock);
                through = taken;
            }
            saved = mainContext.save(&reason);
        } catch (const std::exception &error) {
            reason = QString::fromUtf8(error.what());
        } catch (...) {
            reason = QStringLiteral("the save was ended by an unknown exception");
        }
        const std::lock_guard ends(lock);
        // The context logged the failure; only a waiting call can be told of it.
        if (!saved && waiting > 0)
            failures.push_back({from, through, reason});
        covered = std::max(covered, through);
        std::erase_if(unwaited, [this](const Unwaited &call) { return call.ticket <= covered; });
        --savesRunning;
        ended.notify_all();
    }

    std::mutex lock;
    std::condition_variable ended;
    std::uint64_t taken = 0;
    std::uint64_t covered = 0;
    // A waiting call carries a save to the main queue.
    bool saving = false;
    // Saves running on the main queue: a call whose changes they took in waits for them to end.
    int savesRunning = 0;
    // A save posted for the calls that do not wait, which has not begun yet.
    bool posted = false;
    int waiting = 0;
    // The failed saves that a waiting call may still ask for; cleared when no call waits.
    std::vector<Failure> failures;
    // The calls that did not wait and are not covered yet.
    std::vector<Unwaited> unwaited;
};

namespace
{

// The worker context's save into its parent, the main-queue context, taking the call's ticket there in
// the same visit; false when the save failed.
bool savedIntoMainContext(ManagedObjectContext &worker,
                          QString *failure,
                          const std::function<void()> &takeTicket)
{
    bool saved = false;
    worker.performAndWait([&] { saved = worker.saveThenOnParent(takeTicket, failure); });
    return saved;
}

} // namespace

MainContextSaves::MainContextSaves()
    : d(std::make_shared<Private>())
{
}

MainContextSaves::~MainContextSaves() = default;

bool MainContextSaves::save(ManagedObjectContext &worker, QString *failure)
{
    // The worker context's count keeps its parent, the main-queue context, alive until it goes.
    ManagedObjectContext *const mainContext = worker.parentContext();
    if (!mainContext)
        return false;
    std::uint64_t ticket = 0;
    const bool onMainThread = QThread::currentThread() == mainContext->thread();
    const auto tookIn = [&] {
        ticket = d->takeTicket(true);
        // The visit that brought the changes saves them too, unless a save that runs takes them in.
        if (!onMainThread && !d->isSaving())
            d->saveOnMainQueue(*mainContext, Private::Intake::waitingWorkers);
    };
    if (!savedIntoMainContext(worker, failure, tookIn)) {
        if (ticket != 0) {
            const std::lock_guard guard(d->lock);
            d->leave();
        }
        return false;
    }
    if (onMainThread)
        d->saveOnMainQueue(*mainContext, Private::Intake::none);
    std::unique_lock guard(d->lock);
    while (d->covered < ticket) {
        if (d->saving || d->savesRunning > 0) {
            d->ended.wait(guard);
            continue;
        }
        // This call carries the next save, for every ticket taken until it begins on the main queue: the
        // changes of a worker that took one meanwhile are in the main context already. It goes as a
        // wait on the main queue, which the main thread serves also while it waits for a worker's
        // context; a posted save may be held up there.
        d->saving = true;
        guard.unlock();
        try {
            mainContext->performAndWait(
                [this, mainContext] { d->saveOnMainQueue(*mainContext, Private::Intake::waitingWorkers); });
        } catch (...) {
            // Only the way there failed: the next round carries a save again.
            zqLogWarning(QStringLiteral("#store a save could not reach the main queue"));
            guard.lock();
            d->saving = false;
            d->ended.notify_all();
            d->leave();
            if (failure)
                *failure = QStringLiteral("the save could not reach the main queue");
            return false;
        }
        guard.lock();
        d->saving = false;
        d->ended.notify_all();
    }
    bool saved = true;
    for (const Private::Failure &failed : d->failures) {
        if (ticket < failed.from || ticket > failed.through)
            continue;
        saved = false;
        if (failure)
            *failure = failed.reason;
    }
    d->leave();
    return saved;
}

bool MainContextSaves::saveSoon(ManagedObjectContext &worker, QString *failure)
{
    ManagedObjectContext *const mainContext = worker.parentContext();
    if (!mainContext)
        return false;
    std::uint64_t ticket = 0;
    if (!savedIntoMainContext(worker, failure, [&] { ticket = d->takeTicket(false); }))
        return false;
    if (QThread::currentThread() == mainContext->thread()) {
        d->saveOnMainQueue(*mainContext, Private::Intake::none);
        return true;
    }
    {
        const std::lock_guard guard(d->lock);
        // A save that took the changes in has covered the call already, or the posted save has not begun:
        // it covers this call too, and runs before anything this thread posts from now on.
        if (d->covered >= ticket || d->posted)
            return true;
        d->posted = true;
        // Posted before the lock goes, so that a call finding `posted` set returns only once the save is
        // queued (posting takes no lock of ours). Dropped with the context; the state outlives this
        // object while the save is posted.
        const std::weak_ptr<Private> weak = d;
        const QPointer<ManagedObjectContext> context = mainContext;
        QMetaObject::invokeMethod(
            mainContext,
            [weak, context] {
                const std::shared_ptr<Private> state = weak.lock();
                if (!state)
                    return;
                {
                    const std::lock_guard guard(state->lock);
                    state->posted = false;
                }
                if (context)
                    state->saveOnMainQueue(*context, Private::Intake::waitingWorkers);
            },
            Qt::QueuedConnection);
    }
    if (const std::function<void()> hook = postedHook().get())
        hook();
    return true;
}

void zqSetSaveSoonPostedHook(std::function<void()> hook)
{
    postedHook().set(std::move(hook));
}
