// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqMainSync.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <utility>

// Runs work on the worker pool (zqWorkerPool) and hands its result to done on the main thread, unless the
// context object is gone by then: the result is dropped, never delivered to a dangling object. (Qt 6.4's
// QFuture::then(context, ...) asserts instead when the context goes first.) The context is only ever
// read on the main thread.
template <typename Result>
void zqRunOffMainThread(QObject *context, std::function<Result()> work, std::function<void(Result)> done)
{
    zqWorkerPool()->start(
        [target = QPointer<QObject>(context), work = std::move(work), done = std::move(done)]() mutable {
            Result result = work();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [target, done = std::move(done), result = std::move(result)]() mutable {
                    if (target)
                        done(std::move(result));
                },
                Qt::QueuedConnection);
        });
}
