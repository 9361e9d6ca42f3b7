// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/LocalSchema.h"

// Builds the fetch request and the JSON form of a settings record. toJsonRecord() starts from the
// fields of commonJsonRecord() and adds the settings one by one: flags as booleans, the PDF mode
// as an integer, texts through jsonText() and the binary template through jsonTemplate(). Each
// setting is stored under the name of its attribute, so a new one shows up in the JSON only after
// it gets a line there.
FetchRequest LocalSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

std::optional<ZqJsonValue> LocalSchema::toJsonRecord() const
{
    // Without the common part there is no record at all, and no setting is read. The assignments
    // below would overwrite a common field of the same name.
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("local");
    if (!record)
        return std::nullopt;
    (*record)[QStringLiteral("lDashboardAmountsNet")] = ZqJsonValue(lDashboardAmountsNet());
    (*record)[QStringLiteral("lExportCSV")] = ZqJsonValue(lExportCSV());
    (*record)[QStringLiteral("lExportColumns")] = jsonText(attributeKey<u"lExportColumns">());
    (*record)[QStringLiteral("lExportCreateFolder")] = ZqJsonValue(lExportCreateFolder());
    (*record)[QStringLiteral("lExportCreatePlaceholderPDF")] = ZqJsonValue(lExportCreatePlaceholderPDF());
    (*record)[QStringLiteral("lExportDATEV")] = ZqJsonValue(lExportDATEV());
    (*record)[QStringLiteral("lExportFileName")] = jsonText(attributeKey<u"lExportFileName">());
    (*record)[QStringLiteral("lExportJSON")] = ZqJsonValue(lExportJSON());
    (*record)[QStringLiteral("lExportOriginal")] = ZqJsonValue(lExportOriginal());
    (*record)[QStringLiteral("lExportPDF")] = ZqJsonValue(lExportPDF());
    (*record)[QStringLiteral("lExportPDFDuplex")] = ZqJsonValue(lExportPDFDuplex());
    (*record)[QStringLiteral("lExportPDFFormatted")] = ZqJsonValue(lExportPDFFormatted());
    (*record)[QStringLiteral("lExportPDFMode")] = ZqJsonValue(static_cast<long long>(lExportPDFMode()));
    (*record)[QStringLiteral("lExportShowDestination")] = ZqJsonValue(lExportShowDestination());
    (*record)[QStringLiteral("lExportSign")] = ZqJsonValue(lExportSign());
    (*record)[QStringLiteral("lExportXLS")] = ZqJsonValue(lExportXLS());
    (*record)[QStringLiteral("lExportXLSGrouped")] = ZqJsonValue(lExportXLSGrouped());
    (*record)[QStringLiteral("lExportZIP")] = ZqJsonValue(lExportZIP());
    (*record)[QStringLiteral("lReportAttach")] = ZqJsonValue(lReportAttach());
    (*record)[QStringLiteral("lReportAttachFormatted")] = ZqJsonValue(lReportAttachFormatted());
    (*record)[QStringLiteral("lReportColumns")] = jsonText(attributeKey<u"lReportColumns">());
    (*record)[QStringLiteral("lReportLandscape")] = ZqJsonValue(lReportLandscape());
    (*record)[QStringLiteral("lReportSign")] = ZqJsonValue(lReportSign());
    (*record)[QStringLiteral("lReportSum")] = ZqJsonValue(lReportSum());
    (*record)[QStringLiteral("lReportTitle")] = jsonText(attributeKey<u"lReportTitle">());
    (*record)[QStringLiteral("lShowArchived")] = ZqJsonValue(lShowArchived());
    (*record)[QStringLiteral("lTemplate")] = jsonTemplate();
    return ZqJsonValue(std::move(*record));
}

// An absent template and one without bytes both come out as null.
ZqJsonValue LocalSchema::jsonTemplate() const
{
    const QByteArray bytes = lTemplate();
    if (bytes.isEmpty())
        return ZqJsonValue::null();
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing. The padding is left out: the
    // single byte 0x01 gives "AQ" rather than "AQ==", and a reader has to accept the shorter form.
    return ZqJsonValue(QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals)));
}
