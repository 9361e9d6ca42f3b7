// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ModelTestSupport.h"
#include "model/LocalSchema.h"
#include "model/SettingsRecords.h"

namespace
{

using LocalSchemaColumnsTest = ModelFixture;

// The second object sets "key" before "enabled", and its path holds a slash, so the text expected
// in the round trip shows both the sorting and the unescaped slash.
ZqJsonValue columnList()
{
    ZqJsonValue::Object date;
    date[QStringLiteral("key")] = ZqJsonValue("date");
    date[QStringLiteral("width")] = ZqJsonValue(120);
    ZqJsonValue::Object path;
    path[QStringLiteral("key")] = ZqJsonValue("folder/file");
    path[QStringLiteral("enabled")] = ZqJsonValue(false);
    return ZqJsonValue(ZqJsonValue::Array{ZqJsonValue(date), ZqJsonValue(path)});
}

// Member pointers to the four accessors of one columns attribute: the parsed value and its raw
// text, each with getter and setter. They let one test body run for both attributes.
struct ColumnsCase {
    const char *name;
    std::optional<ZqJsonValue> (LocalSchema::*read)() const;
    void (LocalSchema::*write)(const std::optional<ZqJsonValue> &);
    QString (LocalSchema::*text)() const;
    void (LocalSchema::*setText)(const QString &);
};

// TEST_P needs a fixture that also carries the parameter, which the plain ModelFixture does not.
class LocalSchemaColumnsKindTest : public ModelFixture, public testing::WithParamInterface<ColumnsCase>
{
};

TEST_P(LocalSchemaColumnsKindTest, RoundTripsAndClears)
{
    const ColumnsCase &c = GetParam();
    LocalSchema local = LocalSchema::zqSingleton(*main);
    // A new record has no list, so the value read after the write can come only from that write.
    EXPECT_EQ((local.*c.read)(), std::nullopt);

    (local.*c.write)(columnList());
    EXPECT_EQ((local.*c.read)(), std::optional<ZqJsonValue>(columnList()));
    // Sorted keys, slashes as they are.
    EXPECT_EQ((local.*c.text)(),
              QStringLiteral(R"([{"key":"date","width":120},{"enabled":false,"key":"folder/file"}])"));

    (local.*c.write)(std::nullopt);
    // Clearing leaves a null text, not an empty string or the word "null".
    EXPECT_TRUE((local.*c.text)().isNull());
    EXPECT_EQ((local.*c.read)(), std::nullopt);
}

// Sets the raw text directly, as another writer might, and reads it back through the parsed
// getter. Each step replaces the text of the one before.
TEST_P(LocalSchemaColumnsKindTest, ReadsWhatOthersWroteAndDropsWhatItCannotRead)
{
    const ColumnsCase &c = GetParam();
    LocalSchema local = LocalSchema::zqSingleton(*main);
    (local.*c.setText)(QStringLiteral("[{key: 'date', width: 120,},]")); // JSON5
    const std::optional<ZqJsonValue> read = (local.*c.read)();
    // Asserted rather than expected, since the lines below dereference the value.
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->isArray());
    EXPECT_EQ(read->array().at(0).value(QStringLiteral("key")).toString(), QStringLiteral("date"));

    (local.*c.setText)(QStringLiteral("42")); // a bare value is still handed through
    // Reading is more lenient than writing: the text 42 comes back as the number, while writing
    // the number 42 clears the attribute at the end of this test.
    EXPECT_EQ((local.*c.read)(), std::optional<ZqJsonValue>(ZqJsonValue(42)));

    (local.*c.setText)(QStringLiteral("[{"));
    // A text cut off in the middle reads as none, the same answer as for no text at all.
    EXPECT_EQ((local.*c.read)(), std::nullopt);

    // A value with no JSON text form at the top clears the attribute rather than storing something else.
    (local.*c.write)(ZqJsonValue(42));
    // The text was still "[{" before this write, so a null text proves that the write cleared it
    // and did not merely leave the attribute alone.
    EXPECT_TRUE((local.*c.text)().isNull());
}

// The name of each case becomes the end of the test's name, such as RoundTripsAndClears/Report, so
// it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds,
                         LocalSchemaColumnsKindTest,
                         testing::Values(ColumnsCase{"Report",
                                                     &LocalSchema::zqReportColumns,
                                                     &LocalSchema::setZqReportColumns,
                                                     &LocalSchema::lReportColumns,
                                                     &LocalSchema::setLReportColumns},
                                         ColumnsCase{"Export",
                                                     &LocalSchema::zqExportColumns,
                                                     &LocalSchema::setZqExportColumns,
                                                     &LocalSchema::lExportColumns,
                                                     &LocalSchema::setLExportColumns}),
                         [](const auto &info) { return std::string(info.param.name); });

// Each parsed property depends on its own text attribute and on nothing else, so a change to one
// list does not announce the other. An attribute that is not derived gives an empty list.
TEST(LocalSchemaKeyPathsTest, ColumnsFollowTheirTexts)
{
    EXPECT_EQ(LocalSchema::keyPathsForValuesAffecting(QStringLiteral("zqReportColumns")),
              QStringList{QStringLiteral("lReportColumns")});
    EXPECT_EQ(LocalSchema::keyPathsForValuesAffecting(QStringLiteral("zqExportColumns")),
              QStringList{QStringLiteral("lExportColumns")});
    EXPECT_TRUE(LocalSchema::keyPathsForValuesAffecting(QStringLiteral("lTemplate")).isEmpty());
}

} // namespace
