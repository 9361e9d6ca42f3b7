// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRExportCommand.h"

#include "app/ZRExportPropertyList.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqOffMainThread.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/TagSchema.h"
#include "model/ZqCoreDataError.h"
#include "model/ZqCoreDataManager.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "web/LocalWebServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace
{

const QString entityKey;
const QString paidKey = u"paid"_s;
const QString confirmedKey = u"confirmed"_s;
const QString markKey = u"mark"_s;
const QString dateTypeKey = u"dateType"_s;
const QString fromKey = u"from"_s;
const QString toKey = u"to"_s;
const QString formatKey = u"format"_s;
const QString fileKey = u"file"_s;
// The payload's list of records.
const QString itemsKey = u"items"_s;

const QString documentEntity = QString::fromLatin1(DocumentSchema::entityName);

// The entities that have a JSON form, with the envelope's type for each.
const QList<std::pair<QString, QString>> &exportedEntities()
{
    static const QList<std::pair<QString, QString>> entities = {
        {documentEntity, u"documents"_s},
        {QString::fromLatin1(CategorySchema::entityName), u"categories"_s},
        {QString::fromLatin1(ContactSchema::entityName), u"contacts"_s},
        {QString::fromLatin1(TagSchema::entityName), u"tags"_s},
    };
    return entities;
}

std::optional<QString> envelopeType(const QString &entityName)
{
    for (const auto &[entity, type] : exportedEntities()) {
        if (entity == entityName)
            return type;
    }
    return std::nullopt;
}

QString expected(const char *key, const QString &name)
{
    return zqLocalizedFormat(QString::fromLatin1(key), {name});
}

// A date-time as it is, or an ISO date text standing for its day: a lower bound from the day's first
// moment, an upper bound to its last, both in the user's time zone, so that both bounds take in the
// documents of their day.
std::optional<QDateTime> boundDate(const QVariant &value, bool upper)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? std::optional(value.toDateTime()) : std::nullopt;
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    static const QRegularExpression dayOnly(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    if (dayOnly.match(text).hasMatch()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            return std::nullopt;
        return upper ? day.endOfDay() : day.startOfDay();
    }
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    return moment.isValid() ? std::optional(moment) : std::nullopt;
}

// Checks every argument against its expected type and value; the first that does not fit gives the text.
std::optional<QString> argumentError(const QVariantMap &arguments, const ModelDescription &model)
{
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        const QString &name = it.key();
        const QVariant &value = it.value();
        if (name == entityKey) {
            if (value.typeId() != QMetaType::QString || !envelopeType(value.toString()))
                return zqLocalized(u"scripting.unknownEntity"_s);
        } else if (name == paidKey || name == confirmedKey || name == markKey) {
            if (value.typeId() != QMetaType::Bool)
                return expected("scripting.expectedBoolean", name);
        } else if (name == dateTypeKey) {
            const AttributeDescription *attribute =
                value.typeId() == QMetaType::QString
                    ? model.requireEntity(documentEntity).attribute(value.toString())
                    : nullptr;
            if (!attribute || attribute->type != AttributeType::date)
                return zqLocalized(u"scripting.unknownDateType"_s);
        } else if (name == fromKey || name == toKey) {
            if (!boundDate(value, name == toKey))
                return expected("scripting.expectedDate", name);
        } else if (name == formatKey) {
            if (value.typeId() != QMetaType::QString
                || (value.toString() != u"json"_s && value.toString() != u"plist"_s))
                return zqLocalized(u"scripting.unknownFormat"_s);
        } else if (name == fileKey) {
            if (value.typeId() != QMetaType::QString || !QDir::isAbsolutePath(value.toString()))
                return zqLocalized(u"scripting.relativeFile"_s);
        } else {
            return zqLocalized(u"scripting.unknownArgument"_s);
        }
    }
    return std::nullopt;
}

// The payload for a file: its documents' file links without the server's token. A file outlives the
// command and may be read by others, and the token would let them fetch every document of the library
// while it stays open.
ZqJsonValue::Object withoutToken(ZqJsonValue::Object payload)
{
    const auto items = payload.find(itemsKey);
    if (items == payload.end() || !items->second.isArray())
        return payload;
    for (ZqJsonValue &item : items->second.arrayRef()) {
        if (item.isObject())
            zqRewriteAssetServerUrls(item.objectRef(), [](const QString &url) {
                return LocalWebServer::withoutToken(QUrl(url)).toString(QUrl::FullyEncoded);
            });
    }
    return payload;
}

