// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// Free functions on the JSON values that change records carry: tag sets, the differences of JSON-valued
// attributes, and the conversions of amounts and days. None logs, throws or keeps state; text that does not
// parse gives an empty or absent result. Any thread.

// A document's tag set: tag uid to true (values read as 0 or 1 give their Boolean).
using SyncTagSet = std::map<QString, bool>;

// The tag set of a "tagsJson" text; empty for an absent text, text that is not JSON (JSON5 accepted), or
// an object whose values are not all Booleans (or 0 and 1).
SyncTagSet decodeJSONObjectString(const std::optional<QString> &text);

// Switches the keys on (adds them as true) or off (removes them), in list order.
void setFlags(const QStringList &keys, bool enabled, SyncTagSet &tagSet);

// Equality of JSON values as the history of changes needs it: nil (absent) equals only nil; numbers and
// Booleans compare by value (1, 1.0 and true are equal), exactly, from their text; texts by their
// characters; arrays element by element; objects key by key.
bool jsonValuesEqual(const ZqJsonValue &a, const ZqJsonValue &b);

// What the keys of `old` must become to give `updated`: new values, null for keys that disappeared, and
// for object values the difference of the two nested objects. Absent when nothing changed; `updated`
// itself when there is no old object; absent when there is no new one.
std::optional<ZqJsonValue::Object> jsonObjectDiff(const std::optional<ZqJsonValue::Object> &old,
                                                  const std::optional<ZqJsonValue::Object> &updated);

// The same over JSON bytes or texts; a side that does not parse to an object counts as absent.
std::optional<ZqJsonValue::Object> jsonDataDiff(const std::optional<QByteArray> &old,
                                                const std::optional<QByteArray> &updated);
std::optional<ZqJsonValue::Object> jsonTextDiff(const std::optional<QString> &old,
                                                const std::optional<QString> &updated);

// The amount a change value holds, read from its exact number text (never through a double); nullopt for
// values that are no number.
std::optional<Decimal> syncDecimalValue(const ZqJsonValue &value);

// The JSON form of an amount: a number with the amount's exact digits.
ZqJsonValue syncDecimalJson(const Decimal &amount);

// A date in a change record is its whole day number (year * 10000 + month * 100 + day, user's zone).
ZqJsonValue syncDayNumberJson(const QDateTime &date);

// The start of the day a change value names; nullopt for a value that is no whole day number of a real day.
std::optional<QDateTime> syncDateFromDayNumber(const ZqJsonValue &value);

// `base` with a difference of jsonObjectDiff() applied: null removes a key, an object is applied to the
// object under its key, anything else replaces the key's value.
ZqJsonValue::Object applyJsonObjectDiff(ZqJsonValue::Object base, const ZqJsonValue::Object &diff);
