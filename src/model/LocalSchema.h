// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"

#include <QStringList>

// Typed accessors over a record of the entity "LocalSchema"; the record stays owned by its context.
class LocalSchema : public BaseSchema
{
public:
    // fetchRequest() reads this as Latin-1, and it has to equal the entity name the store knows.
    static constexpr const char *entityName = "LocalSchema";

    // Explicit, so that a bare ManagedObject pointer does not turn into a settings object
    // unnoticed. The class adds no fields of its own: two wrappers over one object work on the
    // same record.
    explicit LocalSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    // Sets the entity name only; a caller who wants to leave out deleted records has to add that
    // condition.
    static FetchRequest fetchRequest();

    // The column settings go out through jsonText() like the file name and the title, without the
    // parsing that zqExportColumns() does.
    std::optional<ZqJsonValue> toJsonRecord() const override;

    // Settings record access (singleton in SettingsRecords.cpp, columns in LocalSchemaColumns.cpp)
    // This machine's settings record in the context (uid: the device id), found whether deleted or not;
    // created only by the root context, as SettingsSchema::zqSingleton.
    static LocalSchema zqSingleton(ManagedObjectContext &moc);
    // The column configurations as the export and report code wrote them, parsed JSON handed through
    // unchanged; none when nothing is stored or it cannot be read. Setting none, or a value without a JSON
    // text form, clears the attribute.
    std::optional<ZqJsonValue> zqReportColumns() const;
    // Replaces the stored text as a whole. To change one column, read the value, modify it and set
    // it again.
    void setZqReportColumns(const std::optional<ZqJsonValue> &columns);
    // Parses the text of lExportColumns anew on each call, so keep the result when it is needed
    // repeatedly. JSON5 forms such as trailing commas are accepted.
    std::optional<ZqJsonValue> zqExportColumns() const;
    void setZqExportColumns(const std::optional<ZqJsonValue> &columns);
    // "zqReportColumns" -> "lReportColumns", "zqExportColumns" -> "lExportColumns"; empty for other keys.
    static QStringList keyPathsForValuesAffecting(const QString &key);

private:
    // JSON has no type for raw bytes, so toJsonRecord() gets the template as text from here.
    ZqJsonValue jsonTemplate() const;

public:
    // The accessor pairs below follow this pattern: the getter reads through a key built from the
    // attribute name, the setter passes the same name as a string. The two spellings must agree
    // letter for letter, otherwise a value is written under one name and read under another.
    bool lExportPDF() const { return flagValue(attributeKey<u"lExportPDF">()); }

    // The parameter type has to fit what the getter reads, since toStoreValue() is given nothing
    // but the value.
    void setLExportPDF(bool value) { setAttribute(QStringLiteral("lExportPDF"), toStoreValue(value)); }

    bool lExportOriginal() const { return flagValue(attributeKey<u"lExportOriginal">()); }

    void setLExportOriginal(bool value)
    {
        setAttribute(QStringLiteral("lExportOriginal"), toStoreValue(value));
    }

    bool lExportXLS() const { return flagValue(attributeKey<u"lExportXLS">()); }

    void setLExportXLS(bool value) { setAttribute(QStringLiteral("lExportXLS"), toStoreValue(value)); }

    bool lExportCSV() const { return flagValue(attributeKey<u"lExportCSV">()); }

    void setLExportCSV(bool value) { setAttribute(QStringLiteral("lExportCSV"), toStoreValue(value)); }

    bool lExportJSON() const { return flagValue(attributeKey<u"lExportJSON">()); }

    void setLExportJSON(bool value) { setAttribute(QStringLiteral("lExportJSON"), toStoreValue(value)); }

    bool lExportDATEV() const { return flagValue(attributeKey<u"lExportDATEV">()); }

    void setLExportDATEV(bool value) { setAttribute(QStringLiteral("lExportDATEV"), toStoreValue(value)); }

    bool lExportZIP() const { return flagValue(attributeKey<u"lExportZIP">()); }

    void setLExportZIP(bool value) { setAttribute(QStringLiteral("lExportZIP"), toStoreValue(value)); }

    bool lExportPDFFormatted() const { return flagValue(attributeKey<u"lExportPDFFormatted">()); }

    void setLExportPDFFormatted(bool value)
    {
        setAttribute(QStringLiteral("lExportPDFFormatted"), toStoreValue(value));
    }

    bool lExportPDFDuplex() const { return flagValue(attributeKey<u"lExportPDFDuplex">()); }

    void setLExportPDFDuplex(bool value)
    {
        setAttribute(QStringLiteral("lExportPDFDuplex"), toStoreValue(value));
    }

    // Not tied to lExportXLS: neither setter changes the other, so this can be true while
    // lExportXLS is false.
    bool lExportXLSGrouped() const { return flagValue(attributeKey<u"lExportXLSGrouped">()); }

    void setLExportXLSGrouped(bool value)
    {
        setAttribute(QStringLiteral("lExportXLSGrouped"), toStoreValue(value));
    }

    bool lExportSign() const { return flagValue(attributeKey<u"lExportSign">()); }

