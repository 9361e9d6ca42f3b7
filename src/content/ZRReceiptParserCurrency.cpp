// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRReceiptParserCurrency.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Finds currency signs and codes with a pattern generated from the same table that later
// translates each find, so a new key is searched for and mapped by one entry. findInText()
// lower-cases a match, lets a fitting default currency take over a bare "$" or "¥", and otherwise
// looks the text up. It counts the codes on the way and stores the leader in the instance at the
// end, which replaces anything set through setCurrencyCode(). The tables are built on first use
// and shared by all instances.
struct CurrencyTables {
    // Keys must be lower case, because a match is lower-cased before it is looked up.
    QHash<QString, QString> symbols;
    // The currencies a bare "$" may stand for. The comparison is exact, so a default of "cad" is
    // not recognised and "$" stays USD.
    QSet<QString> dollarCurrencies;
    QSet<QString> yenCurrencies;
    std::unique_ptr<const ZRRegex> pattern;
};

const CurrencyTables &tables()
{
    static const CurrencyTables shared = [] {
        CurrencyTables t;
        t.symbols = {
            {u"$"_s, u"USD"_s},
            {u"$a"_s, u"AUD"_s},
            {u"a$"_s, u"AUD"_s},
            {u"au$"_s, u"AUD"_s},
            {u"aud"_s, u"AUD"_s},
            {u"chf"_s, u"CHF"_s},
            {u"dm"_s, u"DEM"_s},
            {u"eur"_s, u"EUR"_s},
            {u"euro"_s, u"EUR"_s},
            {u"euros"_s, u"EUR"_s},
            {u"gbp"_s, u"GBP"_s},
            {u"sfr"_s, u"CHF"_s},
            {u"us$"_s, u"USD"_s},
            {u"usd"_s, u"USD"_s},
            {u"£"_s, u"GBP"_s},
            {u"¥"_s, u"JPY"_s},
            {u"€"_s, u"EUR"_s},
        };
        for (const char *code :
             {"ARS", "AUD", "BBD", "BMD", "BND", "BRL", "BSD", "BZD", "CAD", "CLP", "COP", "CUC",
              "CUP", "DOP", "FJD", "GYD", "HKD", "JMD", "KID", "KYD", "LRD", "MXN", "NAD", "NIO",
              "NZD", "SBD", "SGD", "SRD", "TTD", "TVD", "TWD", "USD", "UYU", "XCD", "ZWL"})
            t.dollarCurrencies.insert(QString::fromLatin1(code));
        for (const char *code : {"JPY", "CNY", "CNH", "RMB"})
            t.yenCurrencies.insert(QString::fromLatin1(code));

        // Longer keys first, so that at one position "$a" wins over "$" and "euros" over "euro".
        QStringList keys = t.symbols.keys();
        // The second criterion keeps the pattern text the same from run to run, as the hash
        // returns its keys in no fixed order.
        std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        QStringList pieces;
        for (const QString &key : keys) {
            // Unescaped, the "$" in keys such as "us$" would be an end anchor and not the sign.
            const QString literal = ZRRegex::escapedPatternForString(key);
            // Single signs may touch letters, as in "5€netto". In "$abc" the longer "$a" is
            // refused because of the "b" after it, and the bare "$" matches instead.
            if (key.size() == 1) {
                pieces.append(literal);
            } else {
                // A code must stand free of letters on both sides, including non-ASCII ones ("ÄEUR").
                pieces.append(
                    u"(\n(?<![[:alpha:]])  # Currency should stand free\n%1                # Here we "
                    u"get EUR, USD, etc.\n(?![[:alpha:]])   # Currency should stand free\n)"_s.arg(literal));
            }
        }
        // The pieces contain line breaks and "#" remarks, so the options used here have to keep
        // free-spacing mode on.
        t.pattern =
            std::make_unique<const ZRRegex>(u"(%1)"_s.arg(pieces.join(u'|')), ZRRegex::defaultOptions);
        return t;
    }();
    return shared;
}

} // namespace

QList<ZRCurrencyMatch> ZRReceiptParserCurrency::findInText(const QString &text,
                                                           bool ocr,
                                                           const std::optional<QString> &defaultCurrency,
                                                           const Block &block)
{
    Q_UNUSED(ocr)
    const CurrencyTables &t = tables();
    QList<ZRCurrencyMatch> found;
    // Counted by code and not by spelling, so "€" and "Euro" add to the same EUR.
    QHash<QString, int> counts;
    int highest = 0;
    std::optional<QString> best;

    t.pattern->enumerateMatchesInString(text, [&](const ZRRegexMatch &match, bool &) {
        const QString symbol = match.stringValue().toLower();
        if (symbol.isEmpty())
            return;
        std::optional<QString> code;
        // Only the bare sign follows the default: with "CAD" a "$" is CAD, while "us$" has its own
        // entry and remains USD.
        if (symbol == u"$"_s && defaultCurrency && t.dollarCurrencies.contains(*defaultCurrency))
            code = defaultCurrency;
        else if (symbol == u"¥"_s && defaultCurrency && t.yenCurrencies.contains(*defaultCurrency))
            code = defaultCurrency;
        else if (const auto it = t.symbols.constFind(symbol); it != t.symbols.cend())
            code = it.value();

        if (code) {
            const int count = ++counts[*code];
            // Strictly greater, so a code that only draws level changes nothing: for EUR, USD,
            // USD, EUR the second USD takes the lead and the second EUR leaves it there.
            if (count > highest) {
                highest = count;
                best = code;
            }
        }
        if (block)
            block(text, match.range(), code);
        found.append(ZRCurrencyMatch{code});
    });
    // Set after the walk, so a block that asks currencyCode() still sees the earlier value. A text
    // without finds clears it.
    m_currencyCode = best;
    return found;
}
