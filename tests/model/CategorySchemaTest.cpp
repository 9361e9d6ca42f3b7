/*
 * Inserts a category, turns it into its JSON record and checks that it holds the common keys
 * alone, with the expected type and title.
 */
#include "model/CategorySchema.h"

#include "ModelTestSupport.h"

namespace
{

using CategorySchemaTest = ModelFixture;

TEST_F(CategorySchemaTest, recordHasExactlyTheCommonKeys)
{
    CategorySchema record = insert<CategorySchema>();
    record.setTitle(QStringLiteral("Travel"));
    const ZqJsonValue json = *record.toJsonRecord();
    EXPECT_EQ(keysOf(json), commonRecordKeys());
    EXPECT_EQ(json.value(QStringLiteral("_type")).toString(), QStringLiteral("category"));
    EXPECT_EQ(json.value(QStringLiteral("title")).toString(), QStringLiteral("Travel"));
    // The flag was never set, so it must come out as false, not null.
    EXPECT_EQ(json.value(QStringLiteral("hide")).toBool(), std::optional<bool>(false));
    EXPECT_EQ(CategorySchema::fetchRequest().entityName, QStringLiteral("CategorySchema"));
}

} // namespace
