// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqDocumentLibrary.h"

#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqLogger.h"
#include "model/AssetInfo.h"

#include <exception>

// Finds the open library as the model sees it and works out where an asset's file lies in it. The
// reference text is parsed into a client id and an index, these become path components, and the
// library turns the components into a path. A step that yields nothing ends the search without a
// URL.
std::shared_ptr<ZqDocumentLibrary> zqCurrentDocumentLibrary()
{
    return std::dynamic_pointer_cast<ZqDocumentLibrary>(zqOpenLibrary());
}

std::shared_ptr<ZqDocumentLibrary> zqSafeDocumentLibrary()
{
    std::shared_ptr<ZqDocumentLibrary> library = zqCurrentDocumentLibrary();
    if (!library)
        zqThrowNoCurrentLibrary();
    return library;
}

QStringList zqAssetFileComponents(const AssetInfo &info, const QString &fileExtension)
{
    QStringList distributed = zqDistributedFilePath(info.index, zqLibraryFilesPerFolder);
    if (distributed.isEmpty())
        return {};
    // The extension is glued to the last component, the file name, rather than added as a further
    // component, which would make a folder level of it.
    distributed.last() += fileExtension;
    return QStringList{QStringLiteral("assets"), info.clientId} + distributed;
}

std::optional<QUrl> zqAssetStorageFileUrl(const std::optional<QString> &asset)
{
    const std::shared_ptr<ZqDocumentLibrary> library = zqCurrentDocumentLibrary();
    return library ? zqAssetStorageFileUrl(*library, asset) : std::nullopt;
}

std::optional<QUrl> zqAssetStorageFileUrl(const ZqDocumentLibrary &library,
                                          const std::optional<QString> &asset)
{
    if (!asset || asset->isEmpty())
        return std::nullopt;
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(asset);
    if (!info)
        return std::nullopt;
    if (!library.hasStorage())
        return std::nullopt;
    const QStringList components = zqAssetFileComponents(*info, library.storageFileExtension());
    if (components.isEmpty())
        return std::nullopt;
    // A std::exception from the library counts as no path here: the caller gets none and only a
    // debug line tells why.
    try {
        const std::optional<QString> path = library.storageFilePath(components);
        if (path)
            return QUrl::fromLocalFile(*path);
    } catch (const std::exception &error) {
        zqLogDebug(QStringLiteral("#files no storage path for asset: ") + QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}
