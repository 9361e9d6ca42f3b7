// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqHandToMainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{

// Counts the queued calls that reach the object itself, and notes the thread it is destroyed on.
class Receiver : public QObject
{
public:
    explicit Receiver(QThread **destroyedOn = nullptr)
        : m_destroyedOn(destroyedOn)
    {
    }

    ~Receiver() override
    {
        if (m_destroyedOn)
            *m_destroyedOn = QThread::currentThread();
    }

    int metaCalls = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++metaCalls;
        return QObject::event(event);
    }

private:
    QThread **m_destroyedOn;
};

// The two kinds of receiver the hand-off takes: a QObject behind a QPointer, any object behind a weak
// reference. Each owns its receiver until letGo().
struct ByQPointer {
    std::unique_ptr<Receiver> owner = std::make_unique<Receiver>();

    QPointer<Receiver> guard() const { return owner.get(); }

    void letGo() { owner.reset(); }
};

struct ByWeakReference {
    std::shared_ptr<Receiver> owner = std::make_shared<Receiver>();

    std::weak_ptr<Receiver> guard() const { return owner; }

    void letGo() { owner.reset(); }
};

// What reached the main thread.
struct Outcome {
    Receiver *deliveredTo = nullptr;
    QThread *deliveredOn = nullptr;
    int delivered = 0;
    QThread *droppedOn = nullptr;
    int dropped = 0;
};

// Hands a result over from a worker thread, which has ended when this returns.
template <typename Guard> void handOverFromAWorker(Guard guard, Outcome &outcome)
{
    std::thread worker([&outcome, guard] {
        zqHandToMainThread(
            guard,
            [&outcome](Receiver &receiver) {
                outcome.deliveredTo = &receiver;
                outcome.deliveredOn = QThread::currentThread();
                ++outcome.delivered;
            },
            [&outcome] {
                outcome.droppedOn = QThread::currentThread();
                ++outcome.dropped;
            });
    });
    worker.join();
}

QThread *mainThread()
{
    return QCoreApplication::instance()->thread();
}

template <typename Kind> class ZqHandToMainThreadTest : public ::testing::Test
{
};

using Kinds = ::testing::Types<ByQPointer, ByWeakReference>;
TYPED_TEST_SUITE(ZqHandToMainThreadTest, Kinds);

} // namespace

// The result arrives once, on the main thread, through the application object: never a call posted to the
// receiver itself.
TYPED_TEST(ZqHandToMainThreadTest, ReachesALiveReceiverOnTheMainThread)
{
    TypeParam kind;
    Outcome outcome;
    handOverFromAWorker(kind.guard(), outcome);
    EXPECT_EQ(outcome.delivered, 0) << "delivered before the main thread ran its events";
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.delivered, 1);
    EXPECT_EQ(outcome.deliveredTo, kind.owner.get());
    EXPECT_EQ(outcome.deliveredOn, mainThread());
    EXPECT_EQ(outcome.dropped, 0);
    EXPECT_EQ(kind.owner->metaCalls, 0);
}

// The guard is tested where the call runs: a receiver that died after the worker handed over, before the
// main thread ran the hand-off, gets nothing, and the drop runs on the main thread instead.
TYPED_TEST(ZqHandToMainThreadTest, DropsTheResultOfAReceiverThatDiedBeforeTheHandOffRan)
{
    TypeParam kind;
    Outcome outcome;
    handOverFromAWorker(kind.guard(), outcome);
    kind.letGo();
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.delivered, 0);
    EXPECT_EQ(outcome.dropped, 1);
    EXPECT_EQ(outcome.droppedOn, mainThread());
}

// A receiver held weakly is held strongly only on the main thread: let go by its owner while its result is
// being delivered, it is destroyed there, after the delivery, never on the worker.
TEST(ZqHandToMainThreadWeakTest, AReceiverLetGoDuringItsDeliveryIsDestroyedOnTheMainThread)
{
    QThread *destroyedOn = nullptr;
    auto owner = std::make_shared<Receiver>(&destroyedOn);
    bool aliveWhileDelivered = false;
    std::thread worker([&, guard = std::weak_ptr(owner)] {
        zqHandToMainThread(guard, [&](Receiver &) {
            owner.reset();
            aliveWhileDelivered = destroyedOn == nullptr;
        });
    });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(aliveWhileDelivered);
    EXPECT_EQ(destroyedOn, mainThread());
}
