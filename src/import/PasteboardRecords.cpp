// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/PasteboardRecords.h"

#include "model/DocumentSchema.h"
#include "model/ZqDocumentLibrary.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace
{

// Builds the version 1 and version 2 records of a document from its getters. Small helpers give
// each kind of missing value one fixed form: an unset decimal, a null string, an invalid date or
// an absent file becomes an empty text, an empty uid becomes JSON null. Both records use the same
// helpers, so their shared members such as "date", "url" and "uuid" read alike. Amounts are
// written as decimal text, except for the tax details of version 2, which are numbers.
QString decimalText(const std::optional<Decimal> &value)
{
    return value ? value->toString() : QString(u""_s);
}

// A null QString compares equal to an empty one but is still a distinct state; replacing it here
// keeps that difference out of the records.
QString orEmpty(const QString &text)
{
    return text.isNull() ? u""_s : text;
}

// The older readers got the platform's default description of a date: UTC with a numeric offset.
QString dateText(const QDateTime &date)
{
    // The offset is quoted literal text in the format, so the conversion to UTC has to come first:
    // 00:30 on 1 March 2024 at +01:00 becomes "2024-02-29 23:30:00 +0000".
    return date.isValid() ? date.toTimeZone(QTimeZone::utc()).toString(u"yyyy-MM-dd HH:mm:ss '+0000'"_s)
                          : u""_s;
}

QString storedFileUrl(const DocumentSchema &document)
{
    const std::optional<QUrl> url = zqAssetStorageFileUrl(document.zqAsset());
    return url ? url->toString(QUrl::FullyEncoded) : u""_s;
}

ZqJsonValue uidOrNull(const DocumentSchema &document)
{
    return document.uid().isEmpty() ? ZqJsonValue::null() : ZqJsonValue(document.uid());
}

// Serves contacts and categories alike; without a record both texts are empty, so the callers can
// write their keys without a further check.
template <typename Schema> std::pair<QString, QString> titleAndUid(const std::optional<Schema> &record)
{
    if (!record)
        return {u""_s, u""_s};
    return {orEmpty(record->title()), orEmpty(record->uid())};
}

} // namespace

ZqJsonValue::Object zqPasteboardRecordV1(const DocumentSchema &document)
{
    const auto [contactTitle, contactUid] = titleAndUid(document.zqContact());
    const auto [categoryTitle, categoryUid] = titleAndUid(document.zqCategory());
    // Amounts and currency go in pairs: "amounts" joins the normalized gross with the default
    // currency, "documentAmounts" the document's own figures with its own currency. Mixing the
    // pairs would label a figure with the wrong currency.
    return {
        {u"provider"_s, contactTitle},
        {u"providerUUID"_s, contactUid},
        {u"category"_s, categoryTitle},
        {u"categoryUUID"_s, categoryUid},
        {u"amounts"_s,
         ZqJsonValue::Object{{u"gross"_s, decimalText(document.amountNormalized())},
                             {u"currency"_s, orEmpty(document.defaultCurrencyCode())}}},
        {u"documentAmounts"_s,
         ZqJsonValue::Object{{u"gross"_s, decimalText(document.gross())},
                             {u"tax"_s, decimalText(document.tax())},
                             {u"currency"_s, orEmpty(document.currencyCode())}}},
        {u"date"_s, dateText(document.date())},
        {u"note"_s, orEmpty(document.notes())},
        {u"url"_s, storedFileUrl(document)},
        {u"uuid"_s, uidOrNull(document)},
    };
}

ZqJsonValue::Object zqPasteboardRecordV2(const DocumentSchema &document)
{
    const auto [contactTitle, contactUid] = titleAndUid(document.zqContact());
    const auto [categoryTitle, categoryUid] = titleAndUid(document.zqCategory());
    ZqJsonValue::Object taxDetails;
    for (const auto &[rate, amount] : document.zqTaxDetailsObject()) {
        // The rate is the key and the amount a JSON number made from its decimal text, without a
        // detour over floating point. An amount that cannot be made a number leaves its rate out.
        if (std::optional<ZqJsonValue> number = ZqJsonValue::fromNumberText(amount.toString()))
            taxDetails.emplace(rate, std::move(*number));
    }
    ZqJsonValue::Array tags;
    for (const QString &uid : document.zqTagsUIDList())
        tags.emplace_back(uid);
    const ZqJsonValue::Object original{
        {u"net"_s, decimalText(document.zqNet())},
        {u"gross"_s, decimalText(document.gross())},
        {u"tax"_s, decimalText(document.tax())},
        {u"currency"_s, orEmpty(document.currencyCode())},
        {u"taxDetails"_s, std::move(taxDetails)},
    };
    // The normalized amounts carry the document's own figures nested under "original". "paid" is
    // derived from the payment date alone: without a valid date it is false and the date beside it
    // is an empty text.
    return {
        {u"provider"_s, ZqJsonValue::Object{{u"title"_s, contactTitle}, {u"uuid"_s, contactUid}}},
        {u"category"_s, ZqJsonValue::Object{{u"title"_s, categoryTitle}, {u"uuid"_s, categoryUid}}},
        {u"amounts"_s,
         ZqJsonValue::Object{{u"net"_s, decimalText(document.zqNetNormalized())},
                             {u"tax"_s, decimalText(document.taxNormalized())},
                             {u"gross"_s, decimalText(document.amountNormalized())},
                             {u"currency"_s, orEmpty(document.defaultCurrencyCode())},
                             {u"exchangeRate"_s, decimalText(document.exchangeRate())},
                             {u"original"_s, original}}},
        {u"tags"_s, std::move(tags)},
        {u"payment"_s,
         ZqJsonValue::Object{{u"paid"_s, document.paymentDate().isValid()},
                             {u"date"_s, dateText(document.paymentDate())}}},
        {u"reference"_s, orEmpty(document.name())},
        {u"date"_s, dateText(document.date())},
        {u"note"_s, orEmpty(document.notes())},
        {u"url"_s, storedFileUrl(document)},
        {u"uuid"_s, uidOrNull(document)},
    };
}
