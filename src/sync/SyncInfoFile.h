#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The encryption parameters of an encrypted library, the "encryption" member of its info file. Every field
// is optional; an empty object reads as a block with all fields empty. Plain value.
struct SyncEncryptionInfo {
    std::optional<QString> algorithm;
    std::optional<QString> kdf;
    std::optional<QString> kdfHash;
    std::optional<qint64> kdfIterations;
    std::optional<QString> salt;
    std::optional<QString> verify;

    // Absent fields are left out.
    ZqJsonValue toJson() const;
    // Throws SyncDecodingError; path names the member for the error.
    static SyncEncryptionInfo fromJson(const ZqJsonValue &json, const QString &path = QString());
};

// The identity of a library, the content of its "info.json". Plain value.
struct SyncInfoFile {
    qint64 apiVersion = 0;
    std::optional<QString> createClientId;
    qint64 createDate = 0; // whole seconds since 1970-01-01 UTC
    std::optional<QString> createDeviceId;
    std::optional<SyncEncryptionInfo> encryption; // present only for an encrypted library
    QString workspaceId;
    QString workspaceType;

    ZqJsonValue toJson() const;
    static SyncInfoFile fromJson(const ZqJsonValue &json, const QString &path = QString());
    // The record from the file's bytes (strict JSON); throws SyncDecodingError.
    static SyncInfoFile decode(QByteArrayView utf8);
};
