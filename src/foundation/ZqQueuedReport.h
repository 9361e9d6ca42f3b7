// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

// Hands a queue's result to done on the main thread, later, unless the receiver is gone by then: how work
// on a worker queue reports back to the view that asked for it. The call is posted to the application
// object, never to the receiver, and the receiver is tested where done runs: a test on the worker thread
// followed by a post to the receiver could reach a view deleted in between. Any thread.
template <typename Result>
void zqReportQueued(const QPointer<QObject> &receiver, const std::function<void(Result)> &done, Result result)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, done, result] {
            if (receiver && done)
                done(result);
        },
        Qt::QueuedConnection);
}
