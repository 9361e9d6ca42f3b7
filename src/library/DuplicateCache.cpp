// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/DuplicateCache.h"

#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "model/AssetContent.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreError.h"
#include "platform/store/ValueQuery.h"

#include <QUrl>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Keys from references must describe real content; size 0 is what an unreadable or empty file would give.
bool isUsableKey(const std::optional<AssetInfo> &info)
{
    return info && info->size > 0 && !info->checksum.isEmpty();
}

// Null and every other kind that is not text come back as nothing, so a row without an asset needs
// no special handling.
std::optional<QString> optionalText(const StoreValue &value)
{
    if (value.kind() != StoreValue::Kind::text)
        return std::nullopt;
    return value.toText();
}

// The key of a reference that setDuplicate() records; none for a reference that does not parse, or one with
// size 0 or no checksum (with a warning). The checksum views the reference or storage.
std::optional<AssetUrlKey> recordedKey(const QString &assetUrl, QString &storage)
{
    const std::optional<AssetUrlKey> key = zqAssetUrlKey(assetUrl, storage);
    if (!key)
        return std::nullopt;
    // Such a key would make unrelated files with missing content data look like copies of each
    // other.
    if (key->size <= 0 || key->checksum.isEmpty()) {
        zqLogWarning(u"#duplicates setDuplicate: Invalid asset info for "_s + assetUrl);
        return std::nullopt;
    }
    return key;
}

} // namespace

// Decides which map a key belongs to. A 43-character ASCII checksum fits the 47 bytes and gives an
// inline key; a 48-character one, or one with a non-ASCII character, gives none and goes to the
// other map.
std::optional<DuplicateCache::InlineKey> DuplicateCache::inlineKey(qint64 size, QStringView checksum)
{
    // The array starts zeroed and the unused tail stays so. Equality and hash cover all 47 bytes,
    // so leftovers there would make equal checksums differ.
    InlineKey key;
    // Must precede the loop, which writes one array element per character; it also keeps the
    // length within quint8.
    if (checksum.size() > qsizetype(key.checksum.size()))
        return std::nullopt;
    key.size = size;
    key.length = static_cast<quint8>(checksum.size());
    for (qsizetype i = 0; i < checksum.size(); ++i) {
        const char16_t unit = checksum[i].unicode();
        if (unit >= 0x80)
            return std::nullopt;
        key.checksum[static_cast<std::size_t>(i)] = static_cast<char>(unit);
    }
    return key;
}

// The caller must hold m_lock. The choice depends on size and checksum alone, so storing, finding
// and removing a key always reach the same map. The operation is instantiated for both maps and
// must return the same type for each.
template <typename Operation>
auto DuplicateCache::withMapOf(qint64 size, QStringView checksum, Operation operation)
{
    if (const std::optional<InlineKey> key = inlineKey(size, checksum))
        return operation(m_inline, *key);
    // Only this path copies the checksum into a string of its own.
    return operation(m_other, AssetKey{size, checksum.toString()});
}

void DuplicateCache::setDuplicate(const std::optional<QString> &assetUrl, const QString &uid)
{
    if (!assetUrl)
        return;
    // Declared here because the key's checksum may view it: it has to live until the map operation
    // is done.
    QString storage;
    const std::optional<AssetUrlKey> key = recordedKey(*assetUrl, storage);
    if (!key)
        return;
    std::lock_guard guard(m_lock);
    withMapOf(key->size, key->checksum, [&uid](auto &map, const auto &mapKey) { map.insert(mapKey, uid); });
}

void DuplicateCache::updateDuplicate(const QString &uid,
                                     const std::optional<QString> &assetUrl,
                                     const std::optional<QString> &oldAssetUrl)
{
    // Parsed before the lock is taken. A missing or unparsable reference becomes nothing, so
    // adding an asset only inserts and dropping one only removes.
    const std::optional<AssetInfo> info = assetUrl ? assetInfoFromAssetUrl(assetUrl) : std::nullopt;
    const std::optional<AssetInfo> oldInfo = oldAssetUrl ? assetInfoFromAssetUrl(oldAssetUrl) : std::nullopt;
    if (!info && !oldInfo)
        return;
    // The same content under a new reference (another name or index): the entry, whoever holds it, stays.
    if (info && oldInfo && info->size == oldInfo->size && info->checksum == oldInfo->checksum)
        return;
    std::lock_guard guard(m_lock);
    // Each side is checked by itself: an old reference of size 0 has no entry to remove, yet the
    // new key is still recorded.
    if (isUsableKey(oldInfo))
        withMapOf(oldInfo->size, oldInfo->checksum, [](auto &map, const auto &mapKey) {
            map.remove(mapKey);
        });
    if (isUsableKey(info))
        withMapOf(info->size, info->checksum, [&uid](auto &map, const auto &mapKey) {
            map.insert(mapKey, uid);
        });
}

std::optional<QString> DuplicateCache::lookup(const AssetKey &key)
{
    // The placeholder belongs to no document; it is what later lookups of this content return
    // until the key is overwritten or removed.
    return lookup(key, zqNewUID());
}

std::optional<QString> DuplicateCache::lookup(const AssetKey &key, const QString &claimant)
{
    std::lock_guard guard(m_lock);
    return withMapOf(key.size,
                     key.checksum,
                     [&claimant](auto &map, const auto &mapKey) -> std::optional<QString> {
                         const auto entry = map.constFind(mapKey);
                         // Copied out while the lock is held, since another thread may change the
                         // map right after.
                         if (entry != map.cend())
                             return *entry;
                         map.insert(mapKey, claimant);
                         return std::nullopt;
                     });
}

