// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibraryAssets.h"

#include "foundation/FileReferences.h"
#include "foundation/Nim.h"
#include "foundation/UrlExtensions.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "foundation/ZqUid.h"
#include "library/LocalWorkspaceHash.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLibraryFileIO.h"
#include "library/ZqLibrarySyncState.h"
#include "library/ZqStorage.h"
#include "library/ZqStorageAppFolders.h"
#include "model/AssetContent.h"
#include "model/AssetCopyExtension.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/ZqTemporaryCopies.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace
{

// A disk ahead of the status by more than this is no lag after a crash but a damaged folder.
constexpr qint64 maximumSkippedAssetIndexes = 1000000;

QUrl childFolderUrl(const QUrl &folder, const QString &name)
{
    return QUrl::fromLocalFile(zqFolderPath(folder) + u'/' + name + u'/');
}

// A file directly in the folder; none for a name that would lead elsewhere.
std::optional<QUrl> childFileUrl(const QUrl &folder, const QString &name)
{
    if (!ZqStorage::isSafePathComponent(name)) {
        zqLogWarning(QStringLiteral("#assets refused a temporary file name that is no plain file name"));
        return std::nullopt;
    }
    return QUrl::fromLocalFile(zqFolderPath(folder) + u'/' + name);
}

// The last component of a name that may hold "/" separators; an empty name stays empty.
QString lastPathComponent(const QString &text)
{
    if (text.isEmpty())
        return text;
    return zqGetLastPathComponent(text).value_or(text);
}

// The same base name the document's own copies get: the last component of its export name.
QString baseNameForCopies(const DocumentSchema &document)
{
    return lastPathComponent(document.promisedFileNameTorso());
}

// The file-name extension of a MIME type, without the dot; none when the type has none.
std::optional<QString> extensionForMime(const QString &mimeType)
{
    const std::optional<QString> typeIdentifier = Nim::utiForMIME(mimeType);
    if (!typeIdentifier)
        return std::nullopt;
    return Nim::filenameExtensionForUTI(*typeIdentifier);
}

// The folders from the application's temporary folder down to `deepest`, each created private or closed
// to others; they hold plain copies of an encrypted library's files.
bool ensurePrivateFolders(const QStringList &paths, QString &reason)
{
    const QString appTmp = zqFolderPath(zqAppTmpFolder());
    if (!QDir().mkpath(QFileInfo(appTmp).absolutePath())) {
        reason = QStringLiteral("cannot create ") + QFileInfo(appTmp).absolutePath();
        return false;
    }
    if (!zqEnsurePrivateFolder(appTmp, reason))
        return false;
    for (const QString &path : paths) {
        if (!zqEnsurePrivateFolder(path, reason))
            return false;
    }
    return true;
}

bool nameIsTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

LibraryAssets::LibraryAssets(ZRDorvaneLibrary &library, QString logTag)
    : m_library(library)
    , m_logTag(std::move(logTag))
{
}

std::optional<QStringList> LibraryAssets::filePath(const QString &clientId, qint64 index) const
{
    const std::optional<QString> relative = zqDistributedRelativePath(QStringLiteral("assets"),
                                                                      clientId,
                                                                      index,
                                                                      m_library.storageFileExtension());
    if (!relative)
        return std::nullopt;
    return relative->split(u'/');
}

QString LibraryAssets::store(const QByteArray &data,
                             const QString &name,
                             const QString &type,
                             const std::optional<QString> &currentAssetUrl)
{
    const std::shared_ptr<ZqLibrarySyncState> syncState = m_library.sync();
    if (!syncState) {
        zqLogError(m_logTag + QStringLiteral("Sync not available"));
        throw ZqThrowException(QStringLiteral("Sync not available"));
    }
    const AssetContent content = AssetContent::fromData(data, name, type);
    if (currentAssetUrl) {
        const std::optional<AssetInfo> current = assetInfoFromAssetUrl(currentAssetUrl);
        if (current && current->checksum == content.checksum)
            return *currentAssetUrl;
    }

    const QString clientId = syncState->localClientId();
    qint64 index = syncState->takeNextAssetIndex();
    const std::shared_ptr<ZqStorage> store = m_library.currentStorage();
    if (!store) {
        zqLogError(m_logTag + QStringLiteral("Storage not available"));
        throw ZqThrowException(QStringLiteral("Storage not available"));
    }

    // Asset files are written once and never replaced. After a crash the status may lag behind the
    // files on the disk; a number whose file exists is passed over, and the raised counter is made
    // durable at once so that the next start does not meet the same files again.
    qint64 skipped = 0;
    auto persistSkipped = [&] {
        if (skipped > 0) {
            zqLogWarning(m_logTag
                         + QStringLiteral("#assets passed over %1 asset numbers whose files exist already")
                               .arg(skipped));
            syncState->persistAssetIndex();
        }
    };
    try {
        while (true) {
            const std::optional<QStringList> path = filePath(clientId, index);
            if (!path) {
                zqLogError(m_logTag + QStringLiteral("#assets no asset file for the client id and number"));
                throw ZqThrowException(QStringLiteral("Invalid asset path"));
            }
            // The look spares writing a file that cannot land; the exclusive write alone decides.
            if (!nameIsTaken(store->fileURL(*path).toLocalFile()) && store->writeExclusive(*path, data))
                break;
            if (++skipped > maximumSkippedAssetIndexes) {
                zqLogError(m_logTag + QStringLiteral("#assets no free asset number found"));
                throw ZqThrowException(QStringLiteral("No free asset number"));
            }
            index = syncState->takeNextAssetIndex();
        }
    } catch (...) {
        persistSkipped();
        throw;
    }
    persistSkipped();

    const QString url = content.assetUrl(clientId, index);
    m_cache.put(url, data);
    return url;
}

std::optional<QByteArray> LibraryAssets::dataForUrl(const QString &assetUrl)
{
    if (std::optional<QByteArray> cached = m_cache.data(assetUrl))
        return cached;
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(assetUrl);
    if (!info) {
        zqLogWarning(m_logTag + QStringLiteral("zqAssetDataForUrl: Invalid asset URL: ") + assetUrl);
        return std::nullopt;
    }
    const QString readError = m_logTag + QStringLiteral("zqAssetDataForUrl: Error reading asset data for: ");
    const std::shared_ptr<ZqStorage> store = m_library.currentStorage();
    const std::optional<QStringList> path = filePath(info->clientId, info->index);
    if (!store || !path) {
        zqLogWarning(readError + assetUrl);
        return std::nullopt;
    }
    std::optional<QByteArray> bytes;
    try {
        bytes = store->read(*path, false, true);
    } catch (const std::exception &error) {
        zqLogWarning(readError + assetUrl);
        zqLogDebug(m_logTag + QStringLiteral("#assets read error: ") + zqDescribe(error));
        return std::nullopt;
    }
    if (!bytes) {
        zqLogWarning(readError + assetUrl);
        return std::nullopt;
    }
    if (!zqVerifyAssetChecksum(*bytes, info->checksum)) {
        zqLogWarning(m_logTag + QStringLiteral("zqAssetDataForUrl: Checksum mismatch for: ") + assetUrl);
        return std::nullopt;
    }
    return bytes;
}

std::optional<QUrl> LibraryAssets::computeTmpFolderUrl() const
{
    const std::shared_ptr<ZqLibrarySyncState> syncState = m_library.sync();
    const std::optional<QUrl> libraryUrl = m_library.fileURL();
    if (!syncState || !libraryUrl)
        return std::nullopt;
    const QString failure = m_logTag + QStringLiteral("computeTmpFolderUrl: Error computing tmp folder URL ");
    QString hash;
    try {
        hash = localWorkspaceHash(syncState->workspaceId(), *libraryUrl);
    } catch (const ZqThrowException &error) {
        zqLogWarning(failure + error.message());
        return std::nullopt;
    }
    return childFolderUrl(zqAppTmpFolder(), hash);
}

std::optional<QUrl> LibraryAssets::tmpFolder()
{
    {
        std::lock_guard guard(m_tmpFolderLock);
        if (m_tmpFolder)
            return m_tmpFolder;
    }
    // Made outside the lock: two threads may both create the folder, which is harmless.
    const std::optional<QUrl> url = computeTmpFolderUrl();
    if (!url)
        return std::nullopt;
    QString reason;
    if (!ensurePrivateFolders({zqFolderPath(*url)}, reason)) {
        zqLogWarning(m_logTag + QStringLiteral("getTmpFolder: Error creating tmp folder ") + reason);
        return std::nullopt;
    }
    std::lock_guard guard(m_tmpFolderLock);
    m_tmpFolder = url;
    return url;
}

std::optional<QUrl> LibraryAssets::tmpAssetFolderUrl(const QString &clientId, qint64 index) const
{
    const std::optional<QUrl> libraryFolder = computeTmpFolderUrl();
    if (!libraryFolder)
        return std::nullopt;
    // Client ids come from asset references of other machines; only a uid names a folder.
    if (!zqIsUID(clientId) || index < 0) {
        zqLogWarning(m_logTag
                     + QStringLiteral("#assets no temporary folder for an invalid client id or index"));
        return std::nullopt;
    }
    return childFolderUrl(*libraryFolder, clientId + u'-' + QString::number(index));
}

std::optional<QUrl> LibraryAssets::ensureTmpAssetFolder(const QString &clientId, qint64 index)
{
    const std::optional<QUrl> libraryFolder = tmpFolder();
    if (!libraryFolder)
        return std::nullopt;
    const std::optional<QUrl> url = tmpAssetFolderUrl(clientId, index);
    if (!url)
        return std::nullopt;
    // The whole chain is checked: the folders may have been removed since the library folder was cached,
    // and the asset folder lies below the folder of the library's present location.
    const QString path = zqFolderPath(*url);
    QString reason;
    if (!ensurePrivateFolders({QFileInfo(path).path(), path}, reason)) {
        zqLogWarning(m_logTag + QStringLiteral("createTmpAssetFolder: Error creating tmp folder ") + reason);
        return std::nullopt;
    }
    return url;
}

std::optional<QString> LibraryAssets::createTmpAssetFolder(const QString &clientId, std::int64_t index)
{
    const std::optional<QUrl> url = ensureTmpAssetFolder(clientId, index);
    if (!url)
        return std::nullopt;
    return zqFolderPath(*url);
}

std::optional<QUrl> LibraryAssets::tmpFileUrl(const std::optional<QString> &assetUrl,
                                              const QString &fileName) const
{
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(assetUrl);
    if (!info)
        return std::nullopt;
    const std::optional<QUrl> folder = tmpAssetFolderUrl(info->clientId, info->index);
    if (!folder)
        return std::nullopt;
    return childFileUrl(*folder, fileName);
}

std::optional<QUrl> LibraryAssets::tmpUrl(const DocumentSchema &document) const
{
    return tmpFileUrl(document.zqAsset(), baseNameForCopies(document) + QStringLiteral(".pdf"));
}

std::optional<QUrl> LibraryAssets::originalTmpUrl(const DocumentSchema &document) const
{
    return tmpFileUrl(document.zqAssetOriginal(),
                      baseNameForCopies(document) + u'.' + zqAssetOriginalCopyExtension(document));
}

std::optional<QUrl> LibraryAssets::localFileUrl(const std::optional<QString> &assetUrl)
{
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(assetUrl);
    if (!info)
        return std::nullopt;
    const std::optional<QUrl> folder = ensureTmpAssetFolder(info->clientId, info->index);
    if (!folder)
        return std::nullopt;
    const QString base = info->name.isEmpty() ? QString::number(info->index) : lastPathComponent(info->name);
    // The type comes from whichever machine stored the asset: only a document type names the copy, so that
    // the desktop never takes it for a program or a launcher.
    const QString fileName =
        base + u'.' + zqAllowedCopyExtension(extensionForMime(info->type).value_or(QString()));
    const std::optional<QUrl> file = childFileUrl(*folder, fileName);
    if (!file)
        return std::nullopt;
    // A copy made earlier is reused unread while it is still what was written.
    const QString path = file->toLocalFile();
    if (zqCopyIsAsWritten(path, info->size))
        return file;
    const std::optional<QByteArray> bytes = dataForUrl(*assetUrl);
    if (!bytes)
        return std::nullopt;
    try {
        zqWritePrivateFileAtomically(path, *bytes);
    } catch (const ZqFileError &error) {
        zqLogWarning(m_logTag + QStringLiteral("zqAssetLocalFileUrl: Error writing asset to temp file: ")
                     + error.description());
        return std::nullopt;
    }
    zqRememberCopy(path);
    return file;
}
