// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/ZqDocumentHistory.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqAnyCodable.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZqStorage.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/LocalSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncStatus.h"
#include "sync/SyncTransactionCache.h"

#include <QCoreApplication>
#include <QSet>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace
{

using Kind = DocumentHistoryLines::ReferenceKind;

// Builds the change history of one record from the transaction files that name it, in two stages.
// First readChangesWith() takes each listed file from the shared cache or from storage and
// collects change lines and referenced uids, without a database context. Then resolve() adds
// device titles, referenced records, the current document and settings from the library's context.
// The loadRawHistory() with a callback runs the first stage on a worker and posts the second to
// the main thread; the other runs both for its caller. A file that cannot be used is counted and
// passed over, so the others still give a history.
QString transactionName(const QString &clientId, qint64 index)
{
    return clientId + u'.' + QString::number(index);
}

// The decoder passes over a change line that is no JSON object; such a file is damaged, and none of its
// lines is taken. Its change lines are those after the header line.
bool everyLineDecoded(const QByteArray &data, const SyncTransactionDescription &transaction)
{
    const qsizetype headerEnd = data.indexOf('\n');
    // With no newline, or nothing after the first one, the file has no change lines, and the
    // decoder must have returned none.
    if (headerEnd < 0 || headerEnd + 1 >= data.size())
        return transaction.lines.empty();
    // Newlines after the header separate change lines, and the last line has none behind it, hence
    // the + 1. For "H\nL1\nL2" there are two newlines, one of them ending the header: 2 - 1 + 1 =
    // 2 lines expected.
    return qsizetype(transaction.lines.size())
           == data.count('\n') - data.first(headerEnd + 1).count('\n') + 1;
}

// Appends without looking for duplicates; resolve() looks each kind and uid up once.
void addReferences(const ZqJsonValue::Object &line, std::vector<DocumentHistoryLines::Reference> &references)
{
    // Only a text is a uid: a null, as for a contact taken off the document, adds no reference.
    if (const ZqJsonValue *contact = line.contains(u"contact"_s) ? &line.at(u"contact"_s) : nullptr;
        contact && contact->isString())
        references.push_back({Kind::contact, contact->toString()});
    if (const ZqJsonValue *category = line.contains(u"category"_s) ? &line.at(u"category"_s) : nullptr;
        category && category->isString())
        references.push_back({Kind::category, category->toString()});
    if (const ZqJsonValue *tags = line.contains(u"tags"_s) ? &line.at(u"tags"_s) : nullptr;
        tags && tags->isObject()) {
        // The uids of the tags are the keys. The values are not looked at, so a tag that the
        // change removes is referenced as well.
        for (const auto &[tag, unused] : tags->object())
            references.push_back({Kind::tag, tag});
    }
}

// Deleted records are included, so a change that names a contact, category or tag deleted since
// can still be shown with its data. A uid the library does not know gives nullopt.
std::optional<ZqJsonValue> referencedRecord(ManagedObjectContext *moc, Kind kind, const QString &uid)
{
    switch (kind) {
    case Kind::contact:
        if (const std::optional<ContactSchema> record = zqGetRecordIncludingDeleted<ContactSchema>(moc, uid))
            return record->toJsonRecord();
        break;
    case Kind::category:
        if (const std::optional<CategorySchema> record =
                zqGetRecordIncludingDeleted<CategorySchema>(moc, uid))
            return record->toJsonRecord();
        break;
    case Kind::tag:
        if (const std::optional<TagSchema> record = zqGetRecordIncludingDeleted<TagSchema>(moc, uid))
            return record->toJsonRecord();
        break;
    }
    return std::nullopt;
}

// The device's title: that of its per-machine record, none for a record without one, else the start of
// the device id. Titles found are kept for the rest of the call.
std::optional<QString> deviceTitle(ManagedObjectContext *moc,
                                   const QString &deviceId,
                                   std::map<QString, QString> &titles)
{
    if (const auto cached = titles.find(deviceId); cached != titles.end())
        return cached->second;
    if (const std::optional<LocalSchema> device = zqGetRecordIncludingDeleted<LocalSchema>(moc, deviceId)) {
        const QString title = device->title();
        // Returned without being cached, so a device without a title is looked up again for its
        // next change.
        if (title.isEmpty())
            return std::nullopt;
        titles.emplace(deviceId, title);
        return title;
    }
    const QString title = deviceId.left(8);
    titles.emplace(deviceId, title);
    return title;
}

// Takes what it needs as arguments and uses no member of ZqDocumentHistory, so a worker can run it
// after that object is gone. Changes come out in the order of the status, client by client, and
// are not sorted by time.
DocumentHistoryLines readChangesWith(SyncTransactionCache &cache,
                                     const QString &uid,
                                     const DocumentHistoryStatus &status,
                                     ZqStorage &storage)
{
    DocumentHistoryLines result;
    result.uid = uid;
    result.available = true;
    for (const auto &[clientId, indexes] : status.transactions) {
        const auto device = status.clientToDeviceId.find(clientId);
        // A client with no known device still has its changes listed, only without a device id.
        const std::optional<QString> deviceId =
            device == status.clientToDeviceId.end() ? std::nullopt : std::optional<QString>(device->second);
        for (const qint64 index : indexes) {
            // A hit skips reading, decoding and the check for damage, because entries are inserted
            // below only after that check.
            std::optional<SyncTransactionDescription> transaction = cache.find(storage, clientId, index);
            if (!transaction) {
                // Tested apart from reading, so the log tells an index that can name no file from
                // a file that could not be read. Both count as passed over.
                if (!storage.transactionFilePath(clientId, index)) {
                    zqLogWarning(u"#history Passed over transaction %1: it names no file"_s.arg(
                        transactionName(clientId, index)));
                    ++result.passedOver;
                    continue;
                }
                try {
                    const std::optional<ZqTransactionFile> file =
                        storage.readTransactionFile(clientId, index);
                    if (!file) {
                        zqLogWarning(u"#history Could not read transaction "_s
                                     + transactionName(clientId, index));
                        ++result.passedOver;
                        continue;
                    }
                    transaction = decodeSyncTransaction(file->data);
                    // Done before the insert, so the cache keeps a damaged file as one without
                    // lines. Later calls then count it as passed over without reading it again.
                    if (!everyLineDecoded(file->data, *transaction))
                        transaction->lines.clear();
                    cache.insert(storage, clientId, index, *transaction, file->data.size());
                } catch (const std::exception &error) {
                    // Catches failures of reading and of decoding inside the loop, so one bad file
                    // costs only its own changes. Nothing is cached for it, and the next call
                    // tries it again.
                    zqLogWarning(
                        u"#history Error reading transaction %1: %2"_s.arg(transactionName(clientId, index),
                                                                           zqDescribe(error)));
                    ++result.passedOver;
                    continue;
                }
            }
            // A file listed for the record without a change line is damaged (its lines were dropped
            // whole): the history misses it.
            if (transaction->lines.empty()) {
                ++result.passedOver;
                continue;
            }
            for (const ZqJsonValue &line : transaction->lines) {
                const ZqJsonValue::Object &change = line.object();
                const auto id = change.find(u"_id"_s);
                // A file can hold lines of several records, so a change is taken only if its _id
                // is this uid. It must have a _v key as well.
                if (id != change.end() && id->second.isString() && id->second.stringView() == uid
                    && change.contains(u"_v"_s)) {
                    result.changes.push_back(
                        {line, clientId, deviceId, index, transaction->header.t, transaction->header.v});
                }
                // Outside the test above: references are gathered from each line of the file, not
                // only from those taken as changes.
                addReferences(change, result.references);
            }
        }
    }
    return result;
}

} // namespace

