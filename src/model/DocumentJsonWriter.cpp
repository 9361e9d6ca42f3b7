// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentJsonWriter.h"

#include "foundation/Nim.h"
#include "foundation/NimDateExtensions.h"
#include "foundation/NimNumberExtensions.h"
#include "foundation/ZqDateFormatter.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqStripNils.h"
#include "foundation/ZqUid.h"
#include "model/AssetInfo.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/LiveRecordsByUid.h"
#include "model/ZqDocumentLibrary.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Turns a document into its JSON form, either as an object or as bytes appended to a buffer. One
// function lists the members and feeds them to a ZqJsonMembers, which either collects them or
// writes them out, so the object and the bytes share one list of fields. Helpers such as this one
// give an empty value for a null text, an unset amount or an invalid date, and those members are
// left out at the end. When many documents are written, a shared ZqDocumentJsonRecords spares
// repeated work; its references and currency serve only documents of its own context.
ZqJsonValue text(const QString &value)
{
    return value.isNull() ? ZqJsonValue() : ZqJsonValue(value);
}

ZqJsonValue amountText(const std::optional<Decimal> &value)
{
    // Amounts are written as text, so their decimal digits survive readers that hold JSON numbers
    // as binary fractions.
    return value ? ZqJsonValue(value->toString()) : ZqJsonValue();
}

// The formatter's pattern ends in a quoted 'Z': the time is local and the Z a literal letter. Other readers
// of this format rely on exactly these bytes, so it is kept although it reads like UTC.
ZqJsonValue dateText(const QDateTime &date)
{
    return date.isValid() ? ZqJsonValue(zqPosixDateText(date)) : ZqJsonValue();
}

ZqJsonValue reference(const std::optional<BaseSchema> &record)
{
    if (!record)
        return {};
    return ZqJsonValue(zqRecordReferenceJSONObject(*record));
}

// The keys of the two asset objects, and of the server's address in each.
const QString assetKey = u"asset"_s;
const QString assetOriginalKey = u"assetOriginal"_s;
const QString serverUrlKey = u"url"_s;

// Where an asset can be fetched from. An unset url leaves out "url", and an unset file leaves out
// both "fileurl" and "path".
struct AssetLinks {
    std::optional<QString> url;
    std::optional<QUrl> file;
};

ZqJsonValue assetObject(const std::optional<QString> &assetUrl, const AssetLinks &links)
{
    // A missing reference, or one that gives no asset info, makes the whole asset object absent
    // rather than partly filled.
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(assetUrl);
    if (!info)
        return {};
    // A type without a known identifier is written as public.data, and an identifier without a
    // known extension gets "data", so both members are there for each asset.
    const QString uti = Nim::utiForMIME(info->type).value_or(u"public.data"_s);
    ZqJsonValue::Object object{
        {u"ext"_s, Nim::filenameExtensionForUTI(uti).value_or(u"data"_s)},
        {u"uti"_s, uti},
        {u"type"_s, info->type},
        // The key is historical: it holds the reference's SHA-256 checksum as stored there.
        {u"sha1"_s, info->checksum},
        {u"size"_s, static_cast<long long>(info->size)},
    };
    if (links.url)
        object.emplace(serverUrlKey, *links.url);
    // The same file in two notations: a space in its name is %20 in "fileurl" and a plain space in
    // "path".
    if (links.file) {
        object.emplace(u"fileurl"_s, links.file->toString(QUrl::FullyEncoded));
        object.emplace(u"path"_s, links.file->toLocalFile());
    }
    return ZqJsonValue(std::move(object));
}

void rewriteServerUrl(ZqJsonValue::Object &document,
                      const QString &key,
                      const std::function<QString(const QString &)> &rewrite)
{
    const auto asset = document.find(key);
    if (asset == document.end() || !asset->second.isObject())
        return;
    // A reference, not a copy: the new address must land in the caller's document. An asset
    // without a "url" string is left alone, and no address is added to it.
    ZqJsonValue::Object &object = asset->second.objectRef();
    const auto url = object.find(serverUrlKey);
    if (url != object.end() && url->second.isString())
        url->second = ZqJsonValue(rewrite(url->second.toString()));
}

