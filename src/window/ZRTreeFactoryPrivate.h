// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// The badge counts a factory keeps between passes: written by the counting pass on a worker, read by the
// badge display on the main thread. The lock is held for one read or write of the table, never across a
// fetch.
class ZRTreeFactoryPrivate
{
public:
    mutable std::mutex badgeCountsLock;
    QHash<QString, qint64> badgeCounts;
};
