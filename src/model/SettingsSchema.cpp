// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/SettingsSchema.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"

// Names the settings entity for fetches and exports one settings record as a JSON object. The
// export starts from the fields that commonJsonRecord supplies and adds the settings on top, under
// their attribute names. Text goes through jsonText by attribute key, flags and numbers through
// the typed accessors, and the tax rates through zqTaxRatesTypescript, which decodes the stored
// bytes first. Nothing here changes the record.
FetchRequest SettingsSchema::fetchRequest()
{
    FetchRequest request;
    // The unqualified entityName is the class constant, a plain char string, hence the conversion
    // to QString. No filter or order is set, so narrowing the request is up to the caller.
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

// Writes stored values, not the floored ones: a stored sFeaturePages of 0 goes out as 0, although
// zqFeaturePages() reads it as 3. The list is kept by hand, so a new attribute is exported only
// once it gets a line here; sDidFixEmptyEntries has none. The casts fix the JSON number type:
// integers go in as long long and the float sImportDateRecent as double, so a float 0.1 becomes
// about 0.100000001.
std::optional<ZqJsonValue> SettingsSchema::toJsonRecord() const
{
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("settings");
    // Without the common fields there is no record at all; the lines below dereference the
    // optional and rely on this check.
    if (!record)
        return std::nullopt;
    (*record)[QStringLiteral("sCountry")] = jsonText(attributeKey<u"sCountry">());
    (*record)[QStringLiteral("sCurrency")] = jsonText(attributeKey<u"sCurrency">());
    (*record)[QStringLiteral("sDefaultDoctype")] = jsonText(attributeKey<u"sDefaultDoctype">());
    (*record)[QStringLiteral("sDidMigrateFromPlist")] = ZqJsonValue(sDidMigrateFromPlist());
    (*record)[QStringLiteral("sDuplicateDetection")] = ZqJsonValue(sDuplicateDetection());
    (*record)[QStringLiteral("sExchangeRate")] = ZqJsonValue(sExchangeRate());
    (*record)[QStringLiteral("sFeatureClassification")] = ZqJsonValue(sFeatureClassification());
    (*record)[QStringLiteral("sFeatureCurrency")] = ZqJsonValue(sFeatureCurrency());
    (*record)[QStringLiteral("sFeatureDateFormatMDY")] = ZqJsonValue(sFeatureDateFormatMDY());
    (*record)[QStringLiteral("sFeatureIdentifier")] = ZqJsonValue(sFeatureIdentifier());
    (*record)[QStringLiteral("sFeaturePages")] = ZqJsonValue(static_cast<long long>(sFeaturePages()));
    (*record)[QStringLiteral("sFeaturePlainNumbers")] = ZqJsonValue(sFeaturePlainNumbers());
    (*record)[QStringLiteral("sFinancialYearDay")] = ZqJsonValue(static_cast<long long>(sFinancialYearDay()));
    (*record)[QStringLiteral("sFinancialYearMonth")] =
        ZqJsonValue(static_cast<long long>(sFinancialYearMonth()));
    (*record)[QStringLiteral("sImportDateRecent")] = ZqJsonValue(static_cast<double>(sImportDateRecent()));
    (*record)[QStringLiteral("sJournalViewPerYear")] =
        ZqJsonValue(static_cast<long long>(sJournalViewPerYear()));
    (*record)[QStringLiteral("sPaymentDateSignificant")] = ZqJsonValue(sPaymentDateSignificant());
    (*record)[QStringLiteral("sReferenceCounter")] = ZqJsonValue(static_cast<long long>(sReferenceCounter()));
    (*record)[QStringLiteral("sReverseCharge")] = jsonText(attributeKey<u"sReverseCharge">());
    (*record)[QStringLiteral("sRevisionSafetyMode")] =
        ZqJsonValue(static_cast<long long>(sRevisionSafetyMode()));
    (*record)[QStringLiteral("sSepaDebitorBIC")] = jsonText(attributeKey<u"sSepaDebitorBIC">());
    (*record)[QStringLiteral("sSepaDebitorIBAN")] = jsonText(attributeKey<u"sSepaDebitorIBAN">());
    (*record)[QStringLiteral("sSepaDebitorName")] = jsonText(attributeKey<u"sSepaDebitorName">());
    (*record)[QStringLiteral("sShowBank")] = ZqJsonValue(sShowBank());
    (*record)[QStringLiteral("sShowCategory")] = ZqJsonValue(sShowCategory());
    (*record)[QStringLiteral("sShowContact")] = ZqJsonValue(sShowContact());
    (*record)[QStringLiteral("sShowID")] = ZqJsonValue(sShowID());
    (*record)[QStringLiteral("sShowNotes")] = ZqJsonValue(sShowNotes());
    (*record)[QStringLiteral("sShowPayment")] = ZqJsonValue(sShowPayment());
    (*record)[QStringLiteral("sShowReference")] = ZqJsonValue(sShowReference());
    (*record)[QStringLiteral("sShowTag")] = ZqJsonValue(sShowTag());
    (*record)[QStringLiteral("sShowTax")] = ZqJsonValue(sShowTax());
    (*record)[QStringLiteral("sShowTitle")] = ZqJsonValue(sShowTitle());
    (*record)[QStringLiteral("sTaxRates")] = zqTaxRatesTypescript();
    (*record)[QStringLiteral("sTemplateBankReason")] = jsonText(attributeKey<u"sTemplateBankReason">());
    (*record)[QStringLiteral("sTemplateExport")] = jsonText(attributeKey<u"sTemplateExport">());
    (*record)[QStringLiteral("sTemplatePDFBottomLeft")] = jsonText(attributeKey<u"sTemplatePDFBottomLeft">());
    (*record)[QStringLiteral("sTemplatePDFBottomRight")] =
        jsonText(attributeKey<u"sTemplatePDFBottomRight">());
    (*record)[QStringLiteral("sTemplatePDFTopLeft")] = jsonText(attributeKey<u"sTemplatePDFTopLeft">());
    (*record)[QStringLiteral("sTemplatePDFTopRight")] = jsonText(attributeKey<u"sTemplatePDFTopRight">());
    (*record)[QStringLiteral("sTemplateReference")] = jsonText(attributeKey<u"sTemplateReference">());
    // Moves the object out of the optional, so this has to stay the last use of record.
    return ZqJsonValue(std::move(*record));
}
