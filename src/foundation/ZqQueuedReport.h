// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

// Hands a queue's result to done on the receiver's thread, later, unless the receiver is gone by then: how
// work on a worker queue reports back to the view that asked for it. Any thread.
template <typename Result>
void zqReportQueued(const QPointer<QObject> &receiver, const std::function<void(Result)> &done, Result result)
{
    if (!receiver)
        return;
    QMetaObject::invokeMethod(
        receiver.data(),
        [receiver, done, result] {
            if (receiver && done)
                done(result);
        },
        Qt::QueuedConnection);
}
