// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/OldRecordCollection.h"

#include "create/migration/MigrationError.h"
#include "foundation/Decimal.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "import/ZRImportTypes.h"
#include "library/ZqStorage.h"
#include "model/AssetContent.h"
#include "platform/legacystore/LegacyStore.h"
#include "sync/SyncValueHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

// Turns the objects of an old store into JSON records and copies the files of its documents into
// the new storage. Small helpers read one attribute each and check its stored type; Collector uses
// them to build records, follows relationships by primary key and gathers everything in one
// result. Categories, senders, documents and tags are walked in turn, and after each object the
// progress is reported and a cancel request is honoured. The asset count in the result doubles as
// the index of the next file, so the order of the copies decides the asset numbers.
constexpr qint64 smallestCopiedFile = 5;
constexpr qint64 assetsPerFolder = 1000;

// Any type but text gives a default-constructed value, so the record has its key even when the old
// attribute is unset. An empty text stays a text.
ZqJsonValue text(const LegacyObject &object, const QString &attribute)
{
    const QVariant value = object.value(attribute);
    if (value.typeId() != QMetaType::QString)
        return {};
    return ZqJsonValue(value.toString());
}

// True only for a stored number equal to 1.
bool flag(const LegacyObject &object, const QString &attribute)
{
    const QVariant value = object.value(attribute);
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong() == 1;
    if (value.typeId() == QMetaType::Double)
        return value.toDouble() == 1.0;
    return false;
}

// The store keeps decimals as reals (or as integers and texts when the value allowed); a real is read by
// its shortest round-trip text, so 1.9 stays 1.9.
std::optional<Decimal> decimal(const LegacyObject &object, const QString &attribute)
{
    const QVariant value = object.value(attribute);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return Decimal::fromInt64(value.toLongLong());
    case QMetaType::Double:
        return Decimal::fromDouble(value.toDouble());
    case QMetaType::QString:
        return Decimal::fromString(value.toString());
    default:
        return std::nullopt;
    }
}

// An amount that is absent or of another type stays empty instead of turning into 0, which would
// read as a real amount.
ZqJsonValue decimalJson(const LegacyObject &object, const QString &attribute)
{
    const std::optional<Decimal> value = decimal(object, attribute);
    return value ? syncDecimalJson(*value) : ZqJsonValue();
}

// An invalid or absent date gives an empty value, unlike seconds(), which gives 0.
ZqJsonValue dayNumber(const LegacyObject &object, const QString &attribute)
{
    const QDateTime date = LegacyStore::dateValue(object.value(attribute));
    return date.isValid() ? syncDayNumberJson(date) : ZqJsonValue();
}

// 1999 ms gives 1 and -1999 ms gives -1. An absent date gives 0, the same number as the start of
// 1970.
qint64 seconds(const LegacyObject &object, const QString &attribute)
{
    const QDateTime date = LegacyStore::dateValue(object.value(attribute));
    // Integer division truncates toward zero, also before 1970.
    return date.isValid() ? date.toMSecsSinceEpoch() / 1000 : 0;
}

QString titleForLog(const LegacyObject &object)
{
    const QString title = object.value(u"title"_s).toString();
    return title.isEmpty() ? u"unknown"_s : title;
}

// Made for a single run: collect() moves the result out at its end. The store, the storage and the
// progress are held by reference and must outlive the object.
class Collector
{
public:
    Collector(const LegacyStore &store,
              const QString &documentsFolder,
              ZqStorage &storage,
              const QString &clientId,
              const MigrationProgress &progress)
        : m_store(store)
        , m_documents(documentsFolder)
        , m_storage(storage)
        , m_clientId(clientId)
        , m_progress(progress)
    {
    }

    OldRecordCollection collect();

private:
    ZqJsonValue::Object commonRecord(const LegacyObject &object, const char *type) const;
    std::optional<QString> uidOf(const QString &entity, std::optional<qint64> pk) const;
    ZqJsonValue uidReference(const LegacyObject &object,
                             const QString &relationship,
                             const QString &entity) const;
    ZqJsonValue::Object documentRecord(const LegacyObject &document);
    ZqJsonValue copyStorage(std::optional<qint64> fileEntity);
    void advance();

    const LegacyStore &m_store;
    QDir m_documents;
    ZqStorage &m_storage;
    QString m_clientId;
    const MigrationProgress &m_progress;
    OldRecordCollection m_result;
    qint64 m_done = 0;
    // Set once in collect() before the first advance(), so that each report carries the final
    // total.
    qint64 m_total = 0;
};

