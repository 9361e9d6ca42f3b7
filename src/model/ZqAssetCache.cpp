// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqAssetCache.h"

// Keeps byte arrays in a list ordered by last use, with a hash from reference text to list
// position, so that a lookup finds and promotes its entry without a scan. The list, the index and
// the byte total must change together under the lock. put() may exceed a limit only until its
// closing evictLocked(), which relies on the lock its caller holds.
ZqAssetCache::ZqAssetCache(qsizetype countLimit, qint64 totalCostLimit)
    : m_countLimit(countLimit)
    , m_totalCostLimit(totalCostLimit)
{
}

std::optional<QByteArray> ZqAssetCache::data(const QString &assetUrl) const
{
    std::lock_guard guard(m_lock);
    const auto found = m_index.constFind(assetUrl);
    if (found == m_index.constEnd())
        return std::nullopt;
    // splice() relinks the node without copying it and leaves iterators valid, so the index needs
    // no update.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    return found.value()->second;
}

void ZqAssetCache::put(const QString &assetUrl, const QByteArray &data)
{
    std::lock_guard guard(m_lock);
    if (const auto found = m_index.find(assetUrl); found != m_index.end()) {
        m_totalCost -= found.value()->second.size();
        m_entries.erase(found.value());
        m_index.erase(found);
    }
    // A count limit of zero or less turns storing off.
    if (data.size() > m_totalCostLimit || m_countLimit <= 0)
        return;
    m_entries.emplace_front(assetUrl, data);
    m_index.insert(assetUrl, m_entries.begin());
    m_totalCost += data.size();
    evictLocked();
}

void ZqAssetCache::remove(const QString &assetUrl)
{
    std::lock_guard guard(m_lock);
    if (const auto found = m_index.find(assetUrl); found != m_index.end()) {
        m_totalCost -= found.value()->second.size();
        m_entries.erase(found.value());
        m_index.erase(found);
    }
}

void ZqAssetCache::clear()
{
    std::lock_guard guard(m_lock);
    m_entries.clear();
    m_index.clear();
    m_totalCost = 0;
}

qsizetype ZqAssetCache::count() const
{
    std::lock_guard guard(m_lock);
    return m_index.size();
}

qint64 ZqAssetCache::totalCost() const
{
    std::lock_guard guard(m_lock);
    return m_totalCost;
}

void ZqAssetCache::evictLocked()
{
    // Reaching a limit exactly is allowed: with a count limit of 100, the 101st entry pushes out
    // one.
    while (!m_entries.empty()
           && (qsizetype(m_entries.size()) > m_countLimit || m_totalCost > m_totalCostLimit)) {
        // This refers into the list node, so the cost and the index are settled before pop_back()
        // destroys it.
        const Entry &oldest = m_entries.back();
        m_totalCost -= oldest.second.size();
        m_index.remove(oldest.first);
        m_entries.pop_back();
    }
}
