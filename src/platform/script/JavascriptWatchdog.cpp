// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/JavascriptWatchdog.h"

#include "platform/script/JavascriptWatchdogPrivate.h"

#include <QJSEngine>

JavascriptWatchdog &JavascriptWatchdog::shared()
{
    // Never destroyed: its thread waits for the rest of the process, which may still run scripts while
    // static objects are torn down.
    static JavascriptWatchdog *const watchdog = new JavascriptWatchdog();
    return *watchdog;
}

JavascriptWatchdog::JavascriptWatchdog()
    : d(std::make_unique<JavascriptWatchdogPrivate>())
{
    d->thread = std::thread([this] { run(); });
    d->thread.detach();
}

JavascriptWatchdog::~JavascriptWatchdog() = default;

std::uint64_t JavascriptWatchdog::arm(QJSEngine *engine, Clock::time_point deadline)
{
    const std::lock_guard guard(d->lock);
    const std::uint64_t watch = d->nextWatch++;
    d->watches.emplace(watch, JavascriptWatchdogPrivate::Watch{engine, deadline, false});
    d->changed.notify_all();
    return watch;
}

bool JavascriptWatchdog::disarm(std::uint64_t watch)
{
    const std::lock_guard guard(d->lock);
    const auto found = d->watches.find(watch);
    if (found == d->watches.end())
        return false;
    const bool fired = found->second.fired;
    d->watches.erase(found);
    return fired;
}

void JavascriptWatchdog::run()
{
    std::unique_lock guard(d->lock);
    for (;;) {
        std::optional<Clock::time_point> next;
        const Clock::time_point now = Clock::now();
        for (auto &[number, watch] : d->watches) {
            if (watch.fired)
                continue;
            if (watch.deadline <= now) {
                // Under the lock, so that disarm() cannot return while the engine is being touched;
                // setting the flag is an atomic store and safe from this thread.
                watch.engine->setInterrupted(true);
                watch.fired = true;
            } else if (!next || watch.deadline < *next) {
                next = watch.deadline;
            }
        }
        if (next)
            d->changed.wait_until(guard, *next);
        else
            d->changed.wait(guard);
    }
}