// Cuts the part about one record out of the whole sync status, as a copy that can go to a worker.
// A record without an entry gives an empty slice, and so a history that is available but has no
// changes.
DocumentHistoryStatus zqDocumentHistoryStatus(const SyncStatus &status, const QString &uid)
{
    DocumentHistoryStatus slice;
    if (status.entryTransactionHistory) {
        if (const auto entry = status.entryTransactionHistory->find(uid);
            entry != status.entryTransactionHistory->end())
            slice.transactions = entry->second;
    }
    if (status.clientToDeviceId) {
        // Only the clients that have files for this record are copied. One without a device entry
        // is left out, and reading then finds no device id for it.
        for (const auto &[clientId, unused] : slice.transactions) {
            if (const auto device = status.clientToDeviceId->find(clientId);
                device != status.clientToDeviceId->end())
                slice.clientToDeviceId.insert(*device);
        }
    }
    return slice;
}

// The cache is held by a shared pointer because a running worker keeps its own reference: it stays
// usable there even if this object is destroyed first.
ZqDocumentHistory::ZqDocumentHistory(qint64 cacheBytes)
    : m_cache(std::make_shared<SyncTransactionCache>(cacheBytes))
{
}

ZqDocumentHistory::~ZqDocumentHistory() = default;

const SyncTransactionCache &ZqDocumentHistory::cache() const
{
    return *m_cache;
}

