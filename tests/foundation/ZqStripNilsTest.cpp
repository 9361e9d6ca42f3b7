// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqStripNils.h"

#include "foundation/ZqJSONEncodable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using Object = ZqJsonValue::Object;
using Array = ZqJsonValue::Array;

// Feeds nested ZqJsonValue trees to zqStripNils and compares the result with a tree written out by
// hand. Two kinds of nothing are covered, the default-built nil and the explicit null, along with
// plain leaves, binary data and encodable objects.
TEST(ZqStripNilsTest, NullObjectUnderAKeyIsRemoved)
{
    const ZqJsonValue record(Object{{u"gone"_s, ZqJsonValue::null()}, {u"kept"_s, 1}});
    EXPECT_EQ(zqStripNils(record), ZqJsonValue(Object{{u"kept"_s, 1}}));
}

TEST(ZqStripNilsTest, NilAndNullVanishAtEveryDepth)
{
    // The list shrinks from four elements to two: nil and null go, 1 stays, and the inner array
    // stays as an empty one, since emptied containers are not removed.
    const ZqJsonValue record(Object{
        {u"list"_s, Array{ZqJsonValue(), 1, ZqJsonValue::null(), Array{ZqJsonValue::null()}}},
        {u"inner"_s, Object{{u"x"_s, ZqJsonValue()}, {u"y"_s, u"t"_s}}},
        {u"nil"_s, ZqJsonValue()},
    });
    const ZqJsonValue expected(Object{
        {u"list"_s, Array{1, Array{}}},
        {u"inner"_s, Object{{u"y"_s, u"t"_s}}},
    });
    EXPECT_EQ(zqStripNils(record), expected);
}

TEST(ZqStripNilsTest, TopLevelNothingIsNil)
{
    // There is no container to drop the value from, so both kinds come back as nil.
    EXPECT_TRUE(zqStripNils(ZqJsonValue()).isNil());
    EXPECT_TRUE(zqStripNils(ZqJsonValue::null()).isNil());
}

TEST(ZqStripNilsTest, LeavesAreKeptOrConverted)
{
    const ZqJsonValue kept[] = {true, 5, 2.5, *ZqJsonValue::fromNumberText(u"19.99"), u"text"_s, u""_s};
    for (const ZqJsonValue &value : kept) {
        SCOPED_TRACE(value.description().toStdString());
        EXPECT_EQ(zqStripNils(value), value);
    }
    // The bits of fb ff split into 62, 63 and 60, which are "-", "_" and "8" in URL-safe base64;
    // no padding is added.
    EXPECT_EQ(zqStripNils(ZqJsonValue::fromBinary(QByteArray("\xfb\xff", 2))), ZqJsonValue(u"-_8"_s));
}

class Rate : public ZqJSONEncodable
{
public:
    ZqJsonValue::Object jsonObjectForm() const override { return {{u"rate"_s, 19.0}}; }
};

TEST(ZqStripNilsTest, EncodableBecomesItsObjectForm)
{
    EXPECT_EQ(zqStripNils(Array{Rate()}), ZqJsonValue(Array{Object{{u"rate"_s, 19.0}}}));
}

} // namespace
