// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ExchangeRateTable.h"

#include "rates/ExchangeRateError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// For literals known to be numbers; the parsed result is dereferenced without a check.
Decimal number(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

TEST(ExchangeRateTableTest, ReadsTheLinesOfBothCodes)
{
    struct TableCase {
        const char *name;
        QString table;
        const char *from;
        const char *to;
        Decimal expected;
    };

    const Decimal one = Decimal::fromInt64(1);
    // Values are amounts for one euro, and the rate is 1 / from * to. A code that is not listed
    // counts as 1, which is how EUR works without a line and why NeitherListed gives 1. The
    // expected values divide first and then multiply, because a rounded quotient could make
    // another order differ in the last digit.
    const TableCase cases[] = {
        {"NeitherListed", u"JPY\t160\n"_s, "USD", "EUR", one},
        {"FromOnly", u"USD\t1.08\n"_s, "USD", "EUR", one / number("1.08")},
        {"ToOnly", u"USD\t1.08\n"_s, "EUR", "USD", number("1.08")},
        {"BothListed", u"USD\t1.08\nCHF\t0.95\n"_s, "USD", "CHF", (one / number("1.08")) * number("0.95")},
        {"CrLfLines", u"USD\t1.08\r\nCHF\t0.95\r\n"_s, "USD", "CHF", (one / number("1.08")) * number("0.95")},
        {"ThirdFieldIgnored", u"USD\t1.08\t2024-03-05\n"_s, "USD", "EUR", one / number("1.08")},
        {"LineWithoutTabSkipped", u"USD 2\nUSD\t1.08\n"_s, "USD", "EUR", one / number("1.08")},
        {"LaterLineWins", u"USD\t2\nUSD\t1.08\n"_s, "USD", "EUR", one / number("1.08")},
        {"UnicodeLineSeparator",
         u"USD\t1.08\u2028CHF\t0.95"_s,
         "USD",
         "CHF",
         (one / number("1.08")) * number("0.95")},
        {"CodesAreCaseSensitive", u"usd\t2\n"_s, "USD", "EUR", one},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExchangeRateTable::rate(c.table, QString::fromLatin1(c.from), QString::fromLatin1(c.to)),
                  c.expected);
    }
}

TEST(ExchangeRateTableTest, ZeroNegativeOrUnreadableValueOfAskedCodeIsAParsingError)
{
    // The last table has a tab but nothing after it: that counts as an unreadable value, not as a
    // code that is not listed, which would give 1.
    for (const QString &table : {u"USD\t0\n"_s, u"USD\t-1.08\n"_s, u"USD\tabc\n"_s, u"USD\t\n"_s}) {
        SCOPED_TRACE(table.toStdString());
        try {
            ExchangeRateTable::rate(table, u"USD"_s, u"EUR"_s);
            // Reached only if rate() returned. It records the failure without leaving the loop, so
            // the remaining tables are still tried.
            ADD_FAILURE() << "no error";
        } catch (const ExchangeRateError &error) {
            EXPECT_EQ(error.errorCase(), ExchangeRateError::Case::parsingError);
            EXPECT_EQ(error.message(), u"Failed to parse exchange rate data"_s);
        }
    }
    // A broken line of a code nobody asked for does not spoil the table.
    EXPECT_EQ(ExchangeRateTable::rate(u"JPY\t0\nUSD\t2\n"_s, u"USD"_s, u"EUR"_s), number("0.5"));
}
