// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>
#include <utility>

// Hands a worker's reference to an object of the main thread (a library, a view) back to the main thread,
// where it is dropped, later: a worker that held the last one would otherwise destroy the object on its
// own thread. Nothing to do for a null pointer. Any thread.
template <typename Object> void zqReleaseOnMainThread(std::shared_ptr<Object> object)
{
    if (!object)
        return;
    // The posted call and what it holds are destroyed on the thread it runs on.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [held = std::move(object)] { static_cast<void>(held); },
        Qt::QueuedConnection);
}
