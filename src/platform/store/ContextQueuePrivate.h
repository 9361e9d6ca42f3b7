// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/ContextQueue.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The state of a queue: who holds it, and the asynchronous blocks with the thread that runs them.
class ContextQueuePrivate
{
public:
    explicit ContextQueuePrivate(ContextQueue::Kind kind)
        : m_kind(kind)
    {
    }

    ContextQueue::Kind m_kind;
    const void *m_owner = nullptr; // the holding chain; guarded by the queues' shared lock
    int m_depth = 0;

    std::mutex m_jobsLock;
    std::condition_variable m_jobsChanged;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_worker;
};
