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

// A call takes a ticket; a save covers every ticket taken before it began. The tickets a save covers
// and its outcome are settled on the main queue, in the order the saves run there.
class MainContextSaves::Private
{
public:
    struct Failure {
        std::uint64_t from = 0;
        std::uint64_t through = 0;
        QString reason;
    };

    // One save of the main context; main queue only. Whatever the save throws becomes its failure, so
    // that no waiting caller is left behind a save that never came back.
    void saveOnMainQueue(ManagedObjectContext &mainContext)
    {
        std::uint64_t from = 0;
        std::uint64_t through = 0;
        {
            const std::lock_guard begins(lock);
            from = covered + 1;
            through = taken;
        }
        if (through < from)
            return; // an earlier save covered every call
        bool saved = false;
        QString reason;
        try {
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
        ended.notify_all();
    }

    std::mutex lock;
    std::condition_variable ended;
    std::uint64_t taken = 0;
    std::uint64_t covered = 0;
    // A waiting call carries a save to the main queue.
    bool saving = false;
    // A save posted for the calls that do not wait, which has not begun yet.
    bool posted = false;
    int waiting = 0;
    // The failed saves that a waiting call may still ask for; cleared when no call waits.
    std::vector<Failure> failures;
};

MainContextSaves::MainContextSaves()
    : d(std::make_shared<Private>())
{
}

MainContextSaves::~MainContextSaves() = default;

bool MainContextSaves::save(ManagedObjectContext &mainContext, QString *failure)
{
    std::unique_lock guard(d->lock);
    const std::uint64_t ticket = ++d->taken;
    ++d->waiting;
    if (QThread::currentThread() == mainContext.thread()) {
        guard.unlock();
        d->saveOnMainQueue(mainContext);
        guard.lock();
    }
    while (d->covered < ticket) {
        if (d->saving) {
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
            mainContext.performAndWait([this, &mainContext] { d->saveOnMainQueue(mainContext); });
        } catch (...) {
            // Only the way there failed: the next round carries a save again.
            zqLogWarning(QStringLiteral("#store a save could not reach the main queue"));
            guard.lock();
            d->saving = false;
            d->ended.notify_all();
            if (--d->waiting == 0)
                d->failures.clear();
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
    if (--d->waiting == 0)
        d->failures.clear();
    return saved;
}

void MainContextSaves::saveSoon(ManagedObjectContext &mainContext)
{
    if (QThread::currentThread() == mainContext.thread()) {
        {
            const std::lock_guard guard(d->lock);
            ++d->taken;
        }
        d->saveOnMainQueue(mainContext);
        return;
    }
    {
        const std::lock_guard guard(d->lock);
        ++d->taken;
        // The posted save has not begun: it covers this call too, and runs before anything this thread
        // posts from now on.
        if (d->posted)
            return;
        d->posted = true;
        // Posted before the lock goes, so that a call finding `posted` set returns only once the save is
        // queued (posting takes no lock of ours). Dropped with the context; the state outlives this
        // object while the save is posted.
        const std::weak_ptr<Private> weak = d;
        const QPointer<ManagedObjectContext> context = &mainContext;
        QMetaObject::invokeMethod(
            &mainContext,
            [weak, context] {
                const std::shared_ptr<Private> state = weak.lock();
                if (!state)
                    return;
                {
                    const std::lock_guard guard(state->lock);
                    state->posted = false;
                }
                if (context)
                    state->saveOnMainQueue(*context);
            },
            Qt::QueuedConnection);
    }
    if (const std::function<void()> hook = postedHook().get())
        hook();
}

void zqSetSaveSoonPostedHook(std::function<void()> hook)
{
    postedHook().set(std::move(hook));
}
