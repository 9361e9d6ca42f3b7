// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqThreadAssert.h"

#include <QStringList>

#include <functional>
#include <mutex>
#include <thread>

// Records the thread contracts broken while it lives instead of aborting. A broken contract also stops
// the call that broke it (by throwing ThreadContractStop), so the body of a main-thread accessor never
// runs on the wrong thread in a test; runOnOtherThread() catches that stop.
class BrokenThreadContracts
{
public:
    struct ThreadContractStop {
    };

    BrokenThreadContracts()
        : m_previous(zqSetThreadAssertFailure([this](const QString &line) {
            {
                const std::lock_guard lock(m_lock);
                m_lines.append(line);
            }
            throw ThreadContractStop{};
        }))
    {
    }

    ~BrokenThreadContracts() { zqSetThreadAssertFailure(std::move(m_previous)); }

    BrokenThreadContracts(const BrokenThreadContracts &) = delete;
    BrokenThreadContracts &operator=(const BrokenThreadContracts &) = delete;

    QStringList lines() const
    {
        const std::lock_guard lock(m_lock);
        return m_lines;
    }

    // Runs the call on a thread of its own and waits for it.
    static void runOnOtherThread(const std::function<void()> &call)
    {
        std::thread([&call] {
            try {
                call();
            } catch (const ThreadContractStop &) {
            }
        }).join();
    }

private:
    mutable std::mutex m_lock;
    QStringList m_lines;
    ZqThreadAssertFailure m_previous;
};
