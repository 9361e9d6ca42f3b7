// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqMainSync.h"

#include <QThreadPool>

bool zqIsMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

void zqDrainWorkerPoolServingMainThread()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!zqIsMainThread()) {
        pool->waitForDone();
        return;
    }
    while (!pool->waitForDone(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
