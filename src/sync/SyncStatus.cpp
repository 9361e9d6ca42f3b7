// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncStatus.h"

#include "foundation/ZqAnyCodable.h"
#include "sync/SyncRecordCodingPrivate.h"

#include <algorithm>
#include <iterator>

using namespace SyncRecordCoding;

// Converts a library's sync state and its waiting remote changes to JSON and back, and keeps the
// bookkeeping lists inside that state in order. The toJson and fromJson pairs must agree key by
// key, since what one writes at the end of a session the other reads at the next opening. Optional
// members are written only when they hold a value, so the methods that fill them create the
// container at first use, and removePassedOverTransaction drops it again once it is empty. Nothing
// here locks: the mutating methods rely on the caller holding the status lock.
ZqJsonValue PendingChangeData::toJson() const
{
    ZqJsonValue::Object object;
    object.emplace(QStringLiteral("uid"), textJson(uid));
    // Each value is wrapped by anyJson on the way out and unwrapped by anyValue in fromJson;
    // changing one side alone would make waiting changes unreadable after a restart.
    object.emplace(QStringLiteral("change"),
                   mapJson(change, [](const ZqJsonValue &value) { return anyJson(ZqAnyCodable(value)); }));
    object.emplace(QStringLiteral("vtRemote"), int64Json(vtRemote));
    object.emplace(QStringLiteral("transactionTimestamp"), int64Json(transactionTimestamp));
    object.emplace(QStringLiteral("remoteClientId"), textJson(remoteClientId));
    // Left out rather than written as null; fromJson reads the key through the optional reader to
    // match.
    if (transactionIndex)
        object.emplace(QStringLiteral("transactionIndex"), int64Json(*transactionIndex));
    return ZqJsonValue(std::move(object));
}

PendingChangeData PendingChangeData::fromJson(const ZqJsonValue &json, const QString &path)
{
    // The reader carries the path of this object, and reader.path() extends it for nested values,
    // so that a decoding error can name the exact place in the file.
    const Reader reader(json, path);
    PendingChangeData data;
    data.uid = reader.requiredText(QStringLiteral("uid"));
    data.change = mapValue<ZqJsonValue>(
        reader.required(QStringLiteral("change")),
        reader.path(QStringLiteral("change")),
        [](const ZqJsonValue &value, const QString &valuePath) { return anyValue(value, valuePath).value; });
    data.vtRemote = reader.requiredInt64(QStringLiteral("vtRemote"));
    data.transactionTimestamp = reader.requiredInt64(QStringLiteral("transactionTimestamp"));
    data.remoteClientId = reader.requiredText(QStringLiteral("remoteClientId"));
    data.transactionIndex = reader.optionalInt64(QStringLiteral("transactionIndex"));
    return data;
}

namespace
{

// A record's transaction of one client is listed once.
void addIndexOnce(std::vector<qint64> &indexes, qint64 index)
{
    // A linear search, because the list keeps the order of adding and is not sorted: adding 4 to
    // [9, 4] leaves it as it is, adding 2 gives [9, 4, 2].
    if (std::find(indexes.begin(), indexes.end(), index) == indexes.end())
        indexes.push_back(index);
}

} // namespace

void SyncStatus::addEntryTransaction(const QString &uid, const QString &clientId, qint64 index)
{
    // The field stays absent until there is something to record; the two lookups below then create
    // the record's and the client's entries when they are missing.
    if (!entryTransactionHistory)
        entryTransactionHistory.emplace();
    addIndexOnce((*entryTransactionHistory)[uid][clientId], index);
}

void SyncStatus::addEntryTransactions(const QString &clientId, std::vector<EntryTransaction> entries)
{
    // Must come before the field is created: an empty batch would otherwise turn an absent history
    // into an empty one, which toJson writes out.
    if (entries.empty())
        return;
    if (!entryTransactionHistory)
        entryTransactionHistory.emplace();
    std::map<QString, ClientIndexes> &history = *entryTransactionHistory;
    // Stable: one record's files keep the order they came in.
    std::stable_sort(entries.begin(),
                     entries.end(),
                     [](const EntryTransaction &a, const EntryTransaction &b) { return a.uid < b.uid; });
    // Points to the record handled last, or to the end before the first one. With entries b/5,
    // a/5, a/6, sorted to a/5, a/6, b/5, the second entry finds its record already here and only
    // the first and third touch the map. Inserting into a map leaves its other iterators valid, so
    // this one survives each step.
    auto at = history.end();
    for (EntryTransaction &entry : entries) {
        // The place after the last one is the hint: right, and so constant time, for a map filled in
        // order; a wrong hint costs the usual search.
        if (at == history.end() || at->first != entry.uid)
            at = history.try_emplace(at == history.end() ? history.end() : std::next(at),
                                     std::move(entry.uid));
        // The uid may have been moved into the map by now, so the entry's own uid must not be read
        // from here on; the next round compares with the map's key instead. addIndexOnce keeps a
        // batch from repeating an index that an earlier call recorded.
        addIndexOnce(at->second[clientId], entry.index);
    }
}

