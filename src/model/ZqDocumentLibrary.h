// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOpenLibrary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

struct AssetInfo;
class ZqAssetCache;

// What the records of the model use of the open library: its file storage, the memory cache of asset
// bytes, storing new asset bytes and the temporary folders of assets. The library document implements it
// and is registered as the open library by the library layer; the model never sees that layer.
class ZqDocumentLibrary : public ZqOpenLibrary
{
public:
    // Plain bytes of assets by reference text; never null.
    virtual ZqAssetCache &assetCache() = 0;

    // False before the library folder was read and after the library closed.
    virtual bool hasStorage() const = 0;
    // Appended to the last component of every numbered library file (".dat").
    virtual QString storageFileExtension() const = 0;
    // The file below the library folder for the path components; nothing when there is no storage or the
    // components are refused. Touches no file.
    virtual std::optional<QString> storageFilePath(const QStringList &components) const = 0;
    // The bytes at the components, opened with the library key when the library is encrypted. Throws the
    // storage's errors (a missing file is an error unless relaxed).
    virtual std::optional<QByteArray> zqReadDecrypted(const QStringList &components,
                                                      bool relaxed,
                                                      bool mapped) = 0;

    // Stores the bytes as this machine's next asset and answers its reference text; the current reference
    // comes back unchanged when its checksum equals the bytes'. Throws ZqThrowException.
    virtual QString zqAssetStoreInLibrary(const QByteArray &data,
                                          const QString &name,
                                          const QString &type,
                                          const std::optional<QString> &currentAssetUrl) = 0;

    // The per-asset temporary folder (client id + "-" + index), created when missing; nothing on failure.
    virtual std::optional<QString> createTmpAssetFolder(const QString &clientId, std::int64_t index) = 0;

    // The stored export file-name template of the library's shared settings record (`sTemplateExport`, as
    // stored, not yet decoded); nothing without a settings record or template. Any thread.
    virtual std::optional<QString> exportFileNameTemplate() const = 0;
};

// The open library (zqOpenLibrary()) as the model sees it, or null. Never throws.
std::shared_ptr<ZqDocumentLibrary> zqCurrentDocumentLibrary();
// The same; throws ZqThrowException "No current library available" (logged) when there is none.
std::shared_ptr<ZqDocumentLibrary> zqSafeDocumentLibrary();

// The path components of an asset's stored file below the library folder: "assets", the client id, then the
// distributed path of the index with the file extension on its last component. Empty for a negative index.
QStringList zqAssetFileComponents(const AssetInfo &info, const QString &fileExtension);

// Where the library keeps the asset's file, whether or not the file is there (or still sealed); none for no
// or a malformed reference, or without storage. Looks at no file.
std::optional<QUrl> zqAssetStorageFileUrl(const ZqDocumentLibrary &library,
                                          const std::optional<QString> &asset);
// The same of the open library; none without one.
std::optional<QUrl> zqAssetStorageFileUrl(const std::optional<QString> &asset);