AssetLinks standardLinks(const std::optional<QString> &assetUrl,
                         const QString &uid,
                         bool original,
                         const ZqDocumentJsonLinks &documentLinks)
{
    AssetLinks links;
    // The server address is made from the document's uid and not from the asset reference. Without
    // a server function, or when it gives none, the member is left out.
    if (documentLinks.server) {
        if (const std::optional<QUrl> url = documentLinks.server(uid, original))
            links.url = url->toString(QUrl::FullyEncoded);
    }
    // The library must not be null here. addStandardMembers ensures this by asking for asset
    // objects, and so for links, only when there is a library.
    links.file = zqAssetStorageFileUrl(*documentLinks.library, assetUrl);
    return links;
}

AssetLinks pasteboardLinks(const std::optional<QUrl> &localUrl)
{
    AssetLinks links;
    if (localUrl) {
        // Both members name the local copy. zqProcessAssetFromJSON recognises a file URL under
        // "url" and reads it as a file.
        links.url = localUrl->toString(QUrl::FullyEncoded);
        links.file = localUrl;
    }
    return links;
}

ZqJsonValue taxLines(QList<TaxDetail> details, bool sorted)
{
    // The list was passed by value, so sorting leaves the document's own order alone. Lines of 19
    // and 7 percent come out as 7, 19, and lines of equal percent keep their order.
    if (sorted)
        std::stable_sort(details.begin(), details.end(), [](const TaxDetail &a, const TaxDetail &b) {
            return a.percent() < b.percent();
        });
    ZqJsonValue::Array lines;
    lines.reserve(details.size());
    for (const TaxDetail &detail : details)
        lines.emplace_back(ZqJsonValue::Object{{u"percent"_s, stringValueWithPeriod(detail.percent())},
                                               {u"value"_s, twoDigits(detail.amount()).toString()}});
    return ZqJsonValue(std::move(lines));
}

ZqJsonValue tagList(QList<TagSchema> tags, bool sorted)
{
    // Readers take the tags as a set; titles give the standard form an order that stays put between runs.
    if (sorted)
        std::stable_sort(tags.begin(), tags.end(), [](const TagSchema &a, const TagSchema &b) {
            // Tags with the same title are ordered by uid, as otherwise their order would still
            // depend on the list given.
            return a.title() != b.title() ? a.title() < b.title() : a.uid() < b.uid();
        });
    ZqJsonValue::Array list;
    list.reserve(tags.size());
    for (const TagSchema &tag : tags)
        list.push_back(reference(tag));
    return ZqJsonValue(std::move(list));
}

// The standard form sorts tax lines and tags and may use kept tax lines; the pasteboard form keeps
// the order the document gives.
enum class Form { standard, pasteboard };

// The reference of the record a document names, from the records when they are of its context.
ZqJsonValue namedReference(const DocumentSchema &document,
                           const QString &uid,
                           const QHash<QString, ZqJsonValue> ZqDocumentJsonRecords::*kind,
                           const ZqDocumentJsonRecords *records,
                           const std::function<ZqJsonValue()> &lookUp)
{
    // The prepared references describe one context only. A document of another context, or one
    // without an object, is looked up singly.
    const ManagedObject *object = document.object();
    if (!records || !object || object->context() != records->context)
        return lookUp();
    // As the lookup: a deleted document, or one without the uid, names no record.
    if (object->isDeleted() || uid.isEmpty())
        return {};
    // The hash holds live records only, so a uid whose record is gone gives an empty value and the
    // member is left out.
    return (records->*kind).value(uid);
}

// The text of the start of the date's day, kept in the records when there are some.
ZqJsonValue dayStartText(const QDateTime &date, const ZqDocumentJsonRecords *records)
{
    if (!date.isValid())
        return {};
    const auto make = [&date] { return dateText(dayStart(date)); };
    // The key is the exact time, not the day: 09:00 and 10:00 of one day are two entries with the
    // same text.
    return records ? records->dayStartTexts.value(date.toMSecsSinceEpoch(), make) : make();
}

// The library currency of the document's context, from the records when they are of it.
QString libraryCurrency(const DocumentSchema &document, const ZqDocumentJsonRecords *records)
{
    // The currency in the records was taken from the first document they were made for, so it
    // holds for documents of that context only.
    const ManagedObject *object = document.object();
    if (records && object && object->context() == records->context)
        return records->libraryCurrency;
    return document.defaultCurrencyCode();
}