// The fields shared by all four record types; callers add their own keys to the returned object.
// An object without a uid gets a new one that exists in the record alone. uidOf() reads the old
// store and finds no uid there, so a document linked to such a category, sender or tag loses that
// link.
ZqJsonValue::Object Collector::commonRecord(const LegacyObject &object, const char *type) const
{
    const QString uid = object.value(u"uid"_s).toString();
    ZqJsonValue::Object record;
    record.emplace(u"_id"_s, uid.isEmpty() ? zqNewUID() : uid);
    record.emplace(u"_v"_s, 0);
    record.emplace(u"_type"_s, type);
    record.emplace(u"title"_s, text(object, u"title"_s));
    record.emplace(u"notes"_s, text(object, u"notes"_s));
    record.emplace(u"hide"_s, flag(object, u"archived"_s));
    return record;
}

// Gives nullopt for an unset relationship, for a key whose object cannot be loaded and for an
// object without a uid, so callers have one case to handle.
std::optional<QString> Collector::uidOf(const QString &entity, std::optional<qint64> pk) const
{
    if (!pk)
        return std::nullopt;
    const std::optional<LegacyObject> target = m_store.object(entity, *pk);
    const QString uid = target ? target->value(u"uid"_s).toString() : QString();
    if (uid.isEmpty())
        return std::nullopt;
    return uid;
}

ZqJsonValue Collector::uidReference(const LegacyObject &object,
                                    const QString &relationship,
                                    const QString &entity) const
{
    const std::optional<QString> uid = uidOf(entity, object.toOne(relationship));
    return uid ? ZqJsonValue(*uid) : ZqJsonValue();
}

// Builds one document's record. The files are copied first, and a file that cannot be copied
// leaves a null asset without stopping the record.
ZqJsonValue::Object Collector::documentRecord(const LegacyObject &document)
{
    const QString uid = document.value(u"uid"_s).toString();
    zqLogInfo(u"Migrating document: uid="_s + (uid.isEmpty() ? u"?"_s : uid) + u" title="_s
              + titleForLog(document));
    // The document file first: the asset indexes follow the order of the copies.
    const ZqJsonValue asset = copyStorage(document.toOne(u"documentFile"_s));
    const ZqJsonValue assetOriginal = copyStorage(document.toOne(u"originalFile"_s));

    ZqJsonValue::Object taxDetails;
    // Maps the percent as text to its amount. An entry needs both numbers, and when two entries
    // have the same percent text the later amount replaces the earlier.
    for (qint64 pk : m_store.toManyByInverse(u"TaxValueEntity"_s, u"document"_s, document.pk())) {
        const std::optional<LegacyObject> taxValue = m_store.object(u"TaxValueEntity"_s, pk);
        const std::optional<Decimal> percent = taxValue ? decimal(*taxValue, u"percent"_s) : std::nullopt;
        const std::optional<Decimal> amount = taxValue ? decimal(*taxValue, u"amount"_s) : std::nullopt;
        if (percent && amount)
            taxDetails.insert_or_assign(percent->toString(), syncDecimalJson(*amount));
    }

    ZqJsonValue iban;
    // The old model links a document to many banks, while the record has one IBAN: the first bank
    // whose IBAN is stored as text supplies it, and the loop ends there.
    for (qint64 pk : m_store.toManyByJoin(u"DocumentEntity"_s,
                                          u"banks"_s,
                                          u"BankEntity"_s,
                                          u"documents"_s,
                                          document.pk())) {
        const std::optional<LegacyObject> bank = m_store.object(u"BankEntity"_s, pk);
        const ZqJsonValue bankIban = bank ? text(*bank, u"iban"_s) : ZqJsonValue();
        if (bankIban.kind() == ZqJsonValue::Kind::string) {
            iban = bankIban;
            break;
        }
    }

    // The current model keeps a document's tags as uid -> true.
    ZqJsonValue::Object tags;
    // A tag whose uid cannot be found is left out, and a tag linked twice appears once.
    for (qint64 pk :
         m_store.toManyByJoin(u"DocumentEntity"_s, u"tags"_s, u"TagEntity"_s, u"document"_s, document.pk()))
        if (const std::optional<QString> uid = uidOf(u"TagEntity"_s, pk))
            tags.insert_or_assign(*uid, ZqJsonValue(true));

    ZqJsonValue::Object record = commonRecord(document, "doc");
    const qint64 created = seconds(document, u"dateCreated"_s);
    record.emplace(u"created"_s, created);
    // The old modification time is not kept: the record starts as made.
    record.emplace(u"updated"_s, created);
    record.emplace(u"name"_s, text(document, u"name"_s));
    record.emplace(u"reference"_s, text(document, u"reference"_s));
    record.emplace(u"content"_s, text(document, u"content"_s));
    record.emplace(u"credit"_s, flag(document, u"credit"_s));
    // The old inbox flag becomes the star; busy below has no old counterpart read here and starts
    // as false.
    record.emplace(u"star"_s, flag(document, u"inbox"_s));
    record.emplace(u"busy"_s, false);
    record.emplace(u"ocr"_s, flag(document, u"ocr"_s));
    record.emplace(u"confirmed"_s, flag(document, u"confirmed"_s));
    record.emplace(u"gross"_s, decimalJson(document, u"gross"_s));
    record.emplace(u"amount"_s, decimalJson(document, u"amount"_s));
    record.emplace(u"tax"_s, decimalJson(document, u"tax"_s));
    record.emplace(u"currency"_s, text(document, u"currencyCode"_s));
    record.emplace(u"exchangeRate"_s, decimalJson(document, u"exchangeRate"_s));
    record.emplace(u"date"_s, dayNumber(document, u"date"_s));
    record.emplace(u"paymentDate"_s, dayNumber(document, u"paymentDate"_s));
    record.emplace(u"importGroupDate"_s, dayNumber(document, u"importGroupDate"_s));
    record.emplace(u"category"_s, uidReference(document, u"category"_s, u"CategoryEntity"_s));
    // The reference is the sender's old uid, which is also the _id that commonRecord() gives the
    // contact record. It is looked up in the store, so it does not depend on the order in which
    // records are made.
    record.emplace(u"contact"_s, uidReference(document, u"sender"_s, u"SenderEntity"_s));
    record.emplace(u"tags"_s, std::move(tags));
    record.emplace(u"taxDetails"_s, std::move(taxDetails));
    record.emplace(u"iban"_s, iban);
    record.emplace(u"metaData"_s, text(document, u"metaData"_s));
    record.emplace(u"url"_s, text(document, u"urlString"_s));
    record.emplace(u"asset"_s, asset);
    record.emplace(u"assetOriginal"_s, assetOriginal);
    return record;
}

