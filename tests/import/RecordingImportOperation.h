// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOperation.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <functional>
#include <mutex>

// Stands in for the operation that imports one item: it optionally waits for its gate, then runs its change
// on the main thread, as a real import hands its new records to the main context.
class RecordingImportOperation : public ZqOperation
{
public:
    explicit RecordingImportOperation(std::function<void()> change, bool gated = false)
        : m_change(std::move(change))
        , m_open(!gated)
    {
    }

    void main() override
    {
        {
            std::unique_lock guard(m_lock);
            m_started = true;
            m_startedCondition.notify_all();
            m_gateCondition.wait(guard, [this] { return m_open; });
        }
        if (m_change)
            QMetaObject::invokeMethod(QCoreApplication::instance(), m_change, Qt::BlockingQueuedConnection);
    }

    void open()
    {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_gateCondition.notify_all();
    }

    bool hasStarted() const
    {
        std::lock_guard guard(m_lock);
        return m_started;
    }

private:
    std::function<void()> m_change;
    mutable std::mutex m_lock;
    std::condition_variable m_gateCondition;
    std::condition_variable m_startedCondition;
    bool m_open;
    bool m_started = false;
};
