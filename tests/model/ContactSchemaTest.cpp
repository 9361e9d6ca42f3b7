// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ContactSchema.h"

#include "ModelTestSupport.h"

namespace
{

using ContactSchemaTest = ModelFixture;

// The key set is compared as a whole, so both a missing key and an extra one fail the test.
TEST_F(ContactSchemaTest, RecordHasExactlyTheContactKeys)
{
    ContactSchema contact = insert<ContactSchema>();
    const ZqJsonValue record = *contact.toJsonRecord();
    std::set<QString> expected = commonRecordKeys();
    for (const char *key : {"address",
                            "category",
                            "country",
                            "doctype",
                            "dueDays",
                            "email",
                            "iban",
                            "phone",
                            "tags",
                            "vatId",
                            "website"})
        expected.insert(QString::fromLatin1(key));
    EXPECT_EQ(keysOf(record), expected);
    // Eleven contact keys join the common ones to make 22. The fixed number also catches a change
    // that alters the record and the common key list together.
    EXPECT_EQ(record.object().size(), 22U);
    EXPECT_EQ(record.value(QStringLiteral("_type")).toString(), QStringLiteral("contact"));
    // An unset number is written as 0, while the unset texts checked below are written as null.
    // Both kinds still have their key in the record.
    EXPECT_EQ(record.value(QStringLiteral("dueDays")).toInt64(), std::optional<qint64>(0));
    for (const char *key : {"email", "phone", "website"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(record.value(QString::fromLatin1(key)).isNull());
    }
}

TEST_F(ContactSchemaTest, ValuesAndTagSets)
{
    ContactSchema contact = insert<ContactSchema>();
    contact.setDueDays(14);
    contact.setEmail(QStringLiteral("a@example.org"));
    // Tags are stored as JSON text and come out as a nested object, in which a tag set to false
    // keeps its entry.
    contact.setTagsJson(QStringLiteral(R"({"A":true,"B":false})"));
    ZqJsonValue record = *contact.toJsonRecord();
    EXPECT_EQ(record.value(QStringLiteral("dueDays")).toInt64(), std::optional<qint64>(14));
    EXPECT_EQ(record.value(QStringLiteral("email")).toString(), QStringLiteral("a@example.org"));
    ASSERT_EQ(record.value(QStringLiteral("tags")).object().size(), 2U);
    EXPECT_EQ(record.value(QStringLiteral("tags")).value(QStringLiteral("B")).toBool(),
              std::optional<bool>(false));

    // An array is valid JSON but not a tag set, so the record gets an empty object instead of the
    // array or null.
    contact.setTagsJson(QStringLiteral(R"(["A"])"));
    // A record is a snapshot of the contact, so it has to be made again after the change.
    record = *contact.toJsonRecord();
    EXPECT_TRUE(record.value(QStringLiteral("tags")).isObject());
    EXPECT_TRUE(record.value(QStringLiteral("tags")).object().empty());
}

} // namespace
