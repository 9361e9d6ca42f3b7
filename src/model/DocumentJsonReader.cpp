// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentJsonReader.h"

#include "foundation/DecimalExtensions.h"
#include "foundation/Nim.h"
#include "foundation/NimNumberExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqDateFormatter.h"
#include "foundation/ZqLogger.h"
#include "model/AssetContent.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/DocumentStatusCode.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObject.h"

#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// Applies a JSON record to a document in place. The work is done on a copy of the record, which
// the duplicate policy may reject or thin out before texts, dates, flags, amounts, tags,
// references and finally assets are taken from it. The small lookup helpers turn a missing member
// or one of the wrong type into none, and the steps mostly skip on none. The order matters in
// places: the currency is set before the converted amount is considered, and the text before the
// PDF that may supply one. Pointers from the lookups point into the record and last only while it
// is unchanged.
const ZqJsonValue *member(const ZqJsonValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

std::optional<QString> textAt(const ZqJsonValue::Object &object, const QString &key)
{
    // An empty string is a value and comes back as such; a JSON null or a number gives none.
    const ZqJsonValue *value = member(object, key);
    return value && value->isString() ? std::optional(value->toString()) : std::nullopt;
}

// Booleans, and the numbers 0 and 1 as property lists and scripts write them.
std::optional<bool> boolAt(const ZqJsonValue::Object &object, const QString &key)
{
    const ZqJsonValue *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->isBool())
        return value->toBool();
    // The comparison as double turns away fractions: 1 gives true and 0 gives false, while 1.5 and
    // 2 give none.
    const std::optional<qint64> number = value->isNumber() ? value->toInt64() : std::nullopt;
    if (number && (*number == 0 || *number == 1) && value->toDouble() == double(*number))
        return *number == 1;
    return std::nullopt;
}

const ZqJsonValue::Object *objectAt(const ZqJsonValue::Object &object, const QString &key)
{
    const ZqJsonValue *value = member(object, key);
    return value && value->isObject() ? &value->object() : nullptr;
}

