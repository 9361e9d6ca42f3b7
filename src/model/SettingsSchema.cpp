// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/SettingsSchema.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"

FetchRequest SettingsSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

std::optional<ZqJsonValue> SettingsSchema::toJsonRecord() const
{
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("settings");
    if (!record)
        return std::nullopt;
    (*record)[QStringLiteral("sCountry")] = jsonText(QStringLiteral("sCountry"));
    (*record)[QStringLiteral("sCurrency")] = jsonText(QStringLiteral("sCurrency"));
    (*record)[QStringLiteral("sDefaultDoctype")] = jsonText(QStringLiteral("sDefaultDoctype"));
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
    (*record)[QStringLiteral("sReverseCharge")] = jsonText(QStringLiteral("sReverseCharge"));
    (*record)[QStringLiteral("sRevisionSafetyMode")] =
        ZqJsonValue(static_cast<long long>(sRevisionSafetyMode()));
    (*record)[QStringLiteral("sSepaDebitorBIC")] = jsonText(QStringLiteral("sSepaDebitorBIC"));
    (*record)[QStringLiteral("sSepaDebitorIBAN")] = jsonText(QStringLiteral("sSepaDebitorIBAN"));
    (*record)[QStringLiteral("sSepaDebitorName")] = jsonText(QStringLiteral("sSepaDebitorName"));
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
    (*record)[QStringLiteral("sTemplateBankReason")] = jsonText(QStringLiteral("sTemplateBankReason"));
    (*record)[QStringLiteral("sTemplateExport")] = jsonText(QStringLiteral("sTemplateExport"));
    (*record)[QStringLiteral("sTemplatePDFBottomLeft")] = jsonText(QStringLiteral("sTemplatePDFBottomLeft"));
    (*record)[QStringLiteral("sTemplatePDFBottomRight")] =
        jsonText(QStringLiteral("sTemplatePDFBottomRight"));
    (*record)[QStringLiteral("sTemplatePDFTopLeft")] = jsonText(QStringLiteral("sTemplatePDFTopLeft"));
    (*record)[QStringLiteral("sTemplatePDFTopRight")] = jsonText(QStringLiteral("sTemplatePDFTopRight"));
    (*record)[QStringLiteral("sTemplateReference")] = jsonText(QStringLiteral("sTemplateReference"));
    return ZqJsonValue(std::move(*record));
}
