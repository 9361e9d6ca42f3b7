// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"
#include "foundation/ZqJsonValue.h"

#include <QString>

#include <optional>

// A document's stored file, named by the client that stored it and its number among that client's assets,
// with its file name, MIME type, size and checksum. Its text form, "asset:///<client>/<index>/<name>?t=
// <type>&s=<size>&d=<checksum>", is what records and sync transactions hold. A plain value.
struct AssetInfo {
    QString clientId;
    qint64 index = 0;
    qint64 size = 0;
    QString type;
    QString checksum;
    QString name;

    // The reference text; every component is percent-encoded over the 66 unreserved characters.
    QString assetUrl() const;

    // {"clientId", "index", "size", "type", "checksum", "name"}.
    ZqJsonValue toJson() const;
    // Needs all six keys with values of their types; throws AssetCodingError otherwise, and for values
    // that could make the reference reach outside the library (see assetInfoFromAssetUrl()).
    static AssetInfo fromJson(const ZqJsonValue &object);

    friend bool operator==(const AssetInfo &, const AssetInfo &) = default;
};

// The reference text for these values; the one writer behind AssetInfo and AssetContent.
QString zqAssetUrl(const QString &clientId,
                   qint64 index,
                   const QString &name,
                   const QString &type,
                   qint64 size,
                   const QString &checksum);

// Reads a reference text back; none, after one warning line for a malformed reference, on any failure.
// References come from other machines' transactions, document JSON and the clipboard, so only safe values
// pass: the client id must be a uid, index and size must not be negative, and the name must hold no control
// character or invalid UTF-8. The name is decoded once and kept as it is ("/" included): it is never part
// of the file's path, and places that make a file of it make it safe there.
std::optional<AssetInfo> assetInfoFromAssetUrl(const std::optional<QString> &text);

// The size and checksum of a reference: what assetInfoFromAssetUrl() reads for them, and none (with its
// warnings) where it reads none. A reference as zqAssetUrl() writes it is checked without building its
// other values; the checksum then views the text, otherwise the decoded checksum moved into storage.
struct AssetUrlKey {
    qint64 size = 0;
    QStringView checksum;
};

std::optional<AssetUrlKey> zqAssetUrlKey(QStringView text, QString &storage);

// True for a name that may stand in a reference: any text without control characters or lone surrogates.
bool zqIsAcceptableAssetName(const QString &name);

// A reference or content record that cannot be decoded from JSON.
class AssetCodingError : public UserFacingError
{
public:
    enum class Case { keyNotFound, typeMismatch, dataCorrupted };

    AssetCodingError(Case errorCase, QString key);

    Case errorCase() const { return m_case; }

    const QString &key() const { return m_key; }

private:
    Case m_case;
    QString m_key;
};

// Helpers for the JSON coding of asset records: the value at key, or AssetCodingError.
QString zqAssetJsonString(const ZqJsonValue &object, const QString &key);
qint64 zqAssetJsonInteger(const ZqJsonValue &object, const QString &key);