ZqDocumentHistory::StatusReader ZqDocumentHistory::statusReaderOf(const ZqLibrarySyncEngine &sync)
{
    // Captures the engine by reference, so the engine must outlive the returned reader. An absent
    // status becomes an empty one: through this reader the history comes out empty, not
    // unavailable.
    return [&sync](const QString &uid) { return sync.historyStatus(uid).value_or(DocumentHistoryStatus()); };
}

DocumentHistoryLines ZqDocumentHistory::readChanges(const QString &uid,
                                                    const StatusReader &status,
                                                    ZqStorage &storage) const
{
    // The status is asked for here, on the caller's thread, once and before the first file is
    // read.
    return readChangesWith(*m_cache, uid, status(uid), storage);
}

SyncHistoryInfo ZqDocumentHistory::resolve(const DocumentHistoryLines &lines, ManagedObjectContext *moc)
{
    SyncHistoryInfo info;
    info._id = lines.uid;
    // Left unset at zero, so a value being there means that changes may be missing.
    if (lines.passedOver > 0)
        info.passedOver = lines.passedOver;
    // The uid and the count are filled in before this return, so an unavailable result still tells
    // which record it is for.
    if (!lines.available || !moc) {
        zqLogWarning(u"#history No sync manager or storage available"_s);
        return info;
    }
    // Records are read inside the context's own block. The call waits for the block to end, which
    // is why it can capture locals by reference.
    moc->performAndWait([&] {
        std::map<QString, QString> titles;
        info.transactions.reserve(lines.changes.size());
        for (const DocumentHistoryLines::Change &change : lines.changes) {
            SyncHistoryTransaction transaction;
            transaction.change = ZqAnyCodable(change.line);
            transaction.cid = change.clientId;
            transaction.did = change.deviceId;
            if (change.deviceId)
                transaction.didTitle = deviceTitle(moc, *change.deviceId, titles);
            transaction.idx = change.index;
            transaction.ts = change.timestamp;
            transaction.v = change.version;
            info.transactions.push_back(std::move(transaction));
        }
        std::map<QString, ZqAnyCodable> references;
        // The kind is part of the key, so a uid used both for a contact and for a tag is looked up
        // as each. The result below is keyed by the uid alone, and there the record found later
        // replaces the earlier one.
        QSet<QPair<int, QString>> looked;
        for (const DocumentHistoryLines::Reference &reference : lines.references) {
            // The same record gives the same JSON: each is looked up once.
            if (!looked.contains({int(reference.kind), reference.uid})) {
                // Noted before the lookup, so a uid without a record is not searched for again
                // either.
                looked.insert({int(reference.kind), reference.uid});
                if (const std::optional<ZqJsonValue> record =
                        referencedRecord(moc, reference.kind, reference.uid))
                    references.insert_or_assign(reference.uid, ZqAnyCodable(*record));
            }
        }
        info.references = std::move(references);
        // `current` stays unset if this finds no document, or if the document's JSON is no object;
        // the changes are returned all the same.
        if (const std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(moc, lines.uid)) {
            if (const std::optional<ZqJsonValue> record = document->toJsonRecord();
                record && record->isObject()) {
                std::map<QString, ZqAnyCodable> current;
                for (const auto &[key, value] : record->object())
                    current.emplace(key, ZqAnyCodable(zqUnwrapOptional(value)));
                info.current = std::move(current);
            }
        }
        // Looked up, never made: reading a history must not write to the library.
        if (const std::optional<SettingsSchema> settings = zqGetRecordIncludingDeleted<SettingsSchema>(
                moc,
                QString::fromLatin1(SettingsSchema::singletonUid))) {
            // An empty currency leaves the default unset, so the receiver can tell it from a
            // chosen one.
            if (const QString currency = settings->sCurrency(); !currency.isEmpty())
                info.defaultCurrency = currency;
            // Any mode other than 0 counts as switched on.
            info.isRevisionSafety = settings->sRevisionSafetyMode() != 0;
        }
    });
    return info;
}

