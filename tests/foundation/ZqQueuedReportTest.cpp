// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqQueuedReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{

// Counts the queued calls that reach the object itself.
class CallCounter : public QObject
{
public:
    int metaCalls = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++metaCalls;
        return QObject::event(event);
    }
};

} // namespace

// The worker posts to the application object, never to the receiver; the result arrives on the main
// thread while the receiver lives.
TEST(ZqQueuedReportTest, ArrivesOnTheMainThreadThroughTheApplicationObject)
{
    CallCounter receiver;
    const QPointer<QObject> guard(&receiver);
    QThread *arrivedOn = nullptr;
    int arrived = 0;
    std::thread worker([&] {
        zqReportQueued<int>(
            guard,
            [&](int value) {
                arrivedOn = QThread::currentThread();
                arrived = value;
            },
            7);
    });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, 7);
    EXPECT_EQ(arrivedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(receiver.metaCalls, 0);
}

// A receiver that goes after the post gets nothing: the guard is tested where the result arrives.
TEST(ZqQueuedReportTest, AReceiverGoneBeforeTheResultArrivesGetsNothing)
{
    auto receiver = std::make_unique<QObject>();
    const QPointer<QObject> guard(receiver.get());
    int calls = 0;
    std::thread worker([&] {
        zqReportQueued<int>(
            guard,
            [&](int) { ++calls; },
            1);
    });
    worker.join();
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}
