// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgeValueCoding.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJsonParser.h"
#include "web/BridgError.h"

using namespace Qt::StringLiterals;

// Turns the page's value text into JSON and a record's object into text, with every failure thrown
// as BridgError invalidData. An absent text is an error of its own, while an empty one still goes
// to the parser.
ZqJsonValue zqParseBridgeValue(const std::optional<QString> &value)
{
    if (!value)
        throw BridgError(BridgError::Case::invalidData, u"Invalid JSON string"_s);
    ZqJsonParser::Error error;
    std::optional<ZqJsonValue> json =
        ZqJsonParser::parse(value->toUtf8(), ZqJsonParser::Syntax::strict, &error);
    // The offset counts bytes of the UTF-8 form, not characters: an "ä" before the fault counts as
    // two.
    if (!json)
        throw BridgError(
            BridgError::Case::invalidData,
            u"Decoding error: dataCorrupted(%1 at byte %2)"_s.arg(error.message).arg(error.offset));
    return std::move(*json);
}

QString zqBridgeJSONText(const ZqJsonValue::Object &object)
{
    std::optional<QString> text = zqJSONText(ZqJsonValue(object), ZqJsonFormat::pretty);
    if (!text)
        throw BridgError(BridgError::Case::invalidData, u"Encoding error"_s);
    return std::move(*text);
}
