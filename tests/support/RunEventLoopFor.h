// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QEventLoop>
#include <QTimer>

// Lets the main thread's event loop run for the time, for tests that show nothing happens meanwhile.
inline void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
