// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The description of a file's bytes before it becomes an asset: size, MIME type, file name and checksum.
// The checksum text is the SHA-256 digest in URL-safe Base64 without padding, always 43 characters.
// A plain value.
struct AssetContent {
    qint64 size = 0;
    QString type;
    QString name;
    QString checksum;

    // From bytes in memory; the type defaults to "application/octet-stream", the name to empty text. A
    // name keeps what it is given ("/" included) but for control characters, which become "_", so that
    // every reference written from content can be read back.
    static AssetContent fromData(const QByteArray &data,
                                 const std::optional<QString> &name = std::nullopt,
                                 const std::optional<QString> &type = std::nullopt);

    // From a local file, hashed in a streaming pass with plain reads; size is the number of bytes hashed,
    // so that size and checksum always describe the same bytes. Throws ZqFileError when the file cannot
    // be opened or read.
    static AssetContent fromFile(const QUrl &fileUrl);

    // The asset reference of these contents stored as asset `index` of the client.
    QString assetUrl(const QString &clientId, qint64 index) const;

    // {"size", "type", "name", "checksum"}; decoding needs all four and throws AssetCodingError otherwise.
    ZqJsonValue toJson() const;
    static AssetContent fromJson(const ZqJsonValue &object);

    friend bool operator==(const AssetContent &, const AssetContent &) = default;
};

// The checksum text of 32 digest bytes.
QString zqAssetChecksumText(const QByteArray &digest);

// True when the bytes' SHA-256 digest equals the one the checksum text stands for. Accepts the padded and
// the standard Base64 forms; false for text that does not decode.
bool zqVerifyAssetChecksum(const QByteArray &data, const QString &checksum);
