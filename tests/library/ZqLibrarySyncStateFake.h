// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqLibrarySyncState.h"

#include <atomic>
#include <utility>

// The sync state of a library in memory, as the tests need it: a fixed client and workspace, a counter,
// and how often the counter was made durable.
class ZqLibrarySyncStateFake : public ZqLibrarySyncState
{
public:
    ZqLibrarySyncStateFake(QString clientId, QString workspaceId, qint64 nextAssetIndex = 0)
        : m_clientId(std::move(clientId))
        , m_workspaceId(std::move(workspaceId))
        , m_next(nextAssetIndex)
    {
    }

    QString localClientId() const override { return m_clientId; }

    QString workspaceId() const override { return m_workspaceId; }

    qint64 takeNextAssetIndex() override { return m_next.fetch_add(1); }

    void persistAssetIndex() override
    {
        m_persistedIndex = m_next.load();
        ++m_persistCount;
    }

    qint64 nextAssetIndex() const { return m_next.load(); }

    // The counter at the last persistAssetIndex(), or -1.
    qint64 persistedIndex() const { return m_persistedIndex.load(); }

    int persistCount() const { return m_persistCount.load(); }

private:
    QString m_clientId;
    QString m_workspaceId;
    std::atomic<qint64> m_next;
    std::atomic<qint64> m_persistedIndex{-1};
    std::atomic<int> m_persistCount{0};
};
