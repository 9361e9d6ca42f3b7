// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRStringTransformer.h"

#include "foundation/Decimal.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks how values of different types become text for display, and that a display-only
// transformer takes no entries back.
TEST(ZRStringTransformerTest, TextOfAnyValue)
{
    EXPECT_EQ(zrTransformerText(QVariant()), QString());
    EXPECT_EQ(zrTransformerText(42), u"42"_s);
    EXPECT_EQ(zrTransformerText(true), u"1"_s);
    EXPECT_EQ(zrTransformerText(0.1), u"0.1"_s);
    // The decimal loses its trailing zero: 12.50 becomes "12.5".
    EXPECT_EQ(zrTransformerText(QVariant::fromValue(*Decimal::fromString(u"12.50"))), u"12.5"_s);
    // Upper-casing may lengthen the text, as ß becomes SS.
    EXPECT_EQ(ZRUppercaseTransformer().transformedValue(u"straße de89"_s), QVariant(u"STRASSE DE89"_s));
}

TEST(ZRStringTransformerTest, DisplayOnlyTransformersRefuseEntries)
{
    EXPECT_FALSE(ZRUppercaseTransformer().allowsReverseTransformation());
    // Returns nullopt, a refusal, not an empty value.
    EXPECT_EQ(ZRUppercaseTransformer().reverseTransformedValue(u"abc"_s), std::nullopt);
}
