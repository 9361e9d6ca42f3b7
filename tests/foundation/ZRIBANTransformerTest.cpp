// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRIBANTransformer.h"

#include "foundation/ZRValueTransformerServices.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Accepts exactly one IBAN and remembers what it was asked.
class FakeFinders : public ZRTextFinders
{
public:
    std::optional<QString> firstCurrencyCodeInText(const QString &,
                                                   const std::optional<QString> &) const override
    {
        return std::nullopt;
    }

    std::optional<QDateTime> firstDateInText(const QString &, bool) const override { return std::nullopt; }

    bool validateIBAN(const QString &iban) const override
    {
        // Recorded before the comparison, so a test can see the exact text passed on even when it
        // is refused.
        m_asked = iban;
        return iban == u"DE89370400440532013000"_s;
    }

    // Mutable because validateIBAN is const.
    mutable QString m_asked;
};

class ZRIBANTransformerTest : public testing::Test
{
protected:
    // The installed finders are global state; TearDown takes them out again so that later tests do
    // not meet this fake.
    void SetUp() override { ZRTextFinders::install(m_finders); }

    void TearDown() override { ZRTextFinders::install(nullptr); }

    std::shared_ptr<FakeFinders> m_finders = std::make_shared<FakeFinders>();
};

} // namespace

TEST_F(ZRIBANTransformerTest, ShowsUpperCaseWithoutBlanks)
{
    EXPECT_EQ(ZRIBANTransformer().transformedValue(u"de89 3704 0044\u00a00532 0130 00"_s),
              QVariant(u"DE89370400440532013000"_s));
    EXPECT_EQ(ZRIBANTransformer().transformedValue(QVariant()), QVariant(QString()));
}

TEST_F(ZRIBANTransformerTest, StoresValidIbanNormalised)
{
    EXPECT_EQ(ZRIBANTransformer().reverseTransformedValue(u"de89 3704 0044 0532 0130 00"_s),
              QVariant(u"DE89370400440532013000"_s));
    EXPECT_EQ(m_finders->m_asked, u"DE89370400440532013000"_s);
}

TEST_F(ZRIBANTransformerTest, InvalidIbanIsRefusedSoOldValueStays)
{
    // The check digits are 88 instead of 89. The result is nullopt, which differs from a QVariant
    // holding an empty string: that one would clear the field.
    EXPECT_EQ(ZRIBANTransformer().reverseTransformedValue(u"DE88 3704 0044 0532 0130 00"_s), std::nullopt);
}

TEST_F(ZRIBANTransformerTest, EmptyEntryClearsIban)
{
    // The marker text proves that a blank entry is cleared without asking the validator.
    m_finders->m_asked = u"untouched"_s;
    EXPECT_EQ(ZRIBANTransformer().reverseTransformedValue(u"   "_s), QVariant(QString()));
    EXPECT_EQ(m_finders->m_asked, u"untouched"_s);
}

TEST_F(ZRIBANTransformerTest, WithoutCheckEverythingIsRefused)
{
    // With no finders installed, even the IBAN accepted elsewhere is refused.
    ZRTextFinders::install(nullptr);
    EXPECT_EQ(ZRIBANTransformer().reverseTransformedValue(u"DE89370400440532013000"_s), std::nullopt);
}
