// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"
#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The encryption block of a library's info file. Every field is optional; absent ones are left out of
// the JSON. A plain value.
struct SyncEncryptionInfo {
    std::optional<QString> algorithm;
    std::optional<QString> kdf;
    std::optional<QString> kdfHash;
    std::optional<qint64> kdfIterations;
    std::optional<QString> salt;
    std::optional<QString> verify;

    ZqJsonValue toJson() const;
    // Throws SyncInfoFileError for a value that is not an object or a member of the wrong type; null
    // members count as absent and unknown members are ignored.
    static SyncEncryptionInfo fromJson(const ZqJsonValue &value);

    friend bool operator==(const SyncEncryptionInfo &, const SyncEncryptionInfo &) = default;
};

// The record of a library's "info.json". A plain value.
struct SyncInfoFile {
    qint64 apiVersion = 0;
    std::optional<QString> createClientId;
    qint64 createDate = 0; // whole seconds since 1970
    std::optional<QString> createDeviceId;
    std::optional<SyncEncryptionInfo> encryption;
    QString workspaceId;
    QString workspaceType;

    ZqJsonValue toJson() const;
    // Needs apiVersion, createDate, workspaceId and workspaceType; throws SyncInfoFileError otherwise.
    static SyncInfoFile fromJson(const ZqJsonValue &value);

    // The file's bytes: pretty-printed, keys sorted, slashes unescaped, no final line feed. These bytes
    // are what every machine checksums, so their form must never change.
    QByteArray encoded() const;
    // Strict JSON only; throws SyncInfoFileError.
    static SyncInfoFile decode(const QByteArray &bytes);

    friend bool operator==(const SyncInfoFile &, const SyncInfoFile &) = default;
};

// An info file that cannot be decoded; the message names the member at fault.
class SyncInfoFileError : public UserFacingError
{
public:
    explicit SyncInfoFileError(const QString &reason);

    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// The info file of a library folder (or the "info.json" file itself when the URL ends in exactly that
// name), read directly without the library's storage. None after an info log line when the file is
// missing or cannot be decoded. Any thread.
std::optional<SyncInfoFile> readInfoFile(const std::optional<QUrl> &url);
