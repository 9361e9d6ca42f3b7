#include "model/DocumentTypeSchema.h"

#include "ModelTestSupport.h"

namespace
{

using DocumentTypeSchemaTest = ModelFixture;

TEST_F(DocumentTypeSchemaTest, recordHasExactlyTheCommonKeys)
{
    DocumentTypeSchema record = insert<DocumentTypeSchema>();
    record.setTitle(QStringLiteral("Travel"));
    const ZqJsonValue json = *record.toJsonRecord();
    EXPECT_EQ(keysOf(json), commonRecordKeys());
    EXPECT_EQ(json.value(QStringLiteral("_type")).toString(), QStringLiteral("doctype"));
    EXPECT_EQ(json.value(QStringLiteral("title")).toString(), QStringLiteral("Travel"));
    EXPECT_EQ(json.value(QStringLiteral("hide")).toBool(), std::optional<bool>(false));
    EXPECT_EQ(DocumentTypeSchema::fetchRequest().entityName, QStringLiteral("DocumentTypeSchema"));
}

} // namespace
