// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRValueTransformer.h"

#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRStringTransformer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks that a transformer can be reached in two ways: by its class, through a template call, and
// by its name, through a registry. The registry is filled by a static call before the first
// lookup, and the second test ends by changing it without putting the old entry back.
TEST(ZRValueTransformerTest, ClassFormUsesNewInstance)
{
    EXPECT_EQ(ZRValueTransformer::transformedValueWith<ZRUppercaseTransformer>(u"abc"_s), QVariant(u"ABC"_s));
}

TEST(ZRValueTransformerTest, RegistryFindsTransformersByName)
{
    ZRValueTransformer::registerFoundationTransformers();
    for (const QString &name : {u"ZRAmountTransformer"_s,
                                u"ZRAmountMagicTransformer"_s,
                                u"ZRAmountDefaultCurrencyTransformer"_s,
                                u"ZRShortDateTransformer"_s,
                                u"ZRRelativeDateTransformer"_s,
                                u"ZRIBANTransformer"_s,
                                u"ZRUppercaseTransformer"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(ZRValueTransformer::valueTransformerForName(name), nullptr);
    }
    const auto upper = ZRValueTransformer::valueTransformerForName(u"ZRUppercaseTransformer"_s);
    EXPECT_EQ(upper->transformedValue(u"x"_s), QVariant(u"X"_s));

    // Setting null under a name takes the entry out, so the lookup that succeeded above now gives
    // null, the same answer as for a name that was never registered.
    ZRValueTransformer::setValueTransformer(nullptr, u"ZRUppercaseTransformer"_s);
    EXPECT_EQ(ZRValueTransformer::valueTransformerForName(u"ZRUppercaseTransformer"_s), nullptr);
    EXPECT_EQ(ZRValueTransformer::valueTransformerForName(u"NoSuchTransformer"_s), nullptr);
}