// The members of the document JSON, before nil and null members are left out (see ZqJsonWrittenMembers
// and zqStripNils); the asset objects only `withAssets`.
void addDocumentMembers(ZqJsonMembers &members,
                        const DocumentSchema &document,
                        const QString &uid,
                        Form form,
                        bool withAssets,
                        const std::function<AssetLinks(const std::optional<QString> &, bool)> &links,
                        const ZqDocumentJsonRecords *records = nullptr)
{
    const bool standard = form == Form::standard;
    // In the order of the keys, the order they are written in: then the writer need not sort them.
    members.addObject(u"amounts"_s, [&](ZqJsonMembers &amounts) {
        // One currency serves both as the label and as the target of the normalised amounts, so
        // the two cannot disagree.
        const QString currency = libraryCurrency(document, records);
        const DocumentSchema::NormalizedAmounts normalized = document.zqNormalizedAmounts(currency, false);
        amounts.add(u"currency"_s, currency);
        amounts.add(u"exchangeRate"_s, amountText(document.exchangeRate()));
        amounts.add(u"gross"_s, amountText(normalized.gross));
        amounts.add(u"net"_s, amountText(normalized.net));
        amounts.add(u"tax"_s, amountText(normalized.tax));
    });
    members.addObject(u"amountsOriginal"_s, [&](ZqJsonMembers &amounts) {
        amounts.add(u"currency"_s, text(document.currencyCode()));
        amounts.add(u"gross"_s, amountText(document.gross()));
        amounts.add(u"net"_s, amountText(document.zqNet()));
        amounts.add(u"tax"_s, amountText(document.tax()));
        // Built only on demand, since documents with the same tax text can share one result. The
        // kept lines are sorted, so the pasteboard form neither takes nor adds any.
        const auto lines = [&] { return taxLines(document.zqTaxDetailsList(), standard); };
        amounts.add(u"taxDetails"_s,
                    records && standard ? records->taxLinesByText.value(document.taxDetailsJson(), lines)
                                        : lines());
    });
    const std::optional<QString> asset = document.zqAsset();
    const std::optional<QString> assetOriginal = document.zqAssetOriginal();
    // The links function is called only in here, because it may need a library that the caller
    // does not have. The stored references below are written either way.
    if (withAssets) {
        members.add(assetKey, assetObject(asset, links(asset, false)));
        members.add(assetOriginalKey, assetObject(assetOriginal, links(assetOriginal, true)));
    }
    members.add(u"assetUrl"_s, asset ? ZqJsonValue(*asset) : ZqJsonValue());
    members.add(u"assetUrlOriginal"_s, assetOriginal ? ZqJsonValue(*assetOriginal) : ZqJsonValue());
    members.add(
        u"category"_s,
        namedReference(document, document.category(), &ZqDocumentJsonRecords::categories, records, [&] {
            return reference(document.zqCategory());
        }));
    members.add(u"contact"_s,
                namedReference(document, document.contact(), &ZqDocumentJsonRecords::contacts, records, [&] {
                    return reference(document.zqContact());
                }));
    members.add(u"date"_s, dayStartText(document.date(), records));
    const QDateTime created = document.dateCreated();
    // A document without a creation date is given the current time, so this member is there for
    // every document.
    members.add(u"dateAdded"_s, dateText(created.isValid() ? created : QDateTime::currentDateTime()));
    // The payment date also decides "isPaid" further down: a document counts as paid when this
    // date is valid.
    const QDateTime paid = document.paymentDate();
    members.add(u"datePayment"_s, dayStartText(paid, records));
    members.add(u"doctype"_s, text(document.doctype()));
    members.add(u"exportFileName"_s, document.promisedFileName());
    members.add(u"iban"_s, text(document.iban()));
    // The uid is handed in instead of read here, so that a newly made one is the same in "id" and
    // in the server address.
    members.add(u"id"_s, uid);
    members.add(u"isConfirmed"_s, document.confirmed());
    members.add(u"isCredit"_s, document.credit());
    members.add(u"isDocument"_s, document.zqIsDocument());
    members.add(u"isMarked"_s, document.star());
    members.add(u"isPaid"_s, paid.isValid());
    members.add(u"notes"_s, text(document.notes()));
    members.add(u"reference"_s, text(document.name()));
    members.add(u"tags"_s, tagList(document.zqTags(), standard));
    members.add(u"text"_s, text(document.content()));
    members.add(u"title"_s, text(document.title()));
    members.add(u"via"_s, text(document.via()));
}

// The members kept in an object, nil and null left out at every depth.
ZqJsonValue::Object strippedObject(ZqJsonObjectMembers &members)
{
    ZqJsonValue stripped = zqStripNils(ZqJsonValue(members.take()));
    // If stripping leaves something other than an object, the caller still receives an object, an
    // empty one.
    return stripped.isObject() ? stripped.object() : ZqJsonValue::Object();
}

