// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the members of one bridge record's JSON object: a required key that is missing or of the wrong JSON
// type throws BridgError invalidData with "Decoding error: " and what was wrong (keyNotFound("alt"),
// typeMismatch("version", expected number)). Keys the record does not read are ignored. Any thread.
class BridgeRecordReader
{
public:
    // Throws when the value is not an object.
    explicit BridgeRecordReader(const ZqJsonValue &value);

    QString requiredString(const QString &key) const;
    qint64 requiredInt64(const QString &key) const;
    bool requiredBool(const QString &key) const;
    QStringList requiredStringArray(const QString &key) const;
    QMap<QString, QString> requiredStringMap(const QString &key) const;
    // Missing or null gives none; any other kind than a string throws.
    std::optional<QString> optionalString(const QString &key) const;

private:
    const ZqJsonValue &required(const QString &key) const;
    [[noreturn]] static void mismatch(const QString &key, const char *expected);

    ZqJsonValue::Object m_object;
};