void DuplicateCache::release(const AssetKey &key, const QString &uid)
{
    std::lock_guard guard(m_lock);
    withMapOf(key.size, key.checksum, [&uid](auto &map, const auto &mapKey) {
        const auto entry = map.find(mapKey);
        // If setDuplicate() has meanwhile given the key to another document, the uid differs and
        // that entry stays.
        if (entry != map.end() && *entry == uid)
            map.erase(entry);
    });
}

// Asking also claims: a first call with new bytes returns nothing, a second call with the same
// bytes returns the placeholder uid of the first.
std::optional<QString> DuplicateCache::findDuplicate(const QByteArray &data)
{
    zqLogDebug(u"#duplicates findDuplicate for data with size "_s + QString::number(data.size()));
    const AssetContent content = AssetContent::fromData(data);
    return lookup(AssetKey{content.size, content.checksum});
}

std::optional<QString> DuplicateCache::findDuplicate(const QUrl &fileUrl)
{
    zqLogDebug(u"#duplicates findDuplicate for file "_s + fileUrl.toLocalFile());
    // Declared outside the try block so that only the hashing is covered by the handler and the
    // lookup follows it.
    std::optional<AssetContent> content;
    try {
        content = AssetContent::fromFile(fileUrl);
    } catch (const ZqFileError &error) {
        // Not a duplicate, and nothing claimed: the import goes on and reports the unreadable file itself.
        zqLogWarning(u"#duplicates findDuplicate error "_s + error.message());
        return std::nullopt;
    }
    return lookup(AssetKey{content->size, content->checksum});
}

// Works in three steps: read the rows on the context's queue, turn references into keys without
// any lock, then insert them all under m_lock. A failed fetch leaves entries empty, and the later
// steps add nothing.
void DuplicateCache::duplicatesFillCache(ManagedObjectContext &moc)
{
    std::vector<Entry> entries;
    moc.performAndWait([&] {
        FetchRequest request = DocumentSchema::fetchRequest();
        request.predicate = zqPredicateNotDeleted();
        // The order matters: the rows are read by position below, 0 for the uid, 1 and 2 for the
        // two assets.
        const ValueQuery query{{u"uid"_s, u"asset"_s, u"assetOriginal"_s}};
        QList<QList<StoreValue>> rows;
        try {
            rows = moc.fetchValueRows(request, query);
        } catch (const StoreError &error) {
            // The fill is a cache: without it imports only miss duplicates, so the library opens anyway.
            zqLogWarning(u"#duplicates CoreData fetch of document assets failed: "_s
                         + QString::fromUtf8(error.what()));
            return;
        }
        entries.reserve(rows.size());
        for (const QList<StoreValue> &row : std::as_const(rows)) {
            QString uid = optionalText(row[0]).value_or(QString());
            if (uid.isEmpty()) {
                zqLogWarning(u"#duplicates Document without UID found, still adding with random UID"_s);
                // The content still counts as present, though under a uid that leads to no
                // document.
                uid = zqNewUID();
            }
            entries.push_back(Entry{std::move(uid), optionalText(row[1]), optionalText(row[2])});
        }
    });
    // Outside the context's queue: parsing references must not hold up the sync pass's context. Parsed
    // without the lock, then recorded as setDuplicate() records them, in order, under one holding of it.
    std::vector<std::pair<InlineKey, const QString *>> inlineKeys;
    std::vector<std::pair<AssetKey, const QString *>> otherKeys;
    inlineKeys.reserve(2 * entries.size()); // a PDF and an original per document at most
    // Reused for every reference, so a checksum viewing it is valid only until the next
    // recordedKey() call; both branches below copy it before that.
    QString storage;
    for (const Entry &entry : entries) {
        for (const std::optional<QString> *assetUrl : {&entry.asset, &entry.assetOriginal}) {
            const std::optional<AssetUrlKey> key =
                *assetUrl ? recordedKey(**assetUrl, storage) : std::nullopt;
            if (!key)
                continue;
            if (const std::optional<InlineKey> compact = inlineKey(key->size, key->checksum))
                inlineKeys.emplace_back(*compact, &entry.uid);
            else
                otherKeys.emplace_back(AssetKey{key->size, key->checksum.toString()}, &entry.uid);
        }
    }
    {
        std::lock_guard guard(m_lock);
        // Growing once up front spares repeated rehashing while other threads wait for the lock.
        m_inline.reserve(m_inline.size() + qsizetype(inlineKeys.size()));
        // Where two documents hold the same content, the later row wins.
        for (const auto &[key, uid] : inlineKeys)
            m_inline.insert(key, *uid);
        for (auto &[key, uid] : otherKeys)
            m_other.insert(std::move(key), *uid);
    }
    // count() takes m_lock itself, and std::mutex is not recursive: the block above must have
    // ended by now.
    zqLogInfo(u"#duplicates Duplicates cache filled with "_s + QString::number(count()) + u" items"_s);
}

// The maps are keyed by content, not by uid, so this walks every entry of both. Claims made under
// the uid go too.
void DuplicateCache::removeDuplicates(const QString &uid)
{
    std::lock_guard guard(m_lock);
    const auto heldByUid = [&uid](const auto &entry) { return entry.value() == uid; };
    m_inline.removeIf(heldByUid);
    m_other.removeIf(heldByUid);
}

void DuplicateCache::clear()
{
    std::lock_guard guard(m_lock);
    m_inline.clear();
    m_other.clear();
}

// No key is in both maps, so the sum counts none twice; claimed placeholders are included.
std::size_t DuplicateCache::count() const
{
    std::lock_guard guard(m_lock);
    return static_cast<std::size_t>(m_inline.size() + m_other.size());
}
