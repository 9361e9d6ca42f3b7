// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogHandler.h"

#include <functional>
#include <mutex>
#include <optional>

// Turns error lines of the log hub into error events for the crash reporter, at most one per 5.0
// seconds (a burst of errors is one event); the other levels are left to the log file. Thread-safe.
class ZRCrashLogHandler : public ZqLogHandler
{
public:
    static constexpr double minimumSecondsBetweenEvents = 5.0;

    struct Event {
        QString message;
        QString location; // "file:line"
    };

    // clock: seconds on a steady clock (tests step it); onEvent runs on the logging thread.
    ZRCrashLogHandler(std::function<double()> clock, std::function<void(const Event &)> onEvent);

    void log(ZqLogLevel level,
             const char *file,
             const char *function,
             int line,
             const std::optional<QString> &context,
             const QString &message,
             const QVariant &userInfo) override;

    void flush() override {}

private:
    std::function<double()> m_clock;
    std::function<void(const Event &)> m_onEvent;
    std::mutex m_lock;
    std::optional<double> m_lastEventTime;
};
