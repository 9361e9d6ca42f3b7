#include "foundation/ZqMainSync.h"

bool zqIsMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}