// Follows two links, from the file entity to its storage entity, whose uid is the file's name on
// disk. Each failure returns null before the count is raised, so the next file takes the same
// index and the numbers have no gaps: if the second of three files fails, the third gets index 1.
ZqJsonValue Collector::copyStorage(std::optional<qint64> fileEntity)
{
    const std::optional<LegacyObject> file =
        fileEntity ? m_store.object(u"FileEntity"_s, *fileEntity) : std::nullopt;
    const std::optional<qint64> storagePk = file ? file->toOne(u"storage"_s) : std::nullopt;
    const std::optional<LegacyObject> stored =
        storagePk ? m_store.object(u"FileStorageEntity"_s, *storagePk) : std::nullopt;
    const QString uid = stored ? stored->value(u"uid"_s).toString() : QString();
    if (uid.isEmpty())
        return ZqJsonValue::null();
    // The uid names a file inside "Documents"; one that could name another place is not followed.
    if (!ZqStorage::isSafePathComponent(uid)) {
        zqLogWarning(u"#migration stored file with an unusable name skipped"_s);
        return ZqJsonValue::null();
    }
    const QString source = m_documents.filePath(uid);
    const QString sourceText = QUrl::fromLocalFile(source).toString();
    const QFileInfo info(source);
    if (!info.isFile() || !info.isReadable()) {
        zqLogWarning(u"asset does not exist "_s + sourceText);
        return ZqJsonValue::null();
    }
    zqLogInfo(u"Copying asset file from "_s + sourceText);
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        zqLogWarning(u"Error copying asset file: "_s + input.errorString());
        return ZqJsonValue::null();
    }
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        zqLogWarning(u"Error copying asset file: "_s + input.errorString());
        return ZqJsonValue::null();
    }
    // The limit itself passes: 4 bytes are skipped, 5 are copied.
    if (bytes.size() < smallestCopiedFile) {
        zqLogWarning(u"Asset file is empty or too small, skipping copy: "_s + sourceText);
        return ZqJsonValue::null();
    }
    // The distributed path depends on the index. The storage's extension goes on its last part,
    // and the two prepends put "assets" first and the client id second.
    QStringList path = zqDistributedFilePath(m_result.assetCount, assetsPerFolder);
    path.last() += m_storage.fileExtension();
    path.prepend(m_clientId);
    path.prepend(u"assets"_s);
    try {
        m_storage.zqEncrypt(path, bytes);
    } catch (const std::exception &error) {
        // Caught here so that one file that cannot be written costs its document an asset and does
        // not end the whole migration.
        zqLogWarning(u"Error copying asset file: "_s + zqDescribe(error));
        return ZqJsonValue::null();
    }
    const QString extension = stored->value(u"extension"_s).toString();
    const QString name = u"file."_s + (extension.isEmpty() ? u"bin"_s : extension);
    // The old store names types by their identifiers ("com.adobe.pdf"); the current model by MIME type.
    const QString identifier = stored->value(u"uti"_s).toString();
    // The stored identifier takes precedence; the extension is asked when the identifier is empty
    // or has no known MIME type.
    std::optional<QString> type =
        identifier.isEmpty() ? std::nullopt : ZRImportTypes::preferredMimeType(identifier);
    if (!type && !extension.isEmpty()) {
        const QMimeType byName = ZRImportTypes::typeForFileName(name);
        // The default type means that the name was not recognised. Leaving the type unset passes
        // that on to AssetContent instead of a generic type that looks like a finding.
        if (!byName.isDefault())
            type = byName.name();
    }
    const AssetContent content = AssetContent::fromData(bytes, name, type);
    // Must use the index the file was written under, so the count is raised after this line.
    const QString reference = content.assetUrl(m_clientId, m_result.assetCount);
    ++m_result.assetCount;
    return ZqJsonValue(reference);
}

