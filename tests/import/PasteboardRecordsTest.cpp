// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/PasteboardRecords.h"

#include "DocumentJsonFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Builds the version 1 and version 2 pasteboard records of two fixture documents, a bare one and a
// filled one, and checks their keys, values and JSON types. Building and checking run inside
// performAndWait on the fixture's context, because the documents belong to it.
class PasteboardRecordsTest : public testing::Test, public DocumentJsonFixture
{
};

TEST_F(PasteboardRecordsTest, BareDocumentHasEveryKeyWithEmptyTexts)
{
    moc().performAndWait([&] {
        const DocumentSchema document = emptyDocument();
        const ZqJsonValue::Object v1 = zqPasteboardRecordV1(document);
        // The loop and the uuid check name eight of the ten keys; the count also catches a key
        // that is added or dropped among the others.
        EXPECT_EQ(v1.size(), 10u);
        for (const QString &key : {u"provider"_s,
                                   u"providerUUID"_s,
                                   u"category"_s,
                                   u"categoryUUID"_s,
                                   u"note"_s,
                                   u"date"_s,
                                   u"url"_s})
            EXPECT_EQ(v1.at(key), ZqJsonValue(u""_s)) << key.toStdString();
        EXPECT_EQ(v1.at(u"uuid"_s).toString(), document.uid());

        const ZqJsonValue::Object v2 = zqPasteboardRecordV2(document);
        EXPECT_EQ(v2.size(), 10u);
        EXPECT_EQ(v2.at(u"provider"_s).value(u"title"_s), ZqJsonValue(u""_s));
        EXPECT_EQ(v2.at(u"category"_s).value(u"uuid"_s), ZqJsonValue(u""_s));
        // A document without a payment still writes both keys, paid as a JSON false and date as an
        // empty text.
        EXPECT_EQ(v2.at(u"payment"_s).value(u"paid"_s), ZqJsonValue(false));
        EXPECT_EQ(v2.at(u"payment"_s).value(u"date"_s), ZqJsonValue(u""_s));
        // Only the type matters here: tags has to be a list even for a bare document.
        EXPECT_TRUE(v2.at(u"tags"_s).isArray());
    });
}

TEST_F(PasteboardRecordsTest, ForeignDocumentWritesNumbersForTaxLinesAndUtcDates)
{
    moc().performAndWait([&] {
        const DocumentSchema document = foreignDocument();
        const ZqJsonValue::Object v2 = zqPasteboardRecordV2(document);
        const ZqJsonValue original = v2.at(u"amounts"_s).value(u"original"_s);
        // Read through toString, the gross amount has no padded second decimal.
        EXPECT_EQ(original.value(u"gross"_s).toString(), u"107.7"_s);
        EXPECT_EQ(original.value(u"taxDetails"_s).object().size(), 3u);
        // The size check above keeps this loop from passing on an empty object.
        for (const auto &[rate, amount] : original.value(u"taxDetails"_s).object())
            EXPECT_TRUE(amount.isNumber()) << rate.toStdString();
        EXPECT_EQ(v2.at(u"payment"_s).value(u"paid"_s), ZqJsonValue(true));
        // The expected text is derived from local time, so the test holds in any time zone: at
        // UTC+1 it is 2024-03-02 22:59:00 +0000, at UTC-5 it is 2024-03-03 04:59:00 +0000.
        const QString expected =
            QDateTime(QDate(2024, 3, 2), QTime(23, 59)).toUTC().toString(u"yyyy-MM-dd HH:mm:ss '+0000'"_s);
        EXPECT_EQ(v2.at(u"payment"_s).value(u"date"_s).toString(), expected);
        EXPECT_EQ(v2.at(u"reference"_s).toString(), u"R-2024-17"_s);
        EXPECT_EQ(v2.at(u"provider"_s).value(u"title"_s).toString(), u"Rail AG"_s);

        const ZqJsonValue::Object v1 = zqPasteboardRecordV1(document);
        EXPECT_EQ(v1.at(u"categoryUUID"_s).toString(), u"CATEGORY000000000000000000000001"_s);
        EXPECT_EQ(v1.at(u"documentAmounts"_s).value(u"currency"_s).toString(), u"CHF"_s);
    });
}
