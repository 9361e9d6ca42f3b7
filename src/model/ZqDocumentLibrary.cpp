#include "model/ZqDocumentLibrary.h"

#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "model/AssetInfo.h"

#include <exception>
#include <mutex>

namespace
{

struct CurrentLibrary {
    std::mutex lock;
    std::weak_ptr<ZqDocumentLibrary> library;
};

CurrentLibrary &current()
{
    static CurrentLibrary shared;
    return shared;
}

} // namespace

std::shared_ptr<ZqDocumentLibrary> currentLibrary()
{
    std::shared_ptr<ZqDocumentLibrary> library;
    {
        CurrentLibrary &shared = current();
        std::lock_guard guard(shared.lock);
        library = shared.library.lock();
    }
    if (!library && zqIsDebug())
        zqLogWarning(QStringLiteral("#lib nil currentLibrary"));
    return library;
}

std::shared_ptr<ZqDocumentLibrary> safeLibrary()
{
    std::shared_ptr<ZqDocumentLibrary> library = currentLibrary();
    if (!library) {
        const QString message = QStringLiteral("No current library available");
        zqLogError(message);
        throw ZqThrowException(message);
    }
    return library;
}

void zqSetCurrentLibrary(const std::shared_ptr<ZqDocumentLibrary> &library)
{
    CurrentLibrary &shared = current();
    std::lock_guard guard(shared.lock);
    shared.library = library;
}

QStringList zqAssetFileComponents(const AssetInfo &info, const QString &fileExtension)
{
    QStringList distributed = zqDistributedFilePath(info.index, zqLibraryFilesPerFolder);
    if (distributed.isEmpty())
        return {};
    distributed.last() += fileExtension;
    return QStringList{QStringLiteral("assets"), info.clientId} + distributed;
}

std::optional<QUrl> zqAssetStorageFileUrl(const std::optional<QString> &asset)
{
    if (!asset || asset->isEmpty())
        return std::nullopt;
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(asset);
    if (!info)
        return std::nullopt;
    const std::shared_ptr<ZqDocumentLibrary> library = currentLibrary();
    if (!library || !library->hasStorage())
        return std::nullopt;
    const QStringList components = zqAssetFileComponents(*info, library->storageFileExtension());
    if (components.isEmpty())
        return std::nullopt;
    try {
        const std::optional<QString> path = library->storageFilePath(components);
        if (path)
            return QUrl::fromLocalFile(*path);
    } catch (const std::exception &error) {
        zqLogDebug(QStringLiteral("#files no storage path for asset: ") + QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}
