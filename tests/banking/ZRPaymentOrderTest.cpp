// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRPaymentOrder.h"

#include "banking/ZRPaymentError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Pins down the rules for a payment order's amount and IBANs: which amounts are refused and with
// which error case, how an amount is written, and how an IBAN is normalised, validated and masked.
// The functions are called directly on small tables of values, with no state shared between tests.
TEST(ZRPaymentOrderTest, OnlyPositiveAmountsInCentsArePayable)
{
    struct AmountCase {
        const char *name;
        std::optional<const char *> amount;
        std::optional<ZRPaymentError::Case> refusal;
    };

    const AmountCase cases[] = {
        {"None", std::nullopt, ZRPaymentError::Case::amountMissing},
        {"Zero", "0", ZRPaymentError::Case::amountNotPositive},
        {"Negative", "-12.50", ZRPaymentError::Case::amountNotPositive},
        {"FinerThanCents", "12.345", ZRPaymentError::Case::amountPrecision},
        {"Cents", "12.34", std::nullopt},
        {"Whole", "12", std::nullopt},
    };
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Text that did not parse would also end up as no amount, so each text in the table has to
        // be a valid decimal.
        const std::optional<Decimal> amount =
            c.amount ? Decimal::fromString(QString::fromLatin1(*c.amount)) : std::nullopt;
        try {
            zrCheckPayableAmount(amount);
            EXPECT_FALSE(c.refusal);
        } catch (const ZRPaymentError &error) {
            // Must stop the test here, since the next line dereferences the expected refusal.
            ASSERT_TRUE(c.refusal);
            EXPECT_EQ(error.errorCase(), *c.refusal);
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

TEST(ZRPaymentOrderTest, AmountTextHasTwoDecimalPlaces)
{
    const std::pair<const char *, const char *> cases[] = {{"12.5", "12.50"},
                                                           {"12", "12.00"},
                                                           {"0.05", "0.05"}};
    for (const auto &[amount, text] : cases) {
        ZRPaymentOrder order;
        order.amount = *Decimal::fromString(QString::fromLatin1(amount));
        EXPECT_EQ(order.amountText(), QString::fromLatin1(text));
    }
}

TEST(ZRPaymentOrderTest, IbansAreNormalisedValidatedAndMasked)
{
    EXPECT_EQ(zrNormalizedIban(u" de89 3704 0044\t0532 0130 00 "_s), u"DE89370400440532013000"_s);
    EXPECT_TRUE(zrIsValidIban(zrNormalizedIban(u"de89 3704 0044 0532 0130 00"_s)));
    // One changed final digit moves the IBAN's mod-97 remainder from 1 to 28, so the length and
    // form are right and only the checksum fails.
    EXPECT_FALSE(zrIsValidIban(u"DE89370400440532013001"_s));
    EXPECT_FALSE(zrIsValidIban(u""_s));
    // Only the country code and the last four digits stay readable.
    EXPECT_EQ(zrMaskedIban(u"DE89370400440532013000"_s), u"DE** **** 3000"_s);
    EXPECT_FALSE(zrMaskedIban(u"DE89370400440532013000"_s).contains(u"37040044"_s));
}
