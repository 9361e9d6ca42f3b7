// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

class QMimeData;

// Template pieces on the clipboard and in drags between token fields: the type "ZRTokenInfo" holds the
// stored text form of the pieces (texts and tokens), and plain text their sample for other applications.
// What another application put there is read as strictly as a stored template. Any thread.

inline constexpr const char *zrTokenInfoType = "ZRTokenInfo";

// New data holding the pieces; the caller (or the clipboard) owns it.
QMimeData *zrTokenMimeData(const QVariantList &elements);

// The pieces of the data's "ZRTokenInfo" text: none when there is no such text, when it does not decode
// as a stored template, or when it holds anything but texts and tokens (logged).
std::optional<QVariantList> zrTokensFromMimeData(const QMimeData &data);
