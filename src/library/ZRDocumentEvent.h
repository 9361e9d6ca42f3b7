// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// The batch an import inserted documents in: its group date, and the observed-folder record it came
// from (none when the user imported by hand).
struct ZRImportBatch {
    QDateTime date;
    std::optional<QString> sourceID;
};

// What one document event of a library says: the documents it is about, by uid (empty: any of them),
// and for documents an import inserted, their batch. Plain values, so it never outlives a context.
struct ZRDocumentEvent {
    QStringList uids;
    std::optional<ZRImportBatch> importBatch;
};

Q_DECLARE_METATYPE(ZRDocumentEvent)
