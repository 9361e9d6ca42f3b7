// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

class JavascriptWatchdogPrivate;
class QJSEngine;

// Stops runaway scripts: while a call is armed, one process-wide thread interrupts its engine when the
// deadline passes, so that even an endless loop that never yields to the event loop ends. Any thread.
class JavascriptWatchdog
{
public:
    using Clock = std::chrono::steady_clock;

    static JavascriptWatchdog &shared();

    ~JavascriptWatchdog();
    JavascriptWatchdog(const JavascriptWatchdog &) = delete;
    JavascriptWatchdog &operator=(const JavascriptWatchdog &) = delete;

    // Interrupts the engine at the deadline unless disarmed first; the answer names the watch.
    std::uint64_t arm(QJSEngine *engine, Clock::time_point deadline);

    // Ends the watch and answers whether it fired. Once this returns, the watchdog no longer touches the
    // engine; a fired watch leaves the engine interrupted, and the caller re-enables it.
    bool disarm(std::uint64_t watch);

private:
    JavascriptWatchdog();
    void run();

    std::unique_ptr<JavascriptWatchdogPrivate> d;
};