// Replaces the file atomically; it is readable by its owner only from the first byte on, whatever the
// umask or the mode of a file it replaces.
std::optional<QString> writePrivateExport(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

Predicate documentPredicate(const QVariantMap &arguments)
{
    QList<Predicate> conditions{Predicate::fromFormat(u"(deleted_ <> TRUE AND archived <> TRUE)"_s)};
    // Only true filters: "paid" false still exports paid and unpaid documents alike.
    if (arguments.value(paidKey).toBool())
        conditions.append(Predicate::fromFormat(u"paymentDate != nil"_s));
    if (arguments.value(confirmedKey).toBool())
        conditions.append(Predicate::fromFormat(u"confirmed == TRUE"_s));
    if (arguments.value(markKey).toBool())
        conditions.append(Predicate::fromFormat(u"star == TRUE"_s));
    const QString keyPath = arguments.value(dateTypeKey, u"date"_s).toString();
    if (const std::optional<QDateTime> to = boundDate(arguments.value(toKey), true))
        conditions.append(Predicate::fromFormat(u"%K <= %@"_s, {keyPath, *to}));
    if (const std::optional<QDateTime> from = boundDate(arguments.value(fromKey), false))
        conditions.append(Predicate::fromFormat(u"%K >= %@"_s, {keyPath, *from}));
    return Predicate::andPredicate(conditions);
}

// What the worker is handed: the request and the links made on the main thread, and the library's
// database access, through which it holds the library (and so the library the links name).
struct ZRExportJob {
    FetchRequest request;
    ZqDocumentJsonLinks links;
    bool propertyList = false;
    std::optional<QString> file;
    std::function<void()> recordsFetched;
    std::shared_ptr<ZqCoreDataManager> core;
};

// The answer, and the library's access to release on the main thread.
struct ZRExportOutcome {
    ZRScriptResult result;
    std::shared_ptr<ZqCoreDataManager> core;
};

// Reads the records in a private context of the library's database access: the closing refuses a new
// one and waits for one that runs, which stops at its next record once the library closes. Serialising
// and writing the file come after, outside the context. Worker thread; throws nothing.
ZRScriptResult exportRecords(const ZRExportJob &job)
{
    ZqCoreDataManager &core = *job.core;
    const auto stopWhenClosing = [&core] {
        if (core.closed())
            throw ZqCoreDataError(ZqCoreDataError::Case::managerClosed);
    };
    ZqJsonValue::Object payload;
    std::optional<ZqJsonValue::Object> filePayload;
    try {
        core.performDirectAndWait([&](ManagedObjectContext &context) {
            const QList<ManagedObject *> records = context.fetch(job.request);
            zqLogDebug(u"#script Result %1"_s.arg(records.size()));
            if (job.recordsFetched)
                job.recordsFetched();
            payload =
                ZRExportCommand::exportPayload(job.request.entityName, records, job.links, stopWhenClosing);
        });
        if (job.file && job.links.server)
            filePayload = withoutToken(payload);
    } catch (const ZqCoreDataError &) {
        zqLogWarning(u"#script Export stopped: the library closed"_s);
        return ZRScriptResult::failure(zqLocalized(u"scripting.libraryClosed"_s));
    } catch (...) {
        const QString reason = zqDescribe(std::current_exception());
        zqLogError(u"#script Export error: "_s + reason);
        return ZRScriptResult::failure(reason);
    }

    const std::optional<QByteArray> bytes = ZRExportCommand::serializeExport(payload, job.propertyList);
    const std::optional<QByteArray> fileBytes =
        filePayload ? ZRExportCommand::serializeExport(*filePayload, job.propertyList) : bytes;
    if (!bytes || !fileBytes) {
        zqLogError(u"#script Export error: no serialised form"_s);
        return ZRScriptResult::failure(zqLocalized(u"scripting.serializeFailed"_s));
    }
    if (job.file) {
        if (const std::optional<QString> error = writePrivateExport(*job.file, *fileBytes)) {
            zqLogError(u"#script Export error: the file could not be written: "_s + *error);
            return ZRScriptResult::failure(
                zqLocalizedFormat(u"scripting.writeFailed"_s, {*job.file, *error}));
        }
    }
    return ZRScriptResult::success(QString::fromUtf8(*bytes));
}

ZRExportOutcome runExportJob(ZRExportJob job)
{
    ZRExportOutcome outcome;
    outcome.core = job.core;
    try {
        outcome.result = exportRecords(job);
    } catch (...) {
        // Only an allocation can fail here; the caller is answered all the same.
        outcome.result = ZRScriptResult::failure(zqDescribe(std::current_exception()));
    }
    return outcome;
}

} // namespace