QString uidOrNew(const DocumentSchema &document)
{
    // A new uid is not stored in the document, and a second call would make a different one.
    // Callers therefore ask once per JSON form and pass the result on.
    const QString uid = document.uid();
    return uid.isEmpty() ? zqNewUID() : uid;
}

} // namespace

ZqJsonValue::Object zqRecordReferenceJSONObject(const BaseSchema &record)
{
    // A missing id or title becomes an explicit null, unlike in text(), so callers of this
    // function find both keys. Within a document's JSON the nulls are left out afterwards.
    const auto orNull = [](const QString &value) {
        return value.isNull() ? ZqJsonValue::null() : ZqJsonValue(value);
    };
    return {{u"id"_s, orNull(record.uid())}, {u"title"_s, orNull(record.title())}};
}

ZqDocumentJsonRecords ZqDocumentJsonRecords::of(const QList<DocumentSchema> &documents)
{
    ZqDocumentJsonRecords records;
    // The first document settles the context. Documents of other contexts in the list are not an
    // error; their references and currency are looked up one by one.
    ManagedObjectContext *context =
        documents.isEmpty() || !documents.first().object() ? nullptr : documents.first().object()->context();
    // Without a context the result stays empty, and documents that have one do not match it and
    // use the lookup.
    if (!context)
        return records;
    records.context = context;
    records.libraryCurrency = documents.first().defaultCurrencyCode();
    // Collects all live records of an entity at once, so that writing a document needs only a hash
    // access instead of a lookup per reference.
    const auto fill = [&](const QString &entityName, QHash<QString, ZqJsonValue> &into) {
        const QHash<QString, ManagedObject *> found = zqLiveRecordsByUid(*context, entityName);
        into.reserve(found.size());
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            into.insert(it.key(), ZqJsonValue(zqRecordReferenceJSONObject(BaseSchema(it.value()))));
    };
    fill(QString::fromLatin1(CategorySchema::entityName), records.categories);
    fill(QString::fromLatin1(ContactSchema::entityName), records.contacts);
    return records;
}

namespace
{

// The standard form's members, for the object and for the writer.
void addStandardMembers(ZqJsonMembers &members,
                        const DocumentSchema &document,
                        const ZqDocumentJsonLinks &links,
                        const ZqDocumentJsonRecords *records)
{
    // Taken once, before the members, as the links function below captures it for the asset
    // addresses.
    const QString uid = uidOrNew(document);
    addDocumentMembers(
        members,
        document,
        uid,
        Form::standard,
        links.library != nullptr,
        [&](const std::optional<QString> &assetUrl, bool original) {
            return standardLinks(assetUrl, uid, original, links);
        },
        records);
}

} // namespace

ZqJsonValue::Object zqDocumentJSONObject(const DocumentSchema &document,
                                         const ZqDocumentJsonLinks &links,
                                         const ZqDocumentJsonRecords *records)
{
    ZqJsonObjectMembers members;
    addStandardMembers(members, document, links, records);
    // The collected members still hold empty and null values, which have to go before the object
    // is handed out.
    return strippedObject(members);
}

void zqRewriteAssetServerUrls(ZqJsonValue::Object &document,
                              const std::function<QString(const QString &url)> &rewrite)
{
    // Both asset objects are treated alike; one that is absent is passed over.
    for (const QString &key : {assetKey, assetOriginalKey})
        rewriteServerUrl(document, key, rewrite);
}

void zqAppendDocumentJSON(QByteArray &out,
                          const DocumentSchema &document,
                          const ZqDocumentJsonLinks &links,
                          const ZqDocumentJsonRecords *records)
{
    // Writes behind whatever the buffer already holds, without building an object first. finish()
    // has to follow the last member.
    ZqJsonWrittenMembers members(out, false, true);
    addStandardMembers(members, document, links, records);
    members.finish();
}

ZqJsonValue::Object zqDocumentJSONObjectForPasteboard(const DocumentSchema &document,
                                                      const std::optional<QUrl> &localAssetUrl,
                                                      const std::optional<QUrl> &localAssetOriginalUrl)
{
    ZqJsonObjectMembers members;
    addDocumentMembers(members,
                       document,
                       uidOrNew(document),
                       Form::pasteboard,
                       true,
                       [&](const std::optional<QString> &, bool original) {
                           // The stored reference is ignored and the local copy chosen by kind.
                           // Without a local copy the asset object still appears, with its type,
                           // size and checksum but no links.
                           return pasteboardLinks(original ? localAssetOriginalUrl : localAssetUrl);
                       });
    return strippedObject(members);
}