    void setLExportSign(bool value) { setAttribute(QStringLiteral("lExportSign"), toStoreValue(value)); }

    // Holds -32768 to 32767; toJsonRecord() widens it to long long for the JSON number.
    qint16 lExportPDFMode() const { return int16Value(attributeKey<u"lExportPDFMode">()); }

    // The value is not compared with a list of modes. A larger integer is narrowed before it
    // arrives: 40000 would come in as -25536.
    void setLExportPDFMode(qint16 value)
    {
        setAttribute(QStringLiteral("lExportPDFMode"), toStoreValue(value));
    }

    bool lExportCreateFolder() const { return flagValue(attributeKey<u"lExportCreateFolder">()); }

    void setLExportCreateFolder(bool value)
    {
        setAttribute(QStringLiteral("lExportCreateFolder"), toStoreValue(value));
    }

    bool lExportCreatePlaceholderPDF() const
    {
        return flagValue(attributeKey<u"lExportCreatePlaceholderPDF">());
    }

    void setLExportCreatePlaceholderPDF(bool value)
    {
        setAttribute(QStringLiteral("lExportCreatePlaceholderPDF"), toStoreValue(value));
    }

    bool lExportShowDestination() const { return flagValue(attributeKey<u"lExportShowDestination">()); }

    void setLExportShowDestination(bool value)
    {
        setAttribute(QStringLiteral("lExportShowDestination"), toStoreValue(value));
    }

    // Gives the text as stored, so code that builds a path from it has to deal with an empty value
    // itself.
    QString lExportFileName() const { return textValue(attributeKey<u"lExportFileName">()); }

    void setLExportFileName(const QString &value)
    {
        setAttribute(QStringLiteral("lExportFileName"), toStoreValue(value));
    }

    // The raw text behind zqExportColumns(). A null string is reported there as no columns without
    // parsing, while an empty string that is not null still goes to the parser.
    QString lExportColumns() const { return textValue(attributeKey<u"lExportColumns">()); }

    // Takes the text as it is, without checking that it is JSON. Text the parser rejects makes
    // zqExportColumns() return none, so a parsed value is better stored through
    // setZqExportColumns().
    void setLExportColumns(const QString &value)
    {
        setAttribute(QStringLiteral("lExportColumns"), toStoreValue(value));
    }

    bool lReportAttach() const { return flagValue(attributeKey<u"lReportAttach">()); }

    void setLReportAttach(bool value) { setAttribute(QStringLiteral("lReportAttach"), toStoreValue(value)); }

    bool lReportAttachFormatted() const { return flagValue(attributeKey<u"lReportAttachFormatted">()); }

    void setLReportAttachFormatted(bool value)
    {
        setAttribute(QStringLiteral("lReportAttachFormatted"), toStoreValue(value));
    }

    bool lReportLandscape() const { return flagValue(attributeKey<u"lReportLandscape">()); }

    void setLReportLandscape(bool value)
    {
        setAttribute(QStringLiteral("lReportLandscape"), toStoreValue(value));
    }

    // Has its own attribute apart from lExportSign; setting one leaves the other as it was.
    bool lReportSign() const { return flagValue(attributeKey<u"lReportSign">()); }

    void setLReportSign(bool value) { setAttribute(QStringLiteral("lReportSign"), toStoreValue(value)); }

    bool lReportSum() const { return flagValue(attributeKey<u"lReportSum">()); }

    void setLReportSum(bool value) { setAttribute(QStringLiteral("lReportSum"), toStoreValue(value)); }

    QString lReportTitle() const { return textValue(attributeKey<u"lReportTitle">()); }

    void setLReportTitle(const QString &value)
    {
        setAttribute(QStringLiteral("lReportTitle"), toStoreValue(value));
    }

    // The raw text behind zqReportColumns(). keyPathsForValuesAffecting() names this attribute as
    // a string, so a rename has to be made there too.
    QString lReportColumns() const { return textValue(attributeKey<u"lReportColumns">()); }

    // setZqReportColumns() ends here and passes a null string to clear the columns, so null must
    // keep its meaning of no value.
    void setLReportColumns(const QString &value)
    {
        setAttribute(QStringLiteral("lReportColumns"), toStoreValue(value));
    }

    bool lShowArchived() const { return flagValue(attributeKey<u"lShowArchived">()); }

    void setLShowArchived(bool value) { setAttribute(QStringLiteral("lShowArchived"), toStoreValue(value)); }

    bool lDashboardAmountsNet() const { return flagValue(attributeKey<u"lDashboardAmountsNet">()); }

    void setLDashboardAmountsNet(bool value)
    {
        setAttribute(QStringLiteral("lDashboardAmountsNet"), toStoreValue(value));
    }

    // The plain bytes; only the JSON form carries them as Base64.
    QByteArray lTemplate() const { return dataValue(attributeKey<u"lTemplate">()); }

    // Expects the raw bytes, not the Base64 text from toJsonRecord(), which would otherwise be
    // encoded a second time on the next output.
    void setLTemplate(const QByteArray &value)
    {
        setAttribute(QStringLiteral("lTemplate"), toStoreValue(value));
    }
};
