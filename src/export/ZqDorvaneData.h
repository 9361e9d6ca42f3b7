// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The stored text form of template values in the shared settings record: the keyed archive of the value
// (texts, numbers, data, dates, arrays, dictionaries and tokens) in standard Base64 with every "=" and
// line break removed. Other machines of the library write these texts, so reading is strict: only those
// kinds, bounded depth and size, no cycles. Stateless; any thread.

// The stored text; "" for no value or a value that cannot be archived (logged).
QString zqDorvaneDataSerialize(const QVariant &value);

// The archived value; nothing for no or empty text, text that is no Base64 (not logged), or an archive
// that is refused (logged). Text in the URL-safe alphabet is read as well.
std::optional<QVariant> zqDorvaneDataUnserialize(const std::optional<QString> &text);