// Called once for each listed key, also when its object could not be loaded, so the count reaches
// the total. The report comes before the cancel test: a cancel during the last of 20 objects still
// reports 20 of 20 and then throws.
void Collector::advance()
{
    ++m_done;
    if (m_progress.report)
        m_progress.report(m_done, m_total);
    if (m_progress.cancelled())
        throw MigrationError(MigrationError::Case::cancelled);
}

// Lists the keys of all four kinds first, because the total has to be known before the first
// report. With 3 categories, 2 senders, 10 documents and 5 tags it is 20. A cancel leaves by
// exception: the records made so far are dropped, while asset files already written stay in the
// storage.
OldRecordCollection Collector::collect()
{
    const std::vector<qint64> categories = m_store.objects(u"CategoryEntity"_s);
    const std::vector<qint64> senders = m_store.objects(u"SenderEntity"_s);
    const std::vector<qint64> documents = m_store.objects(u"DocumentEntity"_s);
    const std::vector<qint64> tags = m_store.objects(u"TagEntity"_s);
    m_total = qint64(categories.size() + senders.size() + documents.size() + tags.size());

    for (qint64 pk : categories) {
        if (const std::optional<LegacyObject> category = m_store.object(u"CategoryEntity"_s, pk)) {
            zqLogInfo(u"Migrating category: "_s + titleForLog(*category));
            m_result.records.emplace_back(commonRecord(*category, "category"));
        }
        advance();
    }
    for (qint64 pk : senders) {
        if (const std::optional<LegacyObject> sender = m_store.object(u"SenderEntity"_s, pk)) {
            zqLogInfo(u"Migrating contact: "_s + titleForLog(*sender));
            ZqJsonValue::Object record = commonRecord(*sender, "contact");
            record.emplace(u"iban"_s, text(*sender, u"iban"_s));
            m_result.records.emplace_back(std::move(record));
        }
        advance();
    }
    for (qint64 pk : documents) {
        if (const std::optional<LegacyObject> document = m_store.object(u"DocumentEntity"_s, pk))
            m_result.records.emplace_back(documentRecord(*document));
        advance();
    }
    for (qint64 pk : tags) {
        if (const std::optional<LegacyObject> tag = m_store.object(u"TagEntity"_s, pk)) {
            zqLogInfo(u"Migrating tag: "_s + titleForLog(*tag));
            m_result.records.emplace_back(commonRecord(*tag, "tag"));
        }
        advance();
    }
    zqLogInfo(u"Done colleting. Migrated "_s + QString::number(m_result.records.size()) + u" changes, "_s
              + QString::number(m_result.assetCount) + u" assets"_s);
    // A member is not moved implicitly on return; without std::move the whole record array would
    // be copied.
    return std::move(m_result);
}

} // namespace

// The collector is a temporary that ends with this statement. The result is returned by value, so
// nothing in it refers to the collector.
OldRecordCollection collectOldRecords(const LegacyStore &store,
                                      const QString &documentsFolder,
                                      ZqStorage &storage,
                                      const QString &clientId,
                                      const MigrationProgress &progress)
{
    return Collector(store, documentsFolder, storage, clientId, progress).collect();
}