// Does everything before it returns, the reading of files included, so the calling thread is held
// up for as long as that takes.
SyncHistoryInfo ZqDocumentHistory::loadRawHistory(const QString &uid,
                                                  const StatusReader &status,
                                                  const std::shared_ptr<ZqStorage> &storage,
                                                  ManagedObjectContext *moc) const
{
    // `status` is a function object, and calling an empty one would throw, so it is tested along
    // with the pointers. The null context passed below makes resolve() log and return just the
    // uid.
    if (!status || !storage || !moc) {
        DocumentHistoryLines unavailable;
        unavailable.uid = uid;
        return resolve(unavailable, nullptr);
    }
    return resolve(readChanges(uid, status, *storage), moc);
}

// Returns before the history is ready: `done` runs later on the main thread, for an unavailable
// history too.
void ZqDocumentHistory::loadRawHistory(const QString &uid,
                                       const std::shared_ptr<ZRLibraryRecords> &library,
                                       Done done) const
{
    const std::shared_ptr<ZqLibrarySyncEngine> sync = library ? library->syncEngine() : nullptr;
    const std::shared_ptr<ZqStorage> storage = library ? library->storage() : nullptr;
    // Captures nothing and calls only the static resolve(), so it can be copied into the worker's
    // lambda and run without this object.
    const auto finish = [](std::shared_ptr<ZRLibraryRecords> library, DocumentHistoryLines lines, Done done) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [library = std::move(library), lines = std::move(lines), done = std::move(done)] {
                // The library may be closing meanwhile (its closing serves posted work like this) or closed:
                // its context is read only while it is ready.
                done(resolve(lines, library && lines.available ? library->safeMOC() : nullptr));
            },
            Qt::QueuedConnection);
    };
    // The status is taken on the calling thread, before any work is handed over. It is absent if
    // the library, its engine, its storage or its context is missing, or if the engine has none to
    // give.
    std::optional<DocumentHistoryStatus> status =
        sync && storage && library->safeMOC() ? sync->historyStatus(uid) : std::nullopt;
    if (!status) {
        DocumentHistoryLines unavailable;
        unavailable.uid = uid;
        finish(library, std::move(unavailable), std::move(done));
        return;
    }
    // The manager stays on the main thread; the library goes back there with the lines, so the worker
    // never lets go of the last reference to it.
    (void)QtConcurrent::run(zqWorkerPool(),
                            [cache = m_cache,
                             uid,
                             status = std::move(*status),
                             storage,
                             library,
                             done = std::move(done),
                             finish]() mutable {
                                // Only files, the cache and the copied status are used here;
                                // whatever needs the context waits for resolve() on the main
                                // thread.
                                DocumentHistoryLines lines = readChangesWith(*cache, uid, status, *storage);
                                // The captures are moved out, which `mutable` allows. A copy of
                                // the library left in the lambda would be released on the worker's
                                // thread.
                                finish(std::move(library), std::move(lines), std::move(done));
                            });
}
