// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqMainSync.h"

bool zqIsMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}
