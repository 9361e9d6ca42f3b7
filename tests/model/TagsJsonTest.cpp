// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TagsJson.h"

#include "ModelTestSupport.h"
#include "foundation/ZqJSONString.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Takes the list by value and sorts that copy, so a comparison does not depend on the order in
// which uids are returned.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// One row of the reading table. The name becomes part of the test name, so it has to be unique and
// made of letters and digits.
struct ReadCase {
    const char *name;
    const char *json; // nullptr: no text
    ZqTagSet expected;
};

class TagsJsonReadTest : public testing::TestWithParam<ReadCase>
{
};

} // namespace

// Reading is all or nothing: the result is either every member of the object or an empty set.
TEST_P(TagsJsonReadTest, ReadsOnlyObjectsOfBooleans)
{
    const ReadCase &c = GetParam();
    // A null pointer gives a null string, which keeps "no text" apart from the empty text of the
    // next case.
    const QString text = c.json ? QString::fromUtf8(c.json) : QString();
    EXPECT_EQ(zqTagSetFromJson(text), c.expected);
}

// The numbers 0 and 1 count as booleans, also when written 1.0, but 2 does not. One bad member
// discards the good ones too: {"a":true,"b":2} gives an empty set, not a set with "a". False
// members are kept as members, and JSON5 spelling with bare keys, single quotes and a trailing
// comma is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    TagsJsonReadTest,
    testing::Values(ReadCase{"NoText", nullptr, {}},
                    ReadCase{"EmptyText", "", {}},
                    ReadCase{"EmptyObject", "{}", {}},
                    ReadCase{"TrueAndFalse", R"({"a":true,"b":false})", {{"a", true}, {"b", false}}},
                    ReadCase{"ZeroAndOneAreBooleans",
                             R"({"a":1,"b":0,"c":1.0})",
                             {{"a", true}, {"b", false}, {"c", true}}},
                    ReadCase{"Json5Syntax", "{a:true, 'b':false,}", {{"a", true}, {"b", false}}},
                    ReadCase{"OneTextMakesAllEmpty", R"({"a":true,"b":"yes"})", {}},
                    ReadCase{"OtherNumberMakesAllEmpty", R"({"a":true,"b":2})", {}},
                    ReadCase{"NullMakesAllEmpty", R"({"a":true,"b":null})", {}},
                    ReadCase{"Array", R"(["a","b"])", {}},
                    ReadCase{"Fragment", "true", {}},
                    ReadCase{"NotJson", "{a", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Only members that are true count as tags. A value that is no boolean makes the whole text
// unreadable, so even "t1" is missing in the last check.
TEST(TagsJsonTest, TagUidsLeaveOutFalseMembers)
{
    EXPECT_EQ(sorted(tagUIDs(QStringLiteral(R"({"t1":true,"t2":false,"t3":true})"))),
              (QStringList{QStringLiteral("t1"), QStringLiteral("t3")}));
    EXPECT_TRUE(tagUIDs(QString()).isEmpty());
    EXPECT_TRUE(tagUIDs(QStringLiteral(R"({"t1":true,"t2":"x"})")).isEmpty());
}

// "t1" is already a member with the value false; switching it on turns that value to true and does
// not add a second member.
TEST(TagsJsonTest, UpdateOnAddsUidsAsTrue)
{
    const QString updated =
        updateTagsJson(QStringLiteral(R"({"t1":false})"), {QStringLiteral("t1"), QStringLiteral("t2")}, true);
    EXPECT_EQ(updated, QStringLiteral(R"({"t1":true,"t2":true})"));
}

TEST(TagsJsonTest, UpdateOnForAUidAlreadyTrueKeepsTheSameMembers)
{
    const QString before = QStringLiteral(R"({"t1":true,"t2":false})");
    const QString updated = updateTagsJson(before, {QStringLiteral("t1")}, true);
    // Compares the sets and not the text, which leaves the written form open.
    EXPECT_EQ(zqTagSetFromJson(updated), zqTagSetFromJson(before));
}

// Switching off takes the member out instead of setting it to false, whatever its value was. "t9"
// is not in the set and is passed over.
TEST(TagsJsonTest, UpdateOffRemovesTrueAndFalseMembersAndSkipsMissingOnes)
{
    const QString updated = updateTagsJson(QStringLiteral(R"({"t1":true,"t2":false,"t3":true})"),
                                           {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t9")},
                                           false);
    EXPECT_EQ(updated, QStringLiteral(R"({"t3":true})"));
}

// Unlike a plain read, an update replaces text it cannot read, and the old content is gone. Even
// removing from no text at all writes an empty object.
TEST(TagsJsonTest, UpdateOfUnreadableTextStartsFromAnEmptySet)
{
    EXPECT_EQ(updateTagsJson(QStringLiteral("not json"), {QStringLiteral("t1")}, true),
              QStringLiteral(R"({"t1":true})"));
    EXPECT_EQ(updateTagsJson(QString(), {QStringLiteral("t1")}, false), QStringLiteral("{}"));
}

TEST(TagsJsonTest, WrittenTextReadsBackAndEscapesKeys)
{
    // The quote in the first key would end the key early if it were written unescaped.
    const ZqTagSet tagSet{{QStringLiteral("a\"b"), true}, {QStringLiteral("ü/x"), false}};
    EXPECT_EQ(zqTagSetFromJson(zqTagSetJson(tagSet)), tagSet);
}

// A fixture with its own name, because GoogleTest does not allow TEST and TEST_F in the same
// suite.
struct TagsJsonRecordTest : ModelFixture {
};

TEST_F(TagsJsonRecordTest, RecordsCarryTheTagSetWithFalseMembersKept)
{
    DocumentSchema document = insert<DocumentSchema>();
    ContactSchema contact = insert<ContactSchema>();
    const QString tagsJson = uR"({"t1":true,"t2":false,"t3":1})"_s;
    document.setTagsJson(tagsJson);
    contact.setTagsJson(tagsJson);
    // The stored 1 is read as true, and the record below writes it as true and not as 1.
    const ZqTagSet expected{{u"t1"_s, true}, {u"t2"_s, false}, {u"t3"_s, true}};
    EXPECT_EQ(document.tagsFromJson(), expected);
    EXPECT_EQ(contact.tagsFromJson(), expected);
    for (const std::optional<ZqJsonValue> &record : {document.toJsonRecord(), contact.toJsonRecord()}) {
        ASSERT_TRUE(record);
        EXPECT_EQ(zqJSONString(record->value(u"tags"_s), false), uR"({"t1":true,"t2":false,"t3":true})"_s);
    }
}

TEST_F(TagsJsonRecordTest, UnreadableTagsGiveAnEmptyObjectAndLeaveTheTextAlone)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setTagsJson(uR"({"t1":true,"t2":"x"})"_s);
    EXPECT_TRUE(document.tagsFromJson().empty());
    const std::optional<ZqJsonValue> record = document.toJsonRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(u"tags"_s), ZqJsonValue(ZqJsonValue::Object{}));
    // Neither reading the tags nor building the record replaces the stored text.
    EXPECT_EQ(document.tagsJson(), uR"({"t1":true,"t2":"x"})"_s);
}
