// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QString>

#include <functional>
#include <optional>

// The JSON of a command's value text. Throws BridgError invalidData with "Invalid JSON string" when the
// page sent no text, and with "Decoding error: " and the parser's reason for text that is no JSON (the
// empty text included). Any thread.
ZqJsonValue zqParseBridgeValue(const std::optional<QString> &value);

// The record a command's value text holds (Record::fromJson reads it); throws BridgError as above, or for
// JSON that does not fit the record.
template <typename Record> Record decodeBridgeValue(const std::optional<QString> &value)
{
    return Record::fromJson(zqParseBridgeValue(value));
}

// Pretty-printed UTF-8 JSON text of a record's object, as events carry it; throws BridgError invalidData
// ("Encoding error") when the object has no JSON form.
QString zqBridgeJSONText(const ZqJsonValue::Object &object);

template <typename Record> QString encodeBridgeJSON(const Record &record)
{
    return zqBridgeJSONText(record.toJson());
}

// A bridge command handler that hands its wrapped handler the decoded record. A value that does not decode
// throws its BridgError without calling the wrapped handler; the wrapped handler's own errors pass on.
template <typename Record>
std::function<void(const std::optional<QString> &)> zqBridgeCommand(
    std::function<void(const Record &)> handler)
{
    return [handler = std::move(handler)](const std::optional<QString> &value) {
        handler(decodeBridgeValue<Record>(value));
    };
}
