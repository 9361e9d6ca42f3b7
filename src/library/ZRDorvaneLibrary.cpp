// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRDorvaneLibrary.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThreadAssert.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "library/ZqStorage.h"
#include "library/ZqStorageError.h"
#include "model/DocumentSchema.h"

#include <mutex>
#include <utility>

// Answers for the library's file URL, storage, sync state and asset files, with the data kept in
// the private object. The URL, storage, sync state and file opener can be replaced while other
// threads read them, so they are read and written under one lock, fieldsLock. Methods that need
// the storage take one shared pointer from currentStorage() and work with it after the lock is
// released. Most asset calls pass straight to d->assets.
QString ZRDorvaneLibrary::logTag() const
{
    return d->logTag;
}

std::optional<QUrl> ZRDorvaneLibrary::fileURL() const
{
    // The returned copy is made before the guard is destroyed, so the caller gets a consistent
    // value that later setters do not touch.
    std::lock_guard guard(d->fieldsLock);
    return d->fileUrl;
}

void ZRDorvaneLibrary::setFileURL(const std::optional<QUrl> &url)
{
    std::lock_guard guard(d->fieldsLock);
    d->fileUrl = url;
}

std::shared_ptr<ZqStorage> ZRDorvaneLibrary::storage() const
{
    // For outside callers only; the methods below that may run on other threads call
    // currentStorage() directly and so bypass this check.
    zqAssertMainThread();
    return currentStorage();
}

std::shared_ptr<ZqStorage> ZRDorvaneLibrary::currentStorage() const
{
    std::lock_guard guard(d->fieldsLock);
    return d->storage;
}

void ZRDorvaneLibrary::setStorage(std::shared_ptr<ZqStorage> storage)
{
    std::lock_guard guard(d->fieldsLock);
    d->storage = std::move(storage);
}

std::shared_ptr<ZqLibrarySyncState> ZRDorvaneLibrary::sync() const
{
    std::lock_guard guard(d->fieldsLock);
    return d->syncState;
}

void ZRDorvaneLibrary::setSync(std::shared_ptr<ZqLibrarySyncState> sync)
{
    std::lock_guard guard(d->fieldsLock);
    d->syncState = std::move(sync);
}

void ZRDorvaneLibrary::setFileOpener(FileOpener opener)
{
    std::lock_guard guard(d->fieldsLock);
    d->fileOpener = std::move(opener);
}

bool ZRDorvaneLibrary::hasStorage() const
{
    // Describes this moment only: the storage can be replaced before the caller's next call, so
    // the methods that use it check again for themselves.
    return currentStorage() != nullptr;
}

QString ZRDorvaneLibrary::storageFileExtension() const
{
    const std::shared_ptr<ZqStorage> current = currentStorage();
    // Without a storage the fallback extension is given, so callers always get a usable string.
    return current ? current->fileExtension() : QStringLiteral(".dat");
}

std::optional<QString> ZRDorvaneLibrary::storageFilePath(const QStringList &components) const
{
    const std::shared_ptr<ZqStorage> current = currentStorage();
    if (!current)
        return std::nullopt;
    // A path the storage refuses with a UserFacingError becomes "none", the same answer as for a
    // missing storage; only the debug line tells them apart. Exceptions of other types pass
    // through to the caller.
    try {
        return current->fileURL(components).toLocalFile();
    } catch (const UserFacingError &error) {
        zqLogDebug(logTag() + QStringLiteral("no library file for the path: ") + zqDescribe(error));
        return std::nullopt;
    }
}

std::optional<QByteArray> ZRDorvaneLibrary::zqReadDecrypted(const QStringList &components,
                                                            bool relaxed,
                                                            bool mapped)
{
    // The local shared pointer keeps this storage alive until the read ends, even if setStorage()
    // replaces it meanwhile.
    const std::shared_ptr<ZqStorage> current = currentStorage();
    // Throws where storageFilePath() answers none, so an empty result here can only come from the
    // storage itself.
    if (!current)
        throw ZqStorageError(ZqStorageError::Case::storageNotAvailable);
    return current->zqReadDecrypted(components, relaxed, mapped);
}

std::optional<QStringList> ZRDorvaneLibrary::assetFilePath(const QString &clientId, qint64 index) const
{
    return d->assets.filePath(clientId, index);
}

QString ZRDorvaneLibrary::zqAssetStoreInLibrary(const QByteArray &data,
                                                const QString &name,
                                                const QString &type,
                                                const std::optional<QString> &currentAssetUrl)
{
    return d->assets.store(data, name, type, currentAssetUrl);
}

std::optional<QByteArray> ZRDorvaneLibrary::zqAssetDataForUrl(const QString &assetUrl)
{
    return d->assets.dataForUrl(assetUrl);
}

std::optional<QUrl> ZRDorvaneLibrary::computeTmpFolderUrl() const
{
    return d->assets.computeTmpFolderUrl();
}

std::optional<QUrl> ZRDorvaneLibrary::getTmpFolder()
{
    return d->assets.tmpFolder();
}

std::optional<QUrl> ZRDorvaneLibrary::tmpAssetFolderUrl(const QString &clientId, qint64 index) const
{
    return d->assets.tmpAssetFolderUrl(clientId, index);
}

std::optional<QString> ZRDorvaneLibrary::createTmpAssetFolder(const QString &clientId, std::int64_t index)
{
    return d->assets.createTmpAssetFolder(clientId, index);
}

std::optional<QUrl> ZRDorvaneLibrary::zqAssetTmpUrl(const DocumentSchema &document) const
{
    return d->assets.tmpUrl(document);
}

std::optional<QUrl> ZRDorvaneLibrary::zqAssetOriginalTmpUrl(const DocumentSchema &document) const
{
    return d->assets.originalTmpUrl(document);
}

std::optional<QUrl> ZRDorvaneLibrary::zqAssetLocalFileUrl(const std::optional<QString> &assetUrl)
{
    return d->assets.localFileUrl(assetUrl);
}

void ZRDorvaneLibrary::zqAssetOpenInWorkspace(const DocumentSchema &document)
{
    // The copy goes through the open library, which this one is whenever the user can open a document.
    const std::optional<QUrl> file = DocumentSchema::zqAssetCopyToFolder(document);
    // No copy means nothing to open; the method ends without a log line of its own.
    if (!file)
        return;
    // Copied under the lock but called after it is released, so a slow opener does not hold up
    // threads that read the other fields, and the opener may itself call members that take the
    // lock.
    FileOpener opener;
    {
        std::lock_guard guard(d->fieldsLock);
        opener = d->fileOpener;
    }
    // Calling an empty std::function would throw std::bad_function_call, so a library without an
    // installed opener logs a warning instead.
    if (!opener) {
        zqLogWarning(logTag() + QStringLiteral("#assets no application to open files with"));
        return;
    }
    // A refusal is only logged: the caller gets no result, and the temporary copy is left in
    // place.
    if (!opener(*file))
        zqLogWarning(logTag() + QStringLiteral("#assets the default application did not open the file"));
}
