// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <utility>

// The one way a worker hands its result to an object of the main thread (a view, a plug-in): the call is
// posted to the application object, never to the receiver, and the receiver is looked up where the call
// runs, on the main thread. A test on the worker followed by a post could reach a receiver deleted in
// between; a call posted to the receiver itself would be lost without a word. When the receiver is gone by
// then, `dropped` runs instead (a request still has to be answered), on the main thread too. The receiver
// is a QPointer or a weak reference; a strong one taken from the weak reference is let go on the main
// thread, so a worker never destroys a receiver. What the calls capture is destroyed on the main thread.
// Without an application object (before it is made, or once it has gone at the end of the process) no
// call would ever run: `dropped` runs at once on the calling thread, and the captures go there too.
// Any thread.
namespace zqHandOff
{

template <typename Object> Object *lockReceiver(const QPointer<Object> &receiver)
{
    return receiver.data();
}

template <typename Object> std::shared_ptr<Object> lockReceiver(const std::weak_ptr<Object> &receiver)
{
    return receiver.lock();
}

struct NothingWhenDropped {
    void operator()() const {}
};

} // namespace zqHandOff

template <typename Receiver, typename Deliver, typename Dropped = zqHandOff::NothingWhenDropped>
void zqHandToMainThread(Receiver receiver, Deliver deliver, Dropped dropped = {})
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        zqLogDebug(QStringLiteral("#main A result for the main thread is dropped: no application object"));
        dropped();
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [receiver = std::move(receiver),
         deliver = std::move(deliver),
         dropped = std::move(dropped)]() mutable {
            if (const auto held = zqHandOff::lockReceiver(receiver))
                deliver(*held);
            else
                dropped();
        },
        Qt::QueuedConnection);
}
