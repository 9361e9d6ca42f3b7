/*
 * Checks that a tag's JSON record holds the common record keys and nothing more, with its type,
 * title and unset hide flag, and that its fetch request names the right entity.
 */
#include "model/TagSchema.h"

#include "ModelTestSupport.h"

namespace
{

using TagSchemaTest = ModelFixture;

TEST_F(TagSchemaTest, recordHasExactlyTheCommonKeys)
{
    TagSchema record = insert<TagSchema>();
    record.setTitle(QStringLiteral("Travel"));
    const ZqJsonValue json = *record.toJsonRecord();
    EXPECT_EQ(keysOf(json), commonRecordKeys());
    EXPECT_EQ(json.value(QStringLiteral("_type")).toString(), QStringLiteral("tag"));
    EXPECT_EQ(json.value(QStringLiteral("title")).toString(), QStringLiteral("Travel"));
    EXPECT_EQ(json.value(QStringLiteral("hide")).toBool(), std::optional<bool>(false));
    EXPECT_EQ(TagSchema::fetchRequest().entityName, QStringLiteral("TagSchema"));
}

} // namespace
