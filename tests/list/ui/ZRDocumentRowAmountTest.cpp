// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentRowAmount.h"

#include "ListTestSupport.h"

using namespace Qt::StringLiterals;

namespace
{

using ZRDocumentRowAmountTest = ListFixture;

// Checks the amount texts of a list row for each mix of currency, gross amount, exchange rate and
// doctype. Every case writes a fresh document, derives its texts with ZRDocumentRowAmount::of and
// compares both: the main amount, and the original that explains a foreign one.
TEST_F(ZRDocumentRowAmountTest, ARowShowsAnAmountOnlyWhereThereIsOne)
{
    const QString home = document(u"probe"_s, 1).defaultCurrencyCode();
    // Guarantees a currency other than the library's own, whichever that is: CHF normally, EUR if
    // the library already uses CHF.
    const QString foreign = home == u"CHF"_s ? u"EUR"_s : u"CHF"_s;
    // A no-break space joins code and number, so an expected text with a plain space would not
    // match.
    const QChar space(0x00A0);

    struct Case {
        const char *name;
        QString currency;
        std::optional<QString> gross;
        std::optional<QString> converted; // the amount in the library's currency, once a rate is known
        QString doctype;
        QString amount;
        QString original;
    };

    for (const Case &c : std::initializer_list<Case>{
             {"NoAmount", home, {}, {}, {}, {}, {}},
             {"NoAmountInAForeignCurrency", foreign, {}, {}, {}, {}, {}},
             {"Amount", home, u"12.50"_s, {}, {}, home + space + u"12.50"_s, {}},
             {"ForeignAmountWithRate",
              foreign,
              u"10.00"_s,
              u"11.20"_s,
              {},
              home + space + u"11.20"_s,
              foreign + space + u"10.00"_s},
             {"ForeignAmountWithoutRateShowsItsOwnAndSaysSo",
              foreign,
              u"10.00"_s,
              {},
              {},
              foreign + space + u"10.00"_s,
              u"no exchange rate yet"_s},
             {"PlainDocument", home, u"12.50"_s, {}, u"document"_s, {}, {}},
         }) {
        SCOPED_TRACE(c.name);
        DocumentSchema row = document(QString::fromLatin1(c.name), 2);
        row.setCurrencyCode(c.currency);
        row.setGross(c.gross ? Decimal::fromString(*c.gross) : std::nullopt);
        row.setAmount(c.converted ? Decimal::fromString(*c.converted) : std::nullopt);
        // Rate and converted amount are present together or not at all, and they agree: 10.00 at
        // 1.12 gives 11.20.
        row.setExchangeRate(c.converted ? Decimal::fromString(u"1.12"_s) : std::nullopt);
        // An empty doctype is not written, so the other cases keep the state that document() gave
        // them.
        if (!c.doctype.isEmpty())
            row.setDoctype(c.doctype);
        const ZRDocumentRowAmount shown = ZRDocumentRowAmount::of(row);
        EXPECT_EQ(shown.amount, c.amount);
        EXPECT_EQ(shown.original, c.original);
    }
}

} // namespace
