// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncInitialTransaction.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqStripNils.h"
#include "foundation/ZqUid.h"
#include "model/ZqDevice.h"
#include "sync/SyncTransactionCodec.h"

// Completes a copy of each usable record, then encodes all of them in a single call. That call is
// made even when every value was skipped, with an empty list.
QByteArray transactionInitalChanges(const ZqJsonValue::Array &changes,
                                    const std::optional<QString> &previousHash)
{
    ZqJsonValue::Array lines;
    lines.reserve(changes.size());
    for (const ZqJsonValue &value : changes) {
        if (!value.isObject())
            continue;
        ZqJsonValue::Object record = value.object();
        const auto type = record.find(QStringLiteral("_type"));
        if (type == record.end() || !type->second.isString()) {
            zqLogWarning(QStringLiteral("Skipping change without _type: ") + value.description());
            continue;
        }
        // Assigned with [] because emplace() would keep an existing value of the wrong type.
        const auto version = record.find(QStringLiteral("_v"));
        if (version == record.end() || !version->second.toInt64())
            record[QStringLiteral("_v")] = ZqJsonValue(0);
        // The uid is new on each call, so encoding the same input twice gives a record without
        // "_id" two different identities.
        const auto uid = record.find(QStringLiteral("_id"));
        if (uid == record.end() || !uid->second.isString())
            record[QStringLiteral("_id")] = ZqJsonValue(zqNewUID());
        const auto deleted = record.find(QStringLiteral("_deleted"));
        if (deleted == record.end() || !deleted->second.isBool())
            record[QStringLiteral("_deleted")] = ZqJsonValue(false);
        // Runs after the defaults: a null "_deleted" is no bool, has already become false, and
        // therefore is not stripped.
        lines.push_back(zqStripNils(ZqJsonValue(std::move(record))));
    }
    return encodeSyncTransaction(lines,
                                 std::nullopt,
                                 previousHash,
                                 zqCurrentDeviceId(),
                                 QStringLiteral("dk"));
}