std::optional<QStringList> textsOf(const ZqJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    // One element that is no string spoils the whole list, so ["a", 1] gives none rather than
    // ["a"]. An empty array gives an empty list, which is not the same as none.
    for (const ZqJsonValue &element : value.array()) {
        if (!element.isString())
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

std::optional<Decimal> numberOf(const ZqJsonValue *value)
{
    return value ? zqDecimalNumberFromJson(*value) : std::nullopt;
}

std::optional<Decimal> moneyOf(const ZqJsonValue *value)
{
    // Money goes through twoDigits; the exchange rate is read with numberOf alone and keeps its
    // further digits.
    const std::optional<Decimal> number = numberOf(value);
    return number ? std::optional(twoDigits(*number)) : std::nullopt;
}

// Skip, unarchive and flag read the record before any filtering; the filtered copy is what is applied.
// Answers false when the record is to be skipped.
bool applyDuplicatePolicy(DocumentSchema &document, ZqJsonValue::Object &record)
{
    // Skipping has to be asked for: a missing key is not equal to true, so the record is applied.
    if (boolAt(record, u"onDuplicateSkip"_s) == true)
        return false;
    // Here a missing key counts as yes, since none differs from false. A record without any of
    // these keys therefore brings an archived document back and marks it as a duplicate.
    if (boolAt(record, u"onDuplicateUnarchive"_s) != false && document.archived() == true) {
        document.setDeleted_(false);
        document.setArchived(false);
        document.setStatusCode(zrDuplicateStatusCode);
    }
    // Only an explicit false turns this off, and it does not undo the status that unarchiving has
    // just set.
    if (boolAt(record, u"onDuplicateFlag"_s) != false)
        document.setStatusCode(zrDuplicateStatusCode);
    if (const ZqJsonValue *include = member(record, u"onDuplicateIncludeKeys"_s)) {
        if (const std::optional<QStringList> keys = textsOf(*include)) {
            // An empty list keeps nothing, so the later steps find no member to apply. A list
            // holding anything but strings is ignored and filters nothing.
            const QSet<QString> kept(keys->begin(), keys->end());
            std::erase_if(record, [&](const auto &entry) { return !kept.contains(entry.first); });
        }
    }
    if (const ZqJsonValue *exclude = member(record, u"onDuplicateExcludeKeys"_s)) {
        if (const std::optional<QStringList> keys = textsOf(*exclude)) {
            for (const QString &key : *keys)
                record.erase(key);
        }
    }
    return true;
}

void applyTaxLines(DocumentSchema &document, const ZqJsonValue &lines)
{
    if (!lines.isArray())
        return;
    const ZqJsonValue::Array &entries = lines.array();
    // Two forms are taken: objects such as {"percent": 19, "value": 3.8} and pairs such as [19,
    // 3.8]. A mixture is turned away before anything is removed, so the document keeps the lines
    // it has.
    const bool objects =
        std::all_of(entries.begin(), entries.end(), [](const auto &e) { return e.isObject(); });
    const bool pairs = std::all_of(entries.begin(), entries.end(), [](const auto &e) { return e.isArray(); });
    if (!objects && !pairs)
        return;
    // An empty array passes both tests above, so it clears the lines and ends in the sum being
    // updated with none left.
    document.removeAllTaxValues();
    for (const ZqJsonValue &entry : entries) {
        const ZqJsonValue *percentValue = nullptr;
        const ZqJsonValue *amountValue = nullptr;
        if (entry.isObject()) {
            percentValue = entry.find(u"percent"_s);
            amountValue = entry.find(u"value"_s);
        } else {
            const ZqJsonValue::Array &pair = entry.array();
            percentValue = pair.size() > 0 ? &pair[0] : nullptr;
            amountValue = pair.size() > 1 ? &pair[1] : nullptr;
        }
        // A bad percent or value costs only its own line; the others are still set. A pair that is
        // too short arrives here as a null pointer, which numberOf turns into none.
        const std::optional<Decimal> percent = numberOf(percentValue);
        if (!percent) {
            zqLogWarning(u"Invalid tax detail percent: "_s + entry.description());
            continue;
        }
        const std::optional<Decimal> amount = moneyOf(amountValue);
        if (!amount) {
            zqLogWarning(u"Invalid tax detail value: "_s + entry.description());
            continue;
        }
        document.zqSetTaxDetailWithPercent(percent->toString().toDouble(), amount);
    }
    // The sum is brought up to date once, after the last line, and also when every entry was
    // passed over.
    document.zqTaxUpdateSum();
}

void applyAmounts(DocumentSchema &document, const ZqJsonValue::Object &record)
{
    if (const ZqJsonValue::Object *original = objectAt(record, u"amountsOriginal"_s)) {
        if (const std::optional<QString> currency = textAt(*original, u"currency"_s))
            document.setCurrencyCode(*currency);
        // Once amountsOriginal is an object, the gross is written in any case: a missing or
        // unreadable one sets it to none. The currency, by contrast, changes only when a string is
        // given.
        document.setGross(moneyOf(member(*original, u"gross"_s)));
        if (const ZqJsonValue *lines = member(*original, u"taxDetails"_s))
            applyTaxLines(document, *lines);
        // The tax comes after the tax lines, which end in zqTaxUpdateSum, so that a stated tax has
        // the last word. Without the key the outcome of the lines stands.
        if (const ZqJsonValue *tax = member(*original, u"tax"_s))
            document.setTax(moneyOf(tax));
    }
    if (const ZqJsonValue::Object *amounts = objectAt(record, u"amounts"_s)) {
        // As with the gross above, an amounts object without a readable rate sets the rate to
        // none.
        document.setExchangeRate(numberOf(member(*amounts, u"exchangeRate"_s)));
        // This test sees the currency set from amountsOriginal, so the two blocks must keep their
        // order. In the default currency the gross of amounts is not used.
        if (!document.zqIsDefaultCurrency()) {
            if (const std::optional<Decimal> gross = moneyOf(member(*amounts, u"gross"_s)))
                document.setAmount(gross);
        }
    }
}

void applyTags(DocumentSchema &document, const ZqJsonValue &tags)
{
    if (!tags.isArray())
        return;
    const ZqJsonValue::Array &entries = tags.array();
    QStringList titles;
    // An empty array takes this branch and hands an empty list to zqSetTagTitles. Objects without
    // a string title are passed over one by one, whereas a mixture of objects and strings leaves
    // the tags untouched.
    if (std::all_of(entries.begin(), entries.end(), [](const auto &e) { return e.isObject(); })) {
        for (const ZqJsonValue &entry : entries) {
            const ZqJsonValue *title = entry.find(u"title"_s);
            if (title && title->isString())
                titles.append(title->toString());
        }
    } else if (const std::optional<QStringList> texts = textsOf(tags)) {
        titles = *texts;
    } else {
        return;
    }
    document.zqSetTagTitles(titles);
}

// A category or contact named by a record: a live record of the kind by its id, else found or made by title.
template <typename Schema>
void applyReference(DocumentSchema &document,
                    const ZqJsonValue &value,
                    void (DocumentSchema::*setUid)(const QString &),
                    void (DocumentSchema::*assignTitle)(const QString &))
{
    // A plain string is a title, not an id.
    if (value.isString()) {
        (document.*assignTitle)(value.toString());
        return;
    }
    if (!value.isObject())
        return;
    const std::optional<QString> id = textAt(value.object(), u"id"_s);
    // The id is tried first. When it finds no record with a uid, the title still serves: {"id":
    // "x", "title": "Rent"} with an unknown x ends in assignTitle("Rent").
    if (id) {
        const std::optional<Schema> record = zqGetRecord<Schema>(document.object()->context(), *id);
        if (record && !record->uid().isEmpty()) {
            (document.*setUid)(record->uid());
            return;
        }
    }
    if (const std::optional<QString> title = textAt(value.object(), u"title"_s))
        (document.*assignTitle)(*title);
}

// The five bytes must lie wholly within the first 1024, so the last offset at which a header is
// still found is 1019.
bool looksLikePdf(const QByteArray &data)
{
    // Readers accept a little junk before the header, as PDF readers do.
    return data.left(1024).contains("%PDF-");
}

void applyAssets(DocumentSchema &document,
                 const ZqJsonValue::Object &record,
                 const DocumentJsonAssetSources &sources,
                 const DocumentJsonPdfText &pdfText)
{
    if (const ZqJsonValue::Object *asset = objectAt(record, u"asset"_s)) {
        zqProcessAssetFromJSON(
            *asset,
            sources,
            [&](const QByteArray &data, const QString &name, const auto &type) {
                // The source has been settled by the time this setter runs: data turned away here
                // ends the search, and no further source of the record is tried.
                if (!looksLikePdf(data)) {
                    zqLogUserWarn(u"Error setting asset from JSON: the data of "_s + name + u" is no PDF"_s);
                    return;
                }
                // A failure to store the file is logged and goes no further, so the original asset
                // and the rest of the record are still handled.
                try {
                    document.zqSetAssetData(data, name, type.value_or(u"application/pdf"_s));
                } catch (const std::exception &error) {
                    zqLogUserWarn(u"Error setting asset from JSON: "_s + zqDescribe(error));
                    return;
                }
                // The record's own "text" was set before the assets, so it wins over the text of
                // the PDF, as does a text the document already had.
                if (document.content().isEmpty()) {
                    // Bytes that are no readable PDF give the empty text.
                    document.setContent(pdfText ? pdfText(data).value_or(u""_s) : u""_s);
                }
            });
    }
    // The original may be of any type, so there is no PDF test, and an unknown MIME type is passed
    // as a null string instead of a PDF default.
    if (const ZqJsonValue::Object *original = objectAt(record, u"assetOriginal"_s)) {
        zqProcessAssetFromJSON(*original,
                               sources,
                               [&](const QByteArray &data, const QString &name, const auto &type) {
                                   try {
                                       document.zqSetAssetOriginalData(data, name, type.value_or(QString()));
                                   } catch (const std::exception &error) {
                                       zqLogUserWarn(u"Error setting original asset from JSON: "_s
                                                     + zqDescribe(error));
                                   }
                               });
    }
}

} // namespace

std::optional<QDateTime> zqDateFromJSONValue(const ZqJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return zqPosixDateFormatter().parse(value.stringView());
}

void zqProcessAssetFromJSON(const ZqJsonValue::Object &asset,
                            const DocumentJsonAssetSources &sources,
                            const DocumentJsonAssetSetter &setAsset)
{
    const QString name = textAt(asset, u"name"_s).value_or(u"unnamed"_s);
    std::optional<QString> mimeType = textAt(asset, u"mime"_s);
    // A stated "mime" wins; "uti" is consulted only without it. With neither, or with no match,
    // the setter receives no type and chooses its own default.
    if (!mimeType) {
        if (const std::optional<QString> uti = textAt(asset, u"uti"_s))
            mimeType = Nim::utiForMIME(*uti);
    }
    const std::optional<QString> checksum = textAt(asset, u"sha1"_s);
    // Tests the bytes of one source and answers whether the search is over. False sends the caller
    // on to the next source, so a failed checksum in "data" can still be made good by "fileurl".
    // Empty bytes count as no source, and without "sha1" no checksum is compared.
    const auto accept = [&](const std::optional<QByteArray> &bytes) {
        if (!bytes || bytes->isEmpty())
            return false;
        if (checksum && !zqVerifyAssetChecksum(*bytes, *checksum)) {
            zqLogWarning(u"#import the data of "_s + name + u" does not match its checksum"_s);
            return false;
        }
        setAsset(*bytes, name, mimeType);
        return true;
    };

    if (const ZqJsonValue *data = member(asset, u"data"_s)) {
        if (data->isBinary() && accept(data->binary()))
            return;
        // fromBase64 skips characters outside its alphabet, so line breaks in the text do not
        // matter. A text with no usable characters gives empty bytes, which accept turns down.
        if (data->isString() && accept(QByteArray::fromBase64(data->toString().toLatin1())))
            return;
    }
    if (const std::optional<QString> fileUrl = textAt(asset, u"fileurl"_s)) {
        const QUrl url(*fileUrl, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile() && accept(sources.readFile(url.toLocalFile())))
            return;
    }
    if (const std::optional<QString> path = textAt(asset, u"path"_s)) {
        if (!path->isEmpty() && accept(sources.readFile(*path)))
            return;
    }
    if (const std::optional<QString> address = textAt(asset, u"url"_s)) {
        // Anything that is not a valid file URL goes to readWeb, which checks the address itself
        // before loading it.
        const QUrl url(*address, QUrl::StrictMode);
        // The clipboard form puts the local copy here too: it is read as a file, under the file rules.
        if (url.isValid() && url.isLocalFile() ? accept(sources.readFile(url.toLocalFile()))
                                               : accept(sources.readWeb(*address)))
            return;
    }
    zqLogWarning(u"No asset data found for "_s + name + u" in "_s + ZqJsonValue(asset).description());
}

void zqApplyDocumentJSON(DocumentSchema &document,
                         const ZqJsonValue::Object &input,
                         bool isDuplicate,
                         const DocumentJsonAssetSources &sources,
                         const DocumentJsonPdfText &pdfText)
{
    // The duplicate policy erases members, and the caller's record must stay as it is.
    ZqJsonValue::Object record = input;
    if (isDuplicate) {
        if (!applyDuplicatePolicy(document, record))
            return;
        // A locked document keeps what it holds; the marks above show that the import met it.
        if (document.zqIsLocked()) {
            zqLogInfo(u"#import a duplicate record left the locked document "_s + document.uid()
                      + u" unchanged"_s);
            return;
        }
    }

    const std::pair<const char16_t *, void (DocumentSchema::*)(const QString &)> texts[] = {
        {u"title", &DocumentSchema::setTitle},
        {u"via", &DocumentSchema::setVia},
        {u"notes", &DocumentSchema::setNotes},
        {u"text", &DocumentSchema::setContent},
        {u"reference", &DocumentSchema::setName},
    };
    for (const auto &[key, setter] : texts) {
        // A null string is stored as an empty one, because the JSON writer leaves a null text out
        // but treats an empty one as a value.
        if (const std::optional<QString> value = textAt(record, QString::fromUtf16(key)))
            (document.*setter)(value->isNull() ? u""_s : *value);
    }

    // A null date gives no day here, so a record can replace a date but not clear it with null.
    // The payment date follows the same rule.
    if (const ZqJsonValue *date = member(record, u"date"_s)) {
        if (const std::optional<QDateTime> day = zqDateFromJSONValue(*date))
            document.setDayDate(*day);
    }
    if (const ZqJsonValue *date = member(record, u"datePayment"_s)) {
        if (const std::optional<QDateTime> payment = zqDateFromJSONValue(*date))
            document.setPaymentDate(*payment);
    }
    // A duplicate keeps the creation date of the document that is already there.
    if (!isDuplicate) {
        if (const ZqJsonValue *date = member(record, u"dateAdded"_s)) {
            if (const std::optional<QDateTime> added = zqDateFromJSONValue(*date))
                document.setDateCreated(*added);
        }
    }

    if (const std::optional<bool> confirmed = boolAt(record, u"isConfirmed"_s))
        document.setConfirmed(*confirmed);
    if (const std::optional<bool> marked = boolAt(record, u"isMarked"_s))
        document.setStar(*marked);
    // Setting the credit flag drops the old doctype, and the record's own doctype comes after it.
    // In the other order {"isCredit": true, "doctype": "x"} would lose the x.
    if (const std::optional<bool> credit = boolAt(record, u"isCredit"_s)) {
        document.setCredit(*credit);
        document.setDoctype(QString());
    }
    if (const std::optional<QString> doctype = textAt(record, u"doctype"_s))
        document.setDoctype(*doctype);

    applyAmounts(document, record);

    if (const ZqJsonValue *tags = member(record, u"tags"_s))
        applyTags(document, *tags);
    if (const ZqJsonValue *category = member(record, u"category"_s))
        applyReference<CategorySchema>(document,
                                       *category,
                                       &DocumentSchema::setCategory,
                                       &DocumentSchema::zqAssignCategory);
    // "provider" is looked at only when the key "contact" is absent. A "contact" that is null
    // still counts as present and then changes nothing.
    const ZqJsonValue *contact = member(record, u"contact"_s);
    if (!contact)
        contact = member(record, u"provider"_s);
    if (contact)
        applyReference<ContactSchema>(document,
                                      *contact,
                                      &DocumentSchema::setContact,
                                      &DocumentSchema::zqAssignContactWithTitle);

    if (const std::optional<QString> iban = textAt(record, u"iban"_s)) {
        // An e-mail address here is a known mix-up of other applications' fields.
        if (!iban->isEmpty() && !iban->contains(u'@'))
            document.setIban(*iban);
    }

    // Assets come last because the text of the PDF is taken only if the document is still without
    // one.
    applyAssets(document, record, sources, pdfText);

    if (!isDuplicate && document.busy())
        document.setBusy(false);
}
