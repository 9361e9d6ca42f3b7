// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The header line of a transaction file: who wrote it, the chain link to the writer's previous file and
// the length and checksum of the change lines that follow. Plain value.
struct SyncTransactionHeader {
    std::optional<QString> app; // tag of the writing application, first file of a client only
    std::optional<quint32> b;   // build number of the writing application
    QString c;                  // digest text of the change-lines section
    std::optional<QString> did; // device id of the writer, first file of a client only
    std::optional<QString> p;   // digest text of the writer's previous file as stored (or of "info.json")
    qint64 s = 0;               // length in bytes of the change-lines section
    qint64 t = 0;               // creation time, whole seconds since 1970-01-01 UTC
    qint64 v = 0;               // format version

    ZqJsonValue toJson() const;
    static SyncTransactionHeader fromJson(const ZqJsonValue &json, const QString &path = QString());
    static SyncTransactionHeader decode(QByteArrayView utf8);
};
