// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QStringView>
#include <QVariant>

#include <optional>

class ZqJsonValue;

// Conversions into Decimal of loosely typed values (JSON documents, scripts, other applications) and the
// decimal helpers of the text and value transformers. None of them throws.

// The decimal number a value stands for, tested in this order:
//  - an invalid QVariant (absent value): nullopt, no log;
//  - a Decimal: that value;
//  - a text: the number at its start, "." as separator whatever the locale, optional sign and exponent
//    ("12,50" gives 12); a text that begins with no number gives nullopt, never a not-a-number value;
//  - a Boolean: 1 or 0; a signed or unsigned integer: exactly; a floating-point number: by its shortest
//    round-trip text (0.1 gives 0.1);
//  - anything else (lists, maps, null, dates, bytes): nullopt and one warning line naming the type and
//    printing the value.
std::optional<Decimal> zqDecimalNumberFromAny(const QVariant &value);

// The same conversion for a value of the application's JSON tree. A number read from JSON text keeps its
// exact digits ("0.1000000000000000055511151231257827" stays that), as amounts never pass through a
// double; nil gives nullopt without a log, null, arrays, objects and binary data give nullopt and one
// warning line.
std::optional<Decimal> zqDecimalNumberFromJson(const ZqJsonValue &value);

// The text as a decimal number with "." as separator, read as zqDecimalNumberFromAny reads texts;
// nullopt when the text begins with no number.
std::optional<Decimal> zqDecimalNumberWithString(QStringView text);
