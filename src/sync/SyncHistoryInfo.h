// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqAnyCodable.h"
#include "foundation/ZqJsonValue.h"

#include <QByteArrayView>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// One transaction in the change history of a record, as the history view shows it. Plain value.
struct SyncHistoryTransaction {
    ZqAnyCodable change; // exact JSON of the change; null allowed
    QString cid;
    std::optional<QString> did;
    std::optional<QString> didTitle;
    qint64 idx = 0;
    qint64 ts = 0;
    qint64 v = 0;

    ZqJsonValue toJson() const; // throws ZqAnyCodableError for a value with no JSON form
    static SyncHistoryTransaction fromJson(const ZqJsonValue &json, const QString &path = QString());
};

// The change history of one record, sent to the embedded history view. Plain value.
struct SyncHistoryInfo {
    QString _id; // the record's uid, under the key "_id"
    std::optional<std::map<QString, ZqAnyCodable>> current;
    std::optional<QString> defaultCurrency;
    std::optional<bool> isRevisionSafety;
    std::optional<std::map<QString, ZqAnyCodable>> references;
    std::vector<SyncHistoryTransaction> transactions;
    // How many transactions of the record could not be read (under "passedOver", absent when none): the
    // page then says the history is incomplete.
    std::optional<qint64> passedOver;

    ZqJsonValue toJson() const;
    static SyncHistoryInfo fromJson(const ZqJsonValue &json, const QString &path = QString());
    static SyncHistoryInfo decode(QByteArrayView utf8);
};
