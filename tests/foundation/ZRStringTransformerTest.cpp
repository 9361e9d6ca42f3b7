// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRStringTransformer.h"

#include "foundation/Decimal.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ZRStringTransformerTest, TextOfAnyValue)
{
    EXPECT_EQ(ZRStringTransformer().transformedValue(QVariant()), QVariant(QString()));
    EXPECT_EQ(ZRStringTransformer().transformedValue(42), QVariant(u"42"_s));
    EXPECT_EQ(ZRStringTransformer().transformedValue(true), QVariant(u"1"_s));
    EXPECT_EQ(ZRStringTransformer().transformedValue(0.1), QVariant(u"0.1"_s));
    EXPECT_EQ(ZRStringTransformer().transformedValue(QVariant::fromValue(*Decimal::fromString(u"12.50"))),
              QVariant(u"12.5"_s));
    EXPECT_EQ(ZRUppercaseTransformer().transformedValue(u"straße de89"_s), QVariant(u"STRASSE DE89"_s));
}

TEST(ZRStringTransformerTest, IntegerReadsLeadingNumber)
{
    const ZRIntegerNumberTransformer transformer;
    EXPECT_TRUE(transformer.allowsReverseTransformation());
    EXPECT_EQ(transformer.transformedValue(7), QVariant(u"7"_s));
    EXPECT_EQ(transformer.reverseTransformedValue(u" 12 pages"_s), QVariant(qlonglong(12)));
    EXPECT_EQ(transformer.reverseTransformedValue(u"-3"_s), QVariant(qlonglong(-3)));
    EXPECT_EQ(transformer.reverseTransformedValue(u"none"_s), QVariant(qlonglong(0)));
}

TEST(ZRStringTransformerTest, FlagsAndTheirNegation)
{
    struct Row {
        QVariant value;
        bool yes;
    };

    for (const Row &row : {Row{QVariant(true), true},
                           Row{QVariant(false), false},
                           Row{QVariant(2), true},
                           Row{QVariant(0), false},
                           Row{QVariant(u"YES"_s), true},
                           Row{QVariant(u"no"_s), false},
                           Row{QVariant::fromValue(*Decimal::fromString(u"0.5")), true},
                           Row{QVariant::fromValue(Decimal()), false}}) {
        SCOPED_TRACE(row.value.toString().toStdString());
        EXPECT_EQ(ZRYESTransformer().transformedValue(row.value), QVariant(row.yes));
        EXPECT_EQ(ZRNOTransformer().transformedValue(row.value), QVariant(!row.yes));
    }
    EXPECT_EQ(ZRYESTransformer().transformedValue(QVariant()), QVariant(false));
    EXPECT_EQ(ZRNOTransformer().transformedValue(QVariant()), QVariant(true));
}

TEST(ZRStringTransformerTest, DisplayOnlyTransformersRefuseEntries)
{
    EXPECT_FALSE(ZRUppercaseTransformer().allowsReverseTransformation());
    EXPECT_EQ(ZRUppercaseTransformer().reverseTransformedValue(u"abc"_s), std::nullopt);
}
