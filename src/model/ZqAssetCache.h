// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <list>
#include <mutex>
#include <optional>
#include <utility>

// The plain bytes of a library's assets by reference text, kept in memory so that a file stored a moment
// ago is read back without opening (or decrypting) it. Bounded by entry count and by total bytes; the
// least recently used entries go first. Owned by the library; callable from any thread.
class ZqAssetCache
{
public:
    static constexpr qsizetype defaultCountLimit = 100;
    static constexpr qint64 defaultTotalCostLimit = qint64(200) * 1024 * 1024;

    explicit ZqAssetCache(qsizetype countLimit = defaultCountLimit,
                          qint64 totalCostLimit = defaultTotalCostLimit);

    ZqAssetCache(const ZqAssetCache &) = delete;
    ZqAssetCache &operator=(const ZqAssetCache &) = delete;

    // The bytes kept for the reference, or none.
    std::optional<QByteArray> data(const QString &assetUrl) const;

    // Keeps the bytes under the reference, replacing what it held; their size is their cost. Bytes larger
    // than the total limit are not kept (and the reference's older entry goes).
    void put(const QString &assetUrl, const QByteArray &data);

    void remove(const QString &assetUrl);
    void clear();

    qsizetype count() const;
    qint64 totalCost() const;

private:
    using Entry = std::pair<QString, QByteArray>;
    using Entries = std::list<Entry>;

    void evictLocked();

    const qsizetype m_countLimit;
    const qint64 m_totalCostLimit;
    mutable std::mutex m_lock;
    // Most recently used first; a hit moves its entry to the front.
    mutable Entries m_entries;
    QHash<QString, Entries::iterator> m_index;
    qint64 m_totalCost = 0;
};
