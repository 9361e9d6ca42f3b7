// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/StoreValue.h"

#include <QString>

// The types an attribute can have. The optional ones may hold nil; the scalar ones (boolean, the
// integers, float32) always hold a value and fall back to their default.
enum class AttributeType {
    text,            // optional text
    number,          // optional number (integer or double)
    optionalBoolean, // optional number holding a Boolean
    date,            // optional point in time
    decimal,         // optional exact decimal
    data,            // optional bytes
    boolean,         // scalar Boolean
    integer16,       // scalar 16-bit integer
    integer64,       // scalar 64-bit integer
    float32,         // scalar 32-bit float
};

// The name used for the type in the model file ("text", "decimal", "integer16", ...); empty text for
// an unknown name gives nullopt.
QString attributeTypeName(AttributeType type);
std::optional<AttributeType> attributeTypeFromName(QStringView name);

bool isScalar(AttributeType type);

// One attribute of an entity as the model file describes it.
struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::text;
    StoreValue defaultValue;  // nil for optional attributes without default; false / 0 for scalars
    bool indexed = false;     // the store keeps an index on the column
    bool loadsOnRead = false; // large text: not read with the record, only when the value is asked for
    bool searched = false;    // text kept folded in the store's search index (see SearchIndexPrivate.h)
};

// Converts the value to what the attribute holds (an integer 1 for a Boolean, an integer for a decimal,
// ...) into `result`; false when the type cannot hold it (text for a date, nil for a scalar, 70000 for
// an int16), leaving `result` alone.
bool coerceForAttribute(const AttributeDescription &attribute, const StoreValue &value, StoreValue &result);