ZRExportCommand::ZRExportCommand(Services services)
    : m_services(std::move(services))
{
    if (!m_services.library)
        m_services.library = [] { return currentLibrary(); };
}

std::variant<FetchRequest, QString> ZRExportCommand::buildFetchRequest(const QVariantMap &arguments,
                                                                       const ModelDescription &model)
{
    if (const std::optional<QString> error = argumentError(arguments, model))
        return *error;
    FetchRequest request;
    request.entityName = arguments.value(entityKey, documentEntity).toString();
    // Categories, contacts and tags are listed whole, archived and deleted ones too; the filters are
    // the documents' own.
    if (request.entityName == documentEntity) {
        request.predicate = documentPredicate(arguments);
        // The conditions hold the caller's dates and names: the line counts them only.
        zqLogDebug(u"#script Request with %1 condition(s)"_s.arg(request.predicate->subpredicates().size()));
    }
    return request;
}

ZqJsonValue::Object ZRExportCommand::exportPayload(const QString &entityName,
                                                   const QList<ManagedObject *> &records,
                                                   const ZqDocumentJsonLinks &links,
                                                   const std::function<void()> &beforeEach)
{
    ZqJsonValue::Array items;
    items.reserve(size_t(records.size()));
    const bool documents = entityName == documentEntity;
    for (ManagedObject *record : records) {
        if (beforeEach)
            beforeEach();
        if (documents)
            items.emplace_back(zqDocumentJSONObject(DocumentSchema(record), links));
        else
            items.emplace_back(zqRecordReferenceJSONObject(BaseSchema(record)));
    }
    return {{u"type"_s, envelopeType(entityName).value_or(u"documents"_s)}, {itemsKey, std::move(items)}};
}

std::optional<QByteArray> ZRExportCommand::serializeExport(const ZqJsonValue::Object &payload,
                                                           bool propertyList)
{
    if (propertyList)
        return zqPropertyListXml(payload);
    return zqJSONTextUtf8(payload, ZqJsonFormat::pretty);
}

void ZRExportCommand::start(const QVariantMap &arguments, const QString &sender, Done done) const
{
    zqLogDebug(u"#script Export Command called from "_s + sender);
    zqLogInfo(u"#script Export Script: "_s + zqDescribeScriptArguments(arguments));

    const std::shared_ptr<ZRDorvaneLibrary> library = m_services.library();
    const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    if (!moc || !library->core()) {
        const QString message = zqLocalized(u"applescript.nolib"_s);
        zqShowErrorAlert(message);
        done(ZRScriptResult::failure(message));
        return;
    }

    std::variant<FetchRequest, QString> built = buildFetchRequest(arguments, moc->model());
    if (const QString *error = std::get_if<QString>(&built)) {
        zqLogWarning(u"#script Export refused: "_s + *error);
        done(ZRScriptResult::failure(*error));
        return;
    }

    // The document JSON names the files by the server's URLs, so the server listens before it is built:
    // the open library's server starts on this notification when none runs yet.
    ZqNotificationCenter::defaultCenter().post(zq_startWebServer);
    ZRExportJob job;
    job.request = std::get<FetchRequest>(std::move(built));
    // The files are those of the library exported, whichever library is open.
    job.links.library = library.get();
    job.links.server = m_services.serverLink ? m_services.serverLink(library) : ZqAssetServerLink();
    job.propertyList = arguments.value(formatKey).toString() == u"plist"_s;
    if (arguments.contains(fileKey))
        job.file = arguments.value(fileKey).toString();
    job.recordsFetched = m_services.recordsFetched;
    // The worker reaches the library only through its database access, which the closing refuses and
    // waits for. It holds the library until it has ended, and hands it back to the main thread, where
    // the library's last reference must go.
    job.core = std::shared_ptr<ZqCoreDataManager>(library, library->core());
    zqRunOffMainThread<ZRExportOutcome>(
        QCoreApplication::instance(),
        [job = std::move(job)]() mutable { return runExportJob(std::move(job)); },
        [done = std::move(done)](ZRExportOutcome outcome) {
            outcome.core.reset();
            done(outcome.result);
        });
}
