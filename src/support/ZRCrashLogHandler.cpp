// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRCrashLogHandler.h"

// Passes an error line on as an event unless the last event is too recent; the time of that event
// is shared by all logging threads and guarded by the lock.
ZRCrashLogHandler::ZRCrashLogHandler(std::function<double()> clock,
                                     std::function<void(const Event &)> onEvent)
    : m_clock(std::move(clock))
    , m_onEvent(std::move(onEvent))
{
}

void ZRCrashLogHandler::log(ZqLogLevel level,
                            const char *file,
                            const char *,
                            int line,
                            const std::optional<QString> &,
                            const QString &message,
                            const QVariant &)
{
    if (level != ZqLogLevel_error)
        return;
    const double now = m_clock();
    {
        std::lock_guard guard(m_lock);
        // After an event at 10.0, a line at 15.0 is dropped and one at 15.1 passes. Dropped lines
        // do not move the stored time, so a steady stream of errors still gives events.
        if (m_lastEventTime && now - *m_lastEventTime <= minimumSecondsBetweenEvents)
            return;
        m_lastEventTime = now;
    }
    // Outside the lock: the receiver may log, and that line comes back here.
    m_onEvent({message, QString::fromUtf8(file ? file : "") + u':' + QString::number(line)});
}
