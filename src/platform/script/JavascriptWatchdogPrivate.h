// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/script/JavascriptWatchdog.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// The watches of JavascriptWatchdog by number, and its thread. Everything below is guarded by `lock`.
class JavascriptWatchdogPrivate
{
public:
    struct Watch {
        QJSEngine *engine = nullptr;
        JavascriptWatchdog::Clock::time_point deadline;
        bool fired = false;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::map<std::uint64_t, Watch> watches;
    std::uint64_t nextWatch = 1;
    std::thread thread;
};
