// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqMainSync.h"

#include <QThreadPool>

// Tells whether the caller is on the application's thread (true on any thread while no application
// object exists), and provides and drains the worker pool.
bool zqIsMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

QThreadPool *zqWorkerPool()
{
    static QThreadPool *const pool = new QThreadPool;
    return pool;
}

void zqDrainWorkerPoolServingMainThread()
{
    for (QThreadPool *pool : {zqWorkerPool(), QThreadPool::globalInstance()}) {
        if (!zqIsMainThread()) {
            pool->waitForDone();
            continue;
        }
        // Gives up after 10 ms, so events that a blocked worker is waiting for get run between
        // tries.
        while (!pool->waitForDone(10))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (zqIsMainThread())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
