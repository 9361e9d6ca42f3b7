// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportClaims.h"

// Keeps the pending uids in one process-wide set behind a mutex, with one condition that wakes the
// waiting threads.
ZRImportClaims &ZRImportClaims::shared()
{
    static ZRImportClaims claims;
    return claims;
}

void ZRImportClaims::begin(const QString &uid)
{
    std::lock_guard guard(m_lock);
    m_pending.insert(uid);
}

void ZRImportClaims::end(const QString &uid)
{
    {
        std::lock_guard guard(m_lock);
        if (!m_pending.remove(uid))
            return;
    }
    // Waiters for different uids share the condition, so all are woken and each looks for its own
    // uid again.
    m_changed.notify_all();
}

bool ZRImportClaims::isPending(const QString &uid) const
{
    std::lock_guard guard(m_lock);
    return m_pending.contains(uid);
}

bool ZRImportClaims::waitForEnd(const QString &uid, std::chrono::milliseconds slice) const
{
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, slice, [&] { return !m_pending.contains(uid); });
}
