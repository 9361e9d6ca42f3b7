// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>

class ManagedObjectContext;
class QUrl;

// In memory only: which document of the open library holds a file of given content, keyed by the file's
// size and SHA-256 checksum. The library owns one; the sync engine fills it after the start-up sync and
// keeps it current, imports ask it before they store a file, and closing empties it. Every operation may be
// called from any thread; the maps are guarded by the cache's own lock, which is never held while the cache
// calls out (parsing references, hashing files, reading the database).
class DuplicateCache
{
public:
    // The content key of an asset file: its length in bytes and its checksum text (SHA-256 in URL-safe
    // Base64 without padding, as asset references carry it).
    struct AssetKey {
        qint64 size = 0;
        QString checksum;

        friend bool operator==(const AssetKey &, const AssetKey &) = default;

        friend std::size_t qHash(const AssetKey &key, std::size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.size, key.checksum);
        }
    };

    // One document row read while filling.
    struct Entry {
        QString uid;
        std::optional<QString> asset;
        std::optional<QString> assetOriginal;
    };

    DuplicateCache() = default;
    DuplicateCache(const DuplicateCache &) = delete;
    DuplicateCache &operator=(const DuplicateCache &) = delete;

    // Records that the document holds the referenced asset; the last write for a key wins. No reference,
    // one that does not parse, or one with size 0 or no checksum records nothing (the last two with a
    // warning).
    void setDuplicate(const std::optional<QString> &assetUrl, const QString &uid);

    // Moves a document's entry when one asset attribute changes from oldAssetUrl to assetUrl: the old key
    // is removed whoever holds it, the new one recorded for the uid. Equal keys change nothing.
    void updateDuplicate(const QString &uid,
                         const std::optional<QString> &assetUrl,
                         const std::optional<QString> &oldAssetUrl);

    // The uid stored under the key; or, for content not seen before, nothing, after claiming the key with a
    // fresh placeholder uid, so that a second import of the same content sees the first one. Checking and
    // claiming happen under one holding of the lock.
    std::optional<QString> lookup(const AssetKey &key);
    // The same, claiming new content for the given uid (the document an import is about to make).
    std::optional<QString> lookup(const AssetKey &key, const QString &claimant);
    // Gives up a claim: removes the key only while it is still held by the uid.
    void release(const AssetKey &key, const QString &uid);

    // lookup() of the bytes' size and checksum.
    std::optional<QString> findDuplicate(const QByteArray &data);

    // lookup() of the file's size and checksum (hashed in a streaming pass). A file that cannot be read is
    // no duplicate: nothing is claimed, a warning is logged and nothing returned.
    std::optional<QString> findDuplicate(const QUrl &fileUrl);

    // Adds the asset and original asset of every document that is not deleted (archived ones included),
    // read as plain values from the saved store on the context's queue, so that filling at start-up
    // neither loads nor registers a managed object per document. What is stored already stays.
    void duplicatesFillCache(ManagedObjectContext &moc);

    // Removes every key held by the uid.
    void removeDuplicates(const QString &uid);

    void clear();

    // The number of stored keys.
    std::size_t count() const;

private:
    // A key whose checksum is short ASCII text (a SHA-256 in Base64 is 43 characters), held inline: no
    // allocation per key, and a filled cache frees in a few blocks.
    struct InlineKey {
        qint64 size = 0;
        std::array<char, 47> checksum{};
        quint8 length = 0;

        friend bool operator==(const InlineKey &, const InlineKey &) = default;

        // Combined from its words: cheaper than hashing the bytes, and as good for checksums.
        friend std::size_t qHash(const InlineKey &key, std::size_t seed = 0) noexcept
        {
            std::array<quint64, sizeof(InlineKey) / sizeof(quint64)> words;
            std::memcpy(words.data(), &key, sizeof(InlineKey));
            return qHashRange(words.begin(), words.end(), seed);
        }
    };

    static_assert(sizeof(InlineKey) == 56, "no padding: keys hash and compare as their bytes");

    static std::optional<InlineKey> inlineKey(qint64 size, QStringView checksum);

    // Calls operation(map, key) with the map that holds the key: every key lives in exactly one of them.
    template <typename Operation> auto withMapOf(qint64 size, QStringView checksum, Operation operation);

    mutable std::mutex m_lock;
    QHash<InlineKey, QString> m_inline;
    QHash<AssetKey, QString> m_other;
};