void SyncStatus::addPassedOverTransaction(const QString &clientId, qint64 index)
{
    if (!passedOverTransactions)
        passedOverTransactions.emplace();
    std::vector<qint64> &indexes = (*passedOverTransactions)[clientId];
    // The binary search needs the list ascending, which this insertion and the sorting in fromJson
    // both maintain. With [3, 7], adding 5 stops at 7 and inserts before it, giving [3, 5, 7];
    // adding 7 finds it present and changes nothing.
    const auto at = std::lower_bound(indexes.begin(), indexes.end(), index);
    if (at == indexes.end() || *at != index)
        indexes.insert(at, index);
}

// Returns a copy, so a caller can walk the result while it calls removePassedOverTransaction for
// the same client.
std::vector<qint64> SyncStatus::passedOverTransactionsOf(const QString &clientId) const
{
    if (!passedOverTransactions)
        return {};
    const auto found = passedOverTransactions->find(clientId);
    return found == passedOverTransactions->end() ? std::vector<qint64>() : found->second;
}

void SyncStatus::removePassedOverTransaction(const QString &clientId, qint64 index)
{
    if (!passedOverTransactions)
        return;
    // Looked up with find and not with the index operator, which would create an empty list for an
    // unknown client.
    const auto found = passedOverTransactions->find(clientId);
    if (found == passedOverTransactions->end())
        return;
    std::vector<qint64> &indexes = found->second;
    // An index that is not in the list is no error: the range to erase is then empty.
    indexes.erase(std::remove(indexes.begin(), indexes.end(), index), indexes.end());
    // The reference into the list dies with this erase and must not be used below it. Removing 4
    // from a field that holds only one client with [4] empties the list, then the map, and so
    // leaves the field absent.
    if (indexes.empty())
        passedOverTransactions->erase(found);
    if (passedOverTransactions->empty())
        passedOverTransactions.reset();
}

namespace
{

// Client id -> list of file indexes, as the entry history and the passed-over files keep them.
ZqJsonValue clientIndexesJson(const SyncStatus::ClientIndexes &clients)
{
    // The entry history nests this form once more under the record's uid, as in {"u1": {"c1": [4,
    // 9]}}, while the passed-over files use it directly, without the uid level.
    return mapJson(clients, [](const std::vector<qint64> &list) { return listJson(list, int64Json); });
}

SyncStatus::ClientIndexes clientIndexesValue(const ZqJsonValue &clients, const QString &clientsPath)
{
    return mapValue<std::vector<qint64>>(clients,
                                         clientsPath,
                                         [](const ZqJsonValue &list, const QString &listPath) {
                                             return listValue<qint64>(list, listPath, int64Value);
                                         });
}

ZqJsonValue textMapJson(const std::map<QString, QString> &map)
{
    return mapJson(map, textJson);
}

std::map<QString, QString> textMapValue(const ZqJsonValue &json, const QString &path)
{
    return mapValue<QString>(json, path, textValue);
}

} // namespace

// Writes every required member even when it is zero or empty, because fromJson asks for those
// keys, and the optional ones only when set. A new member needs a line in both methods; added as
// required, it would make status files written before it unreadable.
ZqJsonValue SyncStatus::toJson() const
{
    ZqJsonValue::Object object;
    object.emplace(QStringLiteral("apiVersion"), int64Json(apiVersion));
    if (clientToDeviceId)
        object.emplace(QStringLiteral("clientToDeviceId"), textMapJson(*clientToDeviceId));
    object.emplace(QStringLiteral("databaseVersion"), int64Json(databaseVersion));
    if (entryTransactionHistory)
        object.emplace(QStringLiteral("entryTransactionHistory"),
                       mapJson(*entryTransactionHistory, clientIndexesJson));
    // Three states are kept apart here, absent, false and true; loadOrCreateStatus takes only true
    // as a finished first sync.
    if (initialSyncComplete)
        object.emplace(QStringLiteral("initialSyncComplete"), ZqJsonValue(*initialSyncComplete));
    object.emplace(QStringLiteral("lastSync"), int64Json(lastSync));
    object.emplace(QStringLiteral("libraryUrl"), textJson(libraryUrl));
    object.emplace(QStringLiteral("localAssetIndex"), int64Json(localAssetIndex));
    object.emplace(QStringLiteral("localClientId"), textJson(localClientId));
    object.emplace(QStringLiteral("localIndex"), int64Json(localIndex));
    if (localPreviousHash)
        object.emplace(QStringLiteral("localPreviousHash"), textJson(*localPreviousHash));
    if (machineId)
        object.emplace(QStringLiteral("machineId"), textJson(*machineId));
    if (passedOverTransactions)
        object.emplace(QStringLiteral("passedOverTransactions"), clientIndexesJson(*passedOverTransactions));
    object.emplace(QStringLiteral("pendingChanges"),
                   mapJson(pendingChanges, [](const std::vector<PendingChangeData> &list) {
                       return listJson(list, [](const PendingChangeData &data) { return data.toJson(); });
                   }));
    if (remoteClientHash)
        object.emplace(QStringLiteral("remoteClientHash"), textMapJson(*remoteClientHash));
    object.emplace(QStringLiteral("remoteClientIndex"), mapJson(remoteClientIndex, int64Json));
    return ZqJsonValue(std::move(object));
}

