// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Thin wrappers that read and write JSON the way a general JSON serialiser does, for callers that want
// plain JSON rather than the deterministic writer of zqJSONString.

enum class ZqJsonFormat {
    compact, // {"a":1,"b":[true]}
    pretty,  // two-space indent, one member or element per line, "key" : value
};

// The value as JSON text with keys sorted (numbers in keys compared by value, case ignored, then exact
// order) and slashes not escaped. nullopt when the value has no JSON form: the top is not an array or
// object, or it holds binary data or a non-finite double. Nil inside a container is written as null.
std::optional<QString> zqJSONText(const ZqJsonValue &value, ZqJsonFormat format = ZqJsonFormat::compact);

// The same as UTF-8.
std::optional<QByteArray> zqJSONTextUtf8(const ZqJsonValue &value,
                                         ZqJsonFormat format = ZqJsonFormat::compact);

// The object a text holds, read with JSON5 syntax; nullopt on any error or when the top is not an object.
// Never throws or logs.
std::optional<ZqJsonValue::Object> zqJSONObject(const QString &text);
