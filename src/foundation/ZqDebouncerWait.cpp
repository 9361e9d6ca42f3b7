// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDebouncerWait.h"

#include "foundation/TimeIntervalExtensions.h"
#include "foundation/ZqMainSync.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

// Runs a callback on the Qt main thread after a delay, posting the timer's creation there when
// called from another thread. Without an application object nothing is started and the callback
// never runs.
void ZqDebouncerWait::start(const std::shared_ptr<ZqDebouncerWait> &wait,
                            double seconds,
                            std::function<void()> onExpired)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    const int milliseconds = static_cast<int>(zqMillisecondsFromSeconds(std::max(0.0, seconds)));
    auto startTimer = [wait, milliseconds, onExpired = std::move(onExpired), application]() mutable {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, application, [wait, onExpired] {
            // The flag is read at expiry, so a cancel() made at any time before this check still
            // counts.
            if (!wait->isCancelled())
                onExpired();
        });
    };
    if (zqIsMainThread())
        startTimer();
    else
        QMetaObject::invokeMethod(application, std::move(startTimer), Qt::QueuedConnection);
}