// Fills a fresh status member by member. A decoding error leaves as an exception, so the caller
// gets a whole status or none; readSyncStatus catches it and reports the file as not available.
SyncStatus SyncStatus::fromJson(const ZqJsonValue &json, const QString &path)
{
    const Reader reader(json, path);
    SyncStatus status;
    status.apiVersion = reader.requiredInt64(QStringLiteral("apiVersion"));
    if (const ZqJsonValue *member = reader.optional(QStringLiteral("clientToDeviceId")))
        status.clientToDeviceId = textMapValue(*member, reader.path(QStringLiteral("clientToDeviceId")));
    status.databaseVersion = reader.requiredInt64(QStringLiteral("databaseVersion"));
    // The outer map goes from uid to clients, and clientIndexesValue decodes each inner map from
    // client to indexes. These lists keep the order of the file, unlike the passed-over ones
    // below.
    if (const ZqJsonValue *member = reader.optional(QStringLiteral("entryTransactionHistory")))
        status.entryTransactionHistory =
            mapValue<ClientIndexes>(*member,
                                    reader.path(QStringLiteral("entryTransactionHistory")),
                                    clientIndexesValue);
    status.initialSyncComplete = reader.optionalBool(QStringLiteral("initialSyncComplete"));
    status.lastSync = reader.requiredInt64(QStringLiteral("lastSync"));
    status.libraryUrl = reader.requiredText(QStringLiteral("libraryUrl"));
    status.localAssetIndex = reader.requiredInt64(QStringLiteral("localAssetIndex"));
    status.localClientId = reader.requiredText(QStringLiteral("localClientId"));
    status.localIndex = reader.requiredInt64(QStringLiteral("localIndex"));
    status.localPreviousHash = reader.optionalText(QStringLiteral("localPreviousHash"));
    status.machineId = reader.optionalText(QStringLiteral("machineId"));
    if (const ZqJsonValue *member = reader.optional(QStringLiteral("passedOverTransactions"))) {
        status.passedOverTransactions =
            clientIndexesValue(*member, reader.path(QStringLiteral("passedOverTransactions")));
        // Kept ascending and without repeats, whatever wrote the file.
        for (auto &[clientId, indexes] : *status.passedOverTransactions) {
            // Sorting has to come first, as unique drops only equal neighbours: [7, 3, 7] becomes
            // [3, 7, 7] and then [3, 7]. addPassedOverTransaction's binary search depends on this
            // order.
            std::sort(indexes.begin(), indexes.end());
            indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        }
    }
    // Two levels, as in toJson: each key leads to a list of changes, and the element's path is
    // handed on so that an error inside one change names its position in the list.
    status.pendingChanges = mapValue<std::vector<PendingChangeData>>(
        reader.required(QStringLiteral("pendingChanges")),
        reader.path(QStringLiteral("pendingChanges")),
        [](const ZqJsonValue &list, const QString &listPath) {
            return listValue<PendingChangeData>(list,
                                                listPath,
                                                [](const ZqJsonValue &element, const QString &elementPath) {
                                                    return PendingChangeData::fromJson(element, elementPath);
                                                });
        });
    if (const ZqJsonValue *member = reader.optional(QStringLiteral("remoteClientHash")))
        status.remoteClientHash = textMapValue(*member, reader.path(QStringLiteral("remoteClientHash")));
    status.remoteClientIndex = mapValue<qint64>(reader.required(QStringLiteral("remoteClientIndex")),
                                                reader.path(QStringLiteral("remoteClientIndex")),
                                                int64Value);
    return status;
}

SyncStatus SyncStatus::decode(QByteArrayView utf8)
{
    // The document is the root, so the path keeps its default and the paths in errors start from
    // here.
    return fromJson(parseDocument(utf8));
}
