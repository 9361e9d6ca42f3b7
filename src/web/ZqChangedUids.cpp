// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZqChangedUids.h"

// Keeps a set of uids behind one mutex that each method holds for its whole body, so reporting,
// taking and restoring cannot interleave.
void ZqChangedUids::insert(const QStringList &uids)
{
    const std::lock_guard lock(m_lock);
    for (const QString &uid : uids)
        m_uids.insert(uid);
}

QSet<QString> ZqChangedUids::take()
{
    const std::lock_guard lock(m_lock);
    return std::exchange(m_uids, {});
}

void ZqChangedUids::restore(const QSet<QString> &uids)
{
    const std::lock_guard lock(m_lock);
    // A union, so uids inserted since the take stay.
    m_uids.unite(uids);
}

void ZqChangedUids::clear()
{
    const std::lock_guard lock(m_lock);
    m_uids.clear();
}

QSet<QString> ZqChangedUids::snapshot() const
{
    const std::lock_guard lock(m_lock);
    return m_uids;
}
