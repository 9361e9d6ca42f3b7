// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The first transaction file of a new client that carries a library's whole content: one complete record
// per line, chained to the library's "info.json" by `previousHash`. Values that are no object are skipped
// silently, objects without a text "_type" with a warning; "_v", "_id" and "_deleted" get 0, a new uid and
// false when missing or of another type; null values are left out. Plain bytes (the caller seals them when
// the library is encrypted). Throws only what encodeSyncTransaction() throws. Stateless; any thread.
QByteArray transactionInitalChanges(const ZqJsonValue::Array &changes,
                                    const std::optional<QString> &previousHash);
