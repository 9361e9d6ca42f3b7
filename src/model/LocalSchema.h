// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"

#include <QStringList>

// Typed accessors over a record of the entity "LocalSchema"; the record stays owned by its context.
class LocalSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "LocalSchema";

    explicit LocalSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;

    // Settings record access (singleton in SettingsRecords.cpp, columns in LocalSchemaColumns.cpp)
    // This machine's settings record in the context (uid: the device id), found whether deleted or not;
    // created only by the root context, as SettingsSchema::zqSingleton.
    static LocalSchema zqSingleton(ManagedObjectContext &moc);
    // The column configurations as the export and report code wrote them, parsed JSON handed through
    // unchanged; none when nothing is stored or it cannot be read. Setting none, or a value without a JSON
    // text form, clears the attribute.
    std::optional<ZqJsonValue> zqReportColumns() const;
    void setZqReportColumns(const std::optional<ZqJsonValue> &columns);
    std::optional<ZqJsonValue> zqExportColumns() const;
    void setZqExportColumns(const std::optional<ZqJsonValue> &columns);
    // "zqReportColumns" -> "lReportColumns", "zqExportColumns" -> "lExportColumns"; empty for other keys.
    static QStringList keyPathsForValuesAffecting(const QString &key);

private:
    ZqJsonValue jsonTemplate() const;

public:
    bool lExportPDF() const { return flagValue(QStringLiteral("lExportPDF")); }

    void setLExportPDF(bool value) { setAttribute(QStringLiteral("lExportPDF"), toStoreValue(value)); }

    bool lExportOriginal() const { return flagValue(QStringLiteral("lExportOriginal")); }

    void setLExportOriginal(bool value)
    {
        setAttribute(QStringLiteral("lExportOriginal"), toStoreValue(value));
    }

    bool lExportXLS() const { return flagValue(QStringLiteral("lExportXLS")); }

    void setLExportXLS(bool value) { setAttribute(QStringLiteral("lExportXLS"), toStoreValue(value)); }

    bool lExportCSV() const { return flagValue(QStringLiteral("lExportCSV")); }

    void setLExportCSV(bool value) { setAttribute(QStringLiteral("lExportCSV"), toStoreValue(value)); }

    bool lExportJSON() const { return flagValue(QStringLiteral("lExportJSON")); }

    void setLExportJSON(bool value) { setAttribute(QStringLiteral("lExportJSON"), toStoreValue(value)); }

    bool lExportDATEV() const { return flagValue(QStringLiteral("lExportDATEV")); }

    void setLExportDATEV(bool value) { setAttribute(QStringLiteral("lExportDATEV"), toStoreValue(value)); }

    bool lExportZIP() const { return flagValue(QStringLiteral("lExportZIP")); }

    void setLExportZIP(bool value) { setAttribute(QStringLiteral("lExportZIP"), toStoreValue(value)); }

    bool lExportPDFFormatted() const { return flagValue(QStringLiteral("lExportPDFFormatted")); }

    void setLExportPDFFormatted(bool value)
    {
        setAttribute(QStringLiteral("lExportPDFFormatted"), toStoreValue(value));
    }

    bool lExportPDFDuplex() const { return flagValue(QStringLiteral("lExportPDFDuplex")); }

    void setLExportPDFDuplex(bool value)
    {
        setAttribute(QStringLiteral("lExportPDFDuplex"), toStoreValue(value));
    }

    bool lExportXLSGrouped() const { return flagValue(QStringLiteral("lExportXLSGrouped")); }

    void setLExportXLSGrouped(bool value)
    {
        setAttribute(QStringLiteral("lExportXLSGrouped"), toStoreValue(value));
    }

    bool lExportSign() const { return flagValue(QStringLiteral("lExportSign")); }

    void setLExportSign(bool value) { setAttribute(QStringLiteral("lExportSign"), toStoreValue(value)); }

    qint16 lExportPDFMode() const { return int16Value(QStringLiteral("lExportPDFMode")); }

    void setLExportPDFMode(qint16 value)
    {
        setAttribute(QStringLiteral("lExportPDFMode"), toStoreValue(value));
    }

    bool lExportCreateFolder() const { return flagValue(QStringLiteral("lExportCreateFolder")); }

    void setLExportCreateFolder(bool value)
    {
        setAttribute(QStringLiteral("lExportCreateFolder"), toStoreValue(value));
    }

    bool lExportCreatePlaceholderPDF() const
    {
        return flagValue(QStringLiteral("lExportCreatePlaceholderPDF"));
    }

    void setLExportCreatePlaceholderPDF(bool value)
    {
        setAttribute(QStringLiteral("lExportCreatePlaceholderPDF"), toStoreValue(value));
    }

    bool lExportShowDestination() const { return flagValue(QStringLiteral("lExportShowDestination")); }

    void setLExportShowDestination(bool value)
    {
        setAttribute(QStringLiteral("lExportShowDestination"), toStoreValue(value));
    }

    QString lExportFileName() const { return textValue(QStringLiteral("lExportFileName")); }

    void setLExportFileName(const QString &value)
    {
        setAttribute(QStringLiteral("lExportFileName"), toStoreValue(value));
    }

    QString lExportColumns() const { return textValue(QStringLiteral("lExportColumns")); }

    void setLExportColumns(const QString &value)
    {
        setAttribute(QStringLiteral("lExportColumns"), toStoreValue(value));
    }

    bool lReportAttach() const { return flagValue(QStringLiteral("lReportAttach")); }

    void setLReportAttach(bool value) { setAttribute(QStringLiteral("lReportAttach"), toStoreValue(value)); }

    bool lReportAttachFormatted() const { return flagValue(QStringLiteral("lReportAttachFormatted")); }

    void setLReportAttachFormatted(bool value)
    {
        setAttribute(QStringLiteral("lReportAttachFormatted"), toStoreValue(value));
    }

    bool lReportLandscape() const { return flagValue(QStringLiteral("lReportLandscape")); }

    void setLReportLandscape(bool value)
    {
        setAttribute(QStringLiteral("lReportLandscape"), toStoreValue(value));
    }

    bool lReportSign() const { return flagValue(QStringLiteral("lReportSign")); }

    void setLReportSign(bool value) { setAttribute(QStringLiteral("lReportSign"), toStoreValue(value)); }

    bool lReportSum() const { return flagValue(QStringLiteral("lReportSum")); }

    void setLReportSum(bool value) { setAttribute(QStringLiteral("lReportSum"), toStoreValue(value)); }

    QString lReportTitle() const { return textValue(QStringLiteral("lReportTitle")); }

    void setLReportTitle(const QString &value)
    {
        setAttribute(QStringLiteral("lReportTitle"), toStoreValue(value));
    }

    QString lReportColumns() const { return textValue(QStringLiteral("lReportColumns")); }

    void setLReportColumns(const QString &value)
    {
        setAttribute(QStringLiteral("lReportColumns"), toStoreValue(value));
    }

    bool lShowArchived() const { return flagValue(QStringLiteral("lShowArchived")); }

    void setLShowArchived(bool value) { setAttribute(QStringLiteral("lShowArchived"), toStoreValue(value)); }

    bool lDashboardAmountsNet() const { return flagValue(QStringLiteral("lDashboardAmountsNet")); }

    void setLDashboardAmountsNet(bool value)
    {
        setAttribute(QStringLiteral("lDashboardAmountsNet"), toStoreValue(value));
    }

    QByteArray lTemplate() const { return dataValue(QStringLiteral("lTemplate")); }

    void setLTemplate(const QByteArray &value)
    {
        setAttribute(QStringLiteral("lTemplate"), toStoreValue(value));
    }
};
