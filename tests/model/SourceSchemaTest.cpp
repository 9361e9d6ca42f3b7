// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/SourceSchema.h"

#include "ModelTestSupport.h"

namespace
{

using SourceSchemaTest = ModelFixture;

TEST_F(SourceSchemaTest, SourcesYieldAnEmptyRecordWithoutType)
{
    SourceSchema source = insert<SourceSchema>();
    source.setFolderPath(QStringLiteral("/tmp/in"));
    // The call goes through the base type, as code that handles records in general would make it.
    // Even the folder path just set does not show up in the result.
    const BaseSchema &base = source;
    const std::optional<ZqJsonValue> record = base.toJsonRecord();
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isObject());
    EXPECT_TRUE(record->object().empty());
}

} // namespace
