// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/MainContextSaves.h"

#include "platform/store/ManagedObjectContext.h"

#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace
{

// One save of the main context on its queue, after `beginning` ran there; whatever it throws becomes its
// failure, so that no waiting caller is left behind a carrier that never came back.
bool saveOnItsQueue(ManagedObjectContext &mainContext,
                    QString *failure,
                    const std::function<void()> &beginning = {})
{
    bool saved = false;
    QString reason;
    try {
        mainContext.performAndWait([&] {
            if (beginning)
                beginning();
            saved = mainContext.save(&reason);
        });
    } catch (const std::exception &error) {
        saved = false;
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        saved = false;
        reason = QStringLiteral("the save was ended by an unknown exception");
    }
    if (!saved && failure)
        *failure = reason;
    return saved;
}

} // namespace

// A call takes a ticket; a save covers every ticket taken before it began.
class MainContextSaves::Private
{
public:
    struct Failure {
        std::uint64_t from = 0;
        std::uint64_t through = 0;
        QString reason;
    };

    std::mutex lock;
    std::condition_variable ended;
    std::uint64_t taken = 0;
    std::uint64_t covered = 0;
    bool saving = false;
    int waiting = 0;
    // The failed saves that a waiting call may still ask for; cleared when no call waits.
    std::vector<Failure> failures;
};

MainContextSaves::MainContextSaves()
    : d(std::make_unique<Private>())
{
}

MainContextSaves::~MainContextSaves() = default;

bool MainContextSaves::save(ManagedObjectContext &mainContext, QString *failure)
{
    if (QThread::currentThread() == mainContext.thread())
        return saveOnItsQueue(mainContext, failure);
    std::unique_lock guard(d->lock);
    const std::uint64_t ticket = ++d->taken;
    ++d->waiting;
    while (d->covered < ticket) {
        if (d->saving) {
            d->ended.wait(guard);
            continue;
        }
        // This call carries the next save, for every ticket taken until it begins on the main queue: the
        // changes of a worker that took one meanwhile are in the main context already.
        d->saving = true;
        const std::uint64_t from = d->covered + 1;
        std::uint64_t through = d->taken;
        guard.unlock();
        QString reason;
        const bool saved = saveOnItsQueue(mainContext, &reason, [this, &through] {
            const std::lock_guard begins(d->lock);
            through = d->taken;
        });
        guard.lock();
        if (!saved)
            d->failures.push_back({from, through, reason});
        d->covered = through;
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
