// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TaxDetailsText.h"

#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

namespace
{

// Strict JSON, as the writer stores it: an object whose every member is a number. One member of another
// kind makes the whole text unreadable.
std::optional<ZqTaxDetails> decodeTaxDetails(const QString &text, QString *error)
{
    ZqJsonParser::Error parseError;
    const std::optional<ZqJsonValue> value =
        ZqJsonParser::parse(text.toUtf8(), ZqJsonParser::Syntax::strict, &parseError);
    if (!value) {
        *error = u"not valid JSON (%1 at byte %2)"_s.arg(parseError.message).arg(parseError.offset);
        return std::nullopt;
    }
    if (!value->isObject()) {
        *error = u"expected an object of tax lines"_s;
        return std::nullopt;
    }
    // The lines gather in a local map that is handed out only after the loop, so a bad third
    // member also discards the two lines already read.
    ZqTaxDetails details;
    for (const auto &[key, amount] : value->object()) {
        if (!amount.isNumber()) {
            *error = u"the amount of the line \"%1\" is not a number"_s.arg(key);
            return std::nullopt;
        }
        // The amount goes from its number text straight to a Decimal, with no double in between,
        // so 19.99 does not pick up a binary rounding error.
        const std::optional<Decimal> decimal = Decimal::fromString(amount.numberText());
        if (!decimal) {
            *error = u"the amount of the line \"%1\" does not fit a decimal number"_s.arg(key);
            return std::nullopt;
        }
        details.emplace(key, *decimal);
    }
    return details;
}

} // namespace

ZqTaxDetails zqTaxDetailsOfText(const QString &stored)
{
    // Only a null text returns early and silently. An empty but non-null text goes on to the
    // strict parser and, holding no JSON value, ends in the warning below.
    if (stored.isNull())
        return {};
    QString error;
    std::optional<ZqTaxDetails> details = decodeTaxDetails(stored, &error);
    if (!details) {
        zqLogWarning(u"#document Error decoding tax details: "_s + error);
        return {};
    }
    // The optional is a non-const local so that its map can be moved out here instead of copied.
    return std::move(*details);
}
