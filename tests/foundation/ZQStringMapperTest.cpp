// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZQStringMapper.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the tables that translate internal names to external ones and back. A mapper holds one
// dictionary for each direction, both filled from the same list of pairs; lookups of unknown names
// give an empty optional. Separate tables serve reading and writing fields, and the read table
// covers more names than the write table.
TEST(ZQStringMapperTest, KindTableMapsBothWays)
{
    const ZQStringMapper &kind = ZQStringMapper::mapKind();
    const std::pair<const char *, const char *> pairs[] = {
        {"CategorySchema", "category"},
        {"DocumentSchema", "doc"},
        {"DocumentTypeSchema", "doctype"},
        {"ContactSchema", "contact"},
        {"SourceSchema", "source"},
        {"LocalSchema", "local"},
        {"TagSchema", "tag"},
        {"SettingsSchema", "settings"},
    };
    // Eight entries in each direction match the eight pairs above, so a pair added to the table
    // makes this fail until it is listed here.
    EXPECT_EQ(kind.intToExtDict().size(), 8);
    EXPECT_EQ(kind.extToIntDict().size(), 8);
    for (const auto &[internal, external] : pairs) {
        SCOPED_TRACE(internal);
        EXPECT_EQ(kind.external(QString::fromLatin1(internal)), QString::fromLatin1(external));
        EXPECT_EQ(kind.internal(QString::fromLatin1(external)), QString::fromLatin1(internal));
    }
}

TEST(ZQStringMapperTest, ReadTableKnowsIbanWriteTableDoesNot)
{
    const ZQStringMapper &read = ZQStringMapper::mapFieldRead();
    const ZQStringMapper &write = ZQStringMapper::mapFieldWrite();
    EXPECT_EQ(read.extToIntDict().value(u"hide"_s), u"archived"_s);
    EXPECT_EQ(read.extToIntDict().value(u"ibanString"_s), u"iban"_s);
    EXPECT_FALSE(write.intToExtDict().contains(u"iban"_s));
    EXPECT_FALSE(write.internal(u"ibanString"_s).has_value());
    // The links are read under the key of the complete records too; changes write their attribute name.
    EXPECT_EQ(read.internal(u"links"_s), u"linksJson"_s);
    EXPECT_FALSE(write.external(u"linksJson"_s).has_value());
    EXPECT_EQ(read.intToExtDict().size(), 11);
    EXPECT_EQ(write.intToExtDict().size(), 9);
    // Each pair of the write table must be in the read table too, so a field that is written is
    // read back under the same name. The two extra read entries, 11 against 9, are iban and
    // linksJson.
    for (auto it = write.intToExtDict().cbegin(); it != write.intToExtDict().cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(read.external(it.key()), it.value());
    }
    EXPECT_EQ(write.external(u"deleted_"_s), u"_deleted"_s);
    EXPECT_EQ(write.internal(u"sTaxRates"_s), u"sTaxRatesJson"_s);
}

TEST(ZQStringMapperTest, LaterPairReplacesEarlier)
{
    // Pairs apply in order, each to both directions. Outward, a goes to x, then y replaces x, and
    // b goes to y. Inward, x leads to a, y leads first to a and then to b. The result is not a
    // clean inverse: a gives y, but y gives b.
    const ZQStringMapper mapper({{u"a"_s, u"x"_s}, {u"a"_s, u"y"_s}, {u"b"_s, u"y"_s}});
    EXPECT_EQ(mapper.external(u"a"_s), u"y"_s);
    EXPECT_EQ(mapper.internal(u"y"_s), u"b"_s);
    EXPECT_EQ(mapper.internal(u"x"_s), u"a"_s); // the earlier inverse entry stays
    EXPECT_FALSE(mapper.external(u"c"_s).has_value());
}

} // namespace
