// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"
#include "model/TaxRate.h"

#include <QList>
#include <QStringList>

// Typed accessors over a record of the entity "SettingsSchema"; the record stays owned by its context.
class SettingsSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "SettingsSchema";

    explicit SettingsSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;

    // The stored tax rates as an object from each key to {"rate": number}; empty when there are none or
    // they cannot be read.
    ZqJsonValue zqTaxRatesTypescript() const;

    // Settings record access (singleton in SettingsRecords.cpp, accessors in SettingsSchemaAccess.cpp)
    // The uid of the library's one shared settings record, the same on every machine.
    static constexpr const char *singletonUid = "00000000000000000000000001";
    // The shared settings record in the context, found whether deleted or not. Only the root (main-queue)
    // context ever creates it, when the store has none, and saves at once; a child context asking for a
    // missing record has the root make it, so no two contexts insert the fixed uid. Any thread; the record
    // belongs to the given context.
    static SettingsSchema zqSingleton(ManagedObjectContext &moc);
    // True when the record holds values of the library's settings (read from the library folder, or set
    // on this machine), false while it holds only the defaults it was made with.
    bool zqHoldsLibrarySettings() const;
    // Key text to rate; none stored, or unreadable (warned), reads as no rates. The setter stores them all.
    TaxRates zqTaxRates() const;
    void setZqTaxRates(const TaxRates &rates);
    // The rates without their keys, ascending.
    QList<Decimal> zqTaxRatesList() const;
    // The 16-bit settings read with their floor: a stored value below 1 reads as 1 (as 3 for the feature
    // pages). The setters store and save in the record's context; a value outside the 16-bit range is
    // refused with a warning and changes nothing.
    int zqJournal() const;
    void setZqJournal(int value);
    int zqFinancialYearDay() const;
    void setZqFinancialYearDay(int value);
    int zqFinancialYearMonth() const;
    void setZqFinancialYearMonth(int value);
    int zqFeaturePages() const;
    void setZqFeaturePages(int value);
    // The stored keys a computed setting above follows ("zqJournal" -> "sJournalViewPerYear"); empty for
    // other keys.
    static QStringList keyPathsForValuesAffecting(const QString &key);

    QString sCurrency() const { return textValue(attributeKey<u"sCurrency">()); }

    void setSCurrency(const QString &value)
    {
        setAttribute(QStringLiteral("sCurrency"), toStoreValue(value));
    }

    QString sCountry() const { return textValue(attributeKey<u"sCountry">()); }

    void setSCountry(const QString &value) { setAttribute(QStringLiteral("sCountry"), toStoreValue(value)); }

    QString sDefaultDoctype() const { return textValue(attributeKey<u"sDefaultDoctype">()); }

    void setSDefaultDoctype(const QString &value)
    {
        setAttribute(QStringLiteral("sDefaultDoctype"), toStoreValue(value));
    }

    QByteArray sTaxRatesJson() const { return dataValue(attributeKey<u"sTaxRatesJson">()); }

    void setSTaxRatesJson(const QByteArray &value)
    {
        setAttribute(QStringLiteral("sTaxRatesJson"), toStoreValue(value));
    }

    QString sReverseCharge() const { return textValue(attributeKey<u"sReverseCharge">()); }

    void setSReverseCharge(const QString &value)
    {
        setAttribute(QStringLiteral("sReverseCharge"), toStoreValue(value));
    }

    qint64 sReferenceCounter() const { return int64Value(attributeKey<u"sReferenceCounter">()); }

    void setSReferenceCounter(qint64 value)
    {
        setAttribute(QStringLiteral("sReferenceCounter"), toStoreValue(value));
    }

    QString sTemplateReference() const { return textValue(attributeKey<u"sTemplateReference">()); }

    void setSTemplateReference(const QString &value)
    {
        setAttribute(QStringLiteral("sTemplateReference"), toStoreValue(value));
    }

    QString sTemplateExport() const { return textValue(attributeKey<u"sTemplateExport">()); }

    void setSTemplateExport(const QString &value)
    {
        setAttribute(QStringLiteral("sTemplateExport"), toStoreValue(value));
    }

    QString sTemplateBankReason() const { return textValue(attributeKey<u"sTemplateBankReason">()); }

    void setSTemplateBankReason(const QString &value)
    {
        setAttribute(QStringLiteral("sTemplateBankReason"), toStoreValue(value));
    }

    QString sTemplatePDFTopLeft() const { return textValue(attributeKey<u"sTemplatePDFTopLeft">()); }

    void setSTemplatePDFTopLeft(const QString &value)
    {
        setAttribute(QStringLiteral("sTemplatePDFTopLeft"), toStoreValue(value));
    }

    QString sTemplatePDFTopRight() const { return textValue(attributeKey<u"sTemplatePDFTopRight">()); }

    void setSTemplatePDFTopRight(const QString &value)
    {
        setAttribute(QStringLiteral("sTemplatePDFTopRight"), toStoreValue(value));
    }

    QString sTemplatePDFBottomLeft() const { return textValue(attributeKey<u"sTemplatePDFBottomLeft">()); }

    void setSTemplatePDFBottomLeft(const QString &value)
    {
        setAttribute(QStringLiteral("sTemplatePDFBottomLeft"), toStoreValue(value));
    }

    QString sTemplatePDFBottomRight() const { return textValue(attributeKey<u"sTemplatePDFBottomRight">()); }

    void setSTemplatePDFBottomRight(const QString &value)
    {
        setAttribute(QStringLiteral("sTemplatePDFBottomRight"), toStoreValue(value));
    }

    QString sSepaDebitorName() const { return textValue(attributeKey<u"sSepaDebitorName">()); }

    void setSSepaDebitorName(const QString &value)
    {
        setAttribute(QStringLiteral("sSepaDebitorName"), toStoreValue(value));
    }

    QString sSepaDebitorIBAN() const { return textValue(attributeKey<u"sSepaDebitorIBAN">()); }

    void setSSepaDebitorIBAN(const QString &value)
    {
        setAttribute(QStringLiteral("sSepaDebitorIBAN"), toStoreValue(value));
    }

    QString sSepaDebitorBIC() const { return textValue(attributeKey<u"sSepaDebitorBIC">()); }

    void setSSepaDebitorBIC(const QString &value)
    {
        setAttribute(QStringLiteral("sSepaDebitorBIC"), toStoreValue(value));
    }

    bool sShowTitle() const { return flagValue(attributeKey<u"sShowTitle">()); }

    void setSShowTitle(bool value) { setAttribute(QStringLiteral("sShowTitle"), toStoreValue(value)); }

    bool sShowContact() const { return flagValue(attributeKey<u"sShowContact">()); }

    void setSShowContact(bool value) { setAttribute(QStringLiteral("sShowContact"), toStoreValue(value)); }

    bool sShowCategory() const { return flagValue(attributeKey<u"sShowCategory">()); }

    void setSShowCategory(bool value) { setAttribute(QStringLiteral("sShowCategory"), toStoreValue(value)); }

    bool sShowTag() const { return flagValue(attributeKey<u"sShowTag">()); }

    void setSShowTag(bool value) { setAttribute(QStringLiteral("sShowTag"), toStoreValue(value)); }

    bool sShowTax() const { return flagValue(attributeKey<u"sShowTax">()); }

    void setSShowTax(bool value) { setAttribute(QStringLiteral("sShowTax"), toStoreValue(value)); }

    bool sShowPayment() const { return flagValue(attributeKey<u"sShowPayment">()); }

    void setSShowPayment(bool value) { setAttribute(QStringLiteral("sShowPayment"), toStoreValue(value)); }

    bool sShowReference() const { return flagValue(attributeKey<u"sShowReference">()); }

    void setSShowReference(bool value)
    {
        setAttribute(QStringLiteral("sShowReference"), toStoreValue(value));
    }

    bool sShowNotes() const { return flagValue(attributeKey<u"sShowNotes">()); }

    void setSShowNotes(bool value) { setAttribute(QStringLiteral("sShowNotes"), toStoreValue(value)); }

    bool sShowBank() const { return flagValue(attributeKey<u"sShowBank">()); }

    void setSShowBank(bool value) { setAttribute(QStringLiteral("sShowBank"), toStoreValue(value)); }

    bool sShowID() const { return flagValue(attributeKey<u"sShowID">()); }

    void setSShowID(bool value) { setAttribute(QStringLiteral("sShowID"), toStoreValue(value)); }

    bool sPaymentDateSignificant() const { return flagValue(attributeKey<u"sPaymentDateSignificant">()); }

    void setSPaymentDateSignificant(bool value)
    {
        setAttribute(QStringLiteral("sPaymentDateSignificant"), toStoreValue(value));
    }

    qint16 sJournalViewPerYear() const { return int16Value(attributeKey<u"sJournalViewPerYear">()); }

    void setSJournalViewPerYear(qint16 value)
    {
        setAttribute(QStringLiteral("sJournalViewPerYear"), toStoreValue(value));
    }

    qint16 sFinancialYearDay() const { return int16Value(attributeKey<u"sFinancialYearDay">()); }

    void setSFinancialYearDay(qint16 value)
    {
        setAttribute(QStringLiteral("sFinancialYearDay"), toStoreValue(value));
    }

    qint16 sFinancialYearMonth() const { return int16Value(attributeKey<u"sFinancialYearMonth">()); }

    void setSFinancialYearMonth(qint16 value)
    {
        setAttribute(QStringLiteral("sFinancialYearMonth"), toStoreValue(value));
    }

    qint16 sRevisionSafetyMode() const { return int16Value(attributeKey<u"sRevisionSafetyMode">()); }

    void setSRevisionSafetyMode(qint16 value)
    {
        setAttribute(QStringLiteral("sRevisionSafetyMode"), toStoreValue(value));
    }

    bool sDuplicateDetection() const { return flagValue(attributeKey<u"sDuplicateDetection">()); }

    void setSDuplicateDetection(bool value)
    {
        setAttribute(QStringLiteral("sDuplicateDetection"), toStoreValue(value));
    }

    bool sExchangeRate() const { return flagValue(attributeKey<u"sExchangeRate">()); }

    void setSExchangeRate(bool value) { setAttribute(QStringLiteral("sExchangeRate"), toStoreValue(value)); }

    bool sFeatureClassification() const { return flagValue(attributeKey<u"sFeatureClassification">()); }

    void setSFeatureClassification(bool value)
    {
        setAttribute(QStringLiteral("sFeatureClassification"), toStoreValue(value));
    }

    bool sFeatureCurrency() const { return flagValue(attributeKey<u"sFeatureCurrency">()); }

    void setSFeatureCurrency(bool value)
    {
        setAttribute(QStringLiteral("sFeatureCurrency"), toStoreValue(value));
    }

    bool sFeatureIdentifier() const { return flagValue(attributeKey<u"sFeatureIdentifier">()); }

    void setSFeatureIdentifier(bool value)
    {
        setAttribute(QStringLiteral("sFeatureIdentifier"), toStoreValue(value));
    }

    bool sFeatureDateFormatMDY() const { return flagValue(attributeKey<u"sFeatureDateFormatMDY">()); }

    void setSFeatureDateFormatMDY(bool value)
    {
        setAttribute(QStringLiteral("sFeatureDateFormatMDY"), toStoreValue(value));
    }

    bool sFeaturePlainNumbers() const { return flagValue(attributeKey<u"sFeaturePlainNumbers">()); }

    void setSFeaturePlainNumbers(bool value)
    {
        setAttribute(QStringLiteral("sFeaturePlainNumbers"), toStoreValue(value));
    }

    qint16 sFeaturePages() const { return int16Value(attributeKey<u"sFeaturePages">()); }

    void setSFeaturePages(qint16 value)
    {
        setAttribute(QStringLiteral("sFeaturePages"), toStoreValue(value));
    }

    float sImportDateRecent() const { return float32Value(attributeKey<u"sImportDateRecent">()); }

    void setSImportDateRecent(float value)
    {
        setAttribute(QStringLiteral("sImportDateRecent"), toStoreValue(value));
    }

    bool sDidMigrateFromPlist() const { return flagValue(attributeKey<u"sDidMigrateFromPlist">()); }

    void setSDidMigrateFromPlist(bool value)
    {
        setAttribute(QStringLiteral("sDidMigrateFromPlist"), toStoreValue(value));
    }

    // The one-time clean-up of empty entries of early versions has run for this library (on any machine).
    bool sDidFixEmptyEntries() const { return flagValue(attributeKey<u"sDidFixEmptyEntries">()); }

    void setSDidFixEmptyEntries(bool value)
    {
        setAttribute(QStringLiteral("sDidFixEmptyEntries"), toStoreValue(value));
    }
};
