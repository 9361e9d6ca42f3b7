// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/LocalSchema.h"

#include "ModelTestSupport.h"
#include "model/ZqDevice.h"

namespace
{

using LocalSchemaTest = ModelFixture;

// Compares the whole set of keys, so a key that is missing and a key that is new both fail. Adding
// a local attribute to the record means extending the list here and the count below.
TEST_F(LocalSchemaTest, RecordHasExactlyTheLocalKeys)
{
    LocalSchema local = insert<LocalSchema>();
    local.setUid(zqCurrentDeviceId());
    const ZqJsonValue record = *local.toJsonRecord();
    std::set<QString> expected = commonRecordKeys();
    for (const char *key : {"lDashboardAmountsNet",
                            "lExportCSV",
                            "lExportColumns",
                            "lExportCreateFolder",
                            "lExportCreatePlaceholderPDF",
                            "lExportDATEV",
                            "lExportFileName",
                            "lExportJSON",
                            "lExportOriginal",
                            "lExportPDF",
                            "lExportPDFDuplex",
                            "lExportPDFFormatted",
                            "lExportPDFMode",
                            "lExportShowDestination",
                            "lExportSign",
                            "lExportXLS",
                            "lExportXLSGrouped",
                            "lExportZIP",
                            "lReportAttach",
                            "lReportAttachFormatted",
                            "lReportColumns",
                            "lReportLandscape",
                            "lReportSign",
                            "lReportSum",
                            "lReportTitle",
                            "lShowArchived",
                            "lTemplate"})
        expected.insert(QString::fromLatin1(key));
    EXPECT_EQ(keysOf(record), expected);
    // The 11 common keys and the 27 listed above make 38.
    EXPECT_EQ(record.object().size(), 38U);
    EXPECT_EQ(record.value(QStringLiteral("_type")).toString(), QStringLiteral("local"));
    // The uid set above appears in the record as "_id", not under its own name.
    EXPECT_EQ(record.value(QStringLiteral("_id")).toString(), zqCurrentDeviceId());
    // A flag that was not set here is written as an explicit false, neither null nor left out.
    EXPECT_EQ(record.value(QStringLiteral("lExportPDF")).toBool(), std::optional<bool>(false));
}

// One record is used for all cases, so the last one also shows that empty bytes replace an earlier
// template.
TEST_F(LocalSchemaTest, TemplateIsUnpaddedBase64)
{
    struct Case {
        QByteArray bytes;
        const char *text; // nullptr: null
    };

    // Three bytes fill four characters exactly. Two bytes would normally give "YWI=", and the
    // padding sign must be gone. Empty bytes must give a JSON null, not an empty string.
    const Case cases[] = {{QByteArray("abc"), "YWJj"}, {QByteArray("ab"), "YWI"}, {QByteArray(), nullptr}};
    LocalSchema local = insert<LocalSchema>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        local.setLTemplate(c.bytes);
        // The record is built anew for each case, because it has to show the template that was
        // just set.
        const ZqJsonValue entry = local.toJsonRecord()->value(QStringLiteral("lTemplate"));
        if (c.text) {
            EXPECT_EQ(entry.toString(), QString::fromLatin1(c.text));
        } else {
            EXPECT_TRUE(entry.isNull());
        }
    }
}

} // namespace
