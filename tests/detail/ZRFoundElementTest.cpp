// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRFoundElement.h"

#include "detail/ZRFoundValueColors.h"
#include "foundation/ui/ZqDocumentColors.h"

#include <gtest/gtest.h>

// Checks that the class of a found element alone tells its kind, seen through a dynamic_cast from
// the base, and that the colour functions hand out one lasting object each, with fixed components.
TEST(ZRFoundElementTest, KindsAreTheClassesAndANumberIsAnElement)
{
    const ZRFoundNumber amount(Decimal::fromInt64(12), QStringLiteral("12,00"));
    const ZRFoundElement &element = amount;
    EXPECT_NE(dynamic_cast<const ZRFoundNumber *>(&element), nullptr);
    EXPECT_EQ(dynamic_cast<const ZRFoundDate *>(&element), nullptr);
    EXPECT_EQ(amount.decimalNumber(), Decimal::fromInt64(12));
    EXPECT_EQ(element.string(), QStringLiteral("12,00"));
    const ZRFoundIBAN iban(QStringLiteral("DE89"));
    // Both kinds are made from a string, yet an IBAN must not pass for a VAT id.
    EXPECT_EQ(dynamic_cast<const ZRFoundVatId *>(static_cast<const ZRFoundElement *>(&iban)), nullptr);
}

TEST(ZRFoundElementTest, EachColourIsMadeOnceWithItsComponents)
{
    // Compares addresses, not values: two calls have to return a reference to the same object.
    EXPECT_EQ(&dorvaneTaxColor(), &dorvaneTaxColor());
    EXPECT_NE(&dorvaneIbanColor(), &dorvaneVatIdColor()); // equal, yet two colours
    EXPECT_EQ(dorvaneIbanColor(), dorvaneVatIdColor());
    EXPECT_EQ(dorvaneAmountColor(), QColor::fromRgbF(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(dorvaneDateColor(), QColor::fromRgbF(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(dorvaneIdentColor(), QColor::fromRgbF(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(dorvaneTaxColor(), QColor::fromRgbF(0.5f, 0.0f, 0.5f));
    // QColor keeps its channels as 16-bit integers, so 0.25 need not come back exactly.
    EXPECT_NEAR(zrWithAlpha(dorvaneDateColor(), 0.25).alphaF(), 0.25, 1e-3);
    EXPECT_EQ(&dorvaneCreditColor(), &dorvaneCreditColor());
}
