#pragma once

#include "model/ZqAssetCache.h"
#include "model/ZqDocumentLibrary.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class DocumentSchema;
class ZqLibrarySyncState;
class ZqStorage;

// The document object of one open library. This part holds what its asset files need: the library
// folder, the storage over it, the sync state that numbers this machine's assets, the memory cache of
// asset bytes and the library's temporary folder, in which plain copies of assets are made for other
// applications. Made on the main thread; its asset operations are called from any thread (the main
// thread and the import queue).
class ZRDorvaneLibrary : public ZqDocumentLibrary
{
public:
    // Hands a local file to the desktop's default application; false when it could not be handed over.
    // The library layer has no desktop access of its own (Qt Gui), so the interface layer installs one.
    using FileOpener = std::function<bool(const QUrl &fileUrl)>;

    ZRDorvaneLibrary();
    ~ZRDorvaneLibrary() override;
    ZRDorvaneLibrary(const ZRDorvaneLibrary &) = delete;
    ZRDorvaneLibrary &operator=(const ZRDorvaneLibrary &) = delete;

    // Number of this library object within the process (0 for the first) and its 20-character uid; both
    // name the object in log lines.
    qint64 libInstanceCount() const { return m_libInstanceCount; }

    const QString &uid() const { return m_uid; }

    // The library folder; none before the library was read.
    std::optional<QUrl> fileURL() const;
    void setFileURL(const std::optional<QUrl> &url);

    std::shared_ptr<ZqStorage> storage() const;
    void setStorage(std::shared_ptr<ZqStorage> storage);

    // Present while the library has a sync manager.
    std::shared_ptr<ZqLibrarySyncState> sync() const;
    void setSync(std::shared_ptr<ZqLibrarySyncState> sync);

    void setFileOpener(FileOpener opener);

    ZqAssetCache &assetCache() override { return m_assetCache; }

    bool hasStorage() const override;
    QString storageFileExtension() const override;
    std::optional<QString> storageFilePath(const QStringList &components) const override;
    std::optional<QByteArray> zqReadDecrypted(const QStringList &components,
                                              bool relaxed,
                                              bool mapped) override;

    // The relative path of asset `index` of the client: "assets", the client, the distributed components,
    // the last with the file extension. None for a client id that is not a uid or a negative index.
    std::optional<QStringList> assetFilePath(const QString &clientId, qint64 index) const;

    // Stores the bytes as this machine's next asset, sealed when the library has a key, and answers the
    // asset's reference text; the current reference comes back unchanged (nothing written, no number
    // used) when its checksum is that of the bytes. An asset file is never replaced: a number whose file
    // exists already is passed over. Throws ZqThrowException without sync or storage, and the storage's
    // errors when the write fails.
    QString zqAssetStoreInLibrary(const QByteArray &data,
                                  const QString &name,
                                  const QString &type,
                                  const std::optional<QString> &currentAssetUrl) override;

    // The plain bytes of an asset: from the cache, or read, opened and checked against the reference's
    // checksum. None, after a warning, for an invalid reference, a failed read or a checksum mismatch.
    std::optional<QByteArray> zqAssetDataForUrl(const QString &assetUrl);

    // A private temporary plain copy of the asset, made on first use and reused afterwards; none on any
    // failure.
    std::optional<QUrl> zqAssetLocalFileUrl(const std::optional<QString> &assetUrl);

    // The library's temporary folder below the application's: none without sync or folder. Creates nothing.
    std::optional<QUrl> computeTmpFolderUrl() const;
    // The same folder, created private (0700) with the application's temporary folder when missing, and
    // remembered; none after a warning on failure.
    std::optional<QUrl> getTmpFolder();
    // The temporary folder of one asset (client id + "-" + index); none without a library temporary
    // folder or for a name that could lead elsewhere. Creates nothing.
    std::optional<QUrl> tmpAssetFolderUrl(const QString &clientId, qint64 index) const;
    // The same folder as a local path, created private when missing; none after a warning on failure.
    std::optional<QString> createTmpAssetFolder(const QString &clientId, std::int64_t index) override;

    // Where the temporary copy of the document's PDF (of its original file) lies, named for the document;
    // creates nothing.
    std::optional<QUrl> zqAssetTmpUrl(const DocumentSchema &document) const;
    std::optional<QUrl> zqAssetOriginalTmpUrl(const DocumentSchema &document) const;
    // Opens a temporary copy of the document's PDF with the default application; nothing without a copy
    // or an opener. On the document's context's thread.
    void zqAssetOpenInWorkspace(const DocumentSchema &document);

    // TODO: answer the shared settings record's `sTemplateExport` once the opening keeps the settings
    // records; until then documents get the fallback export name.
    std::optional<QString> exportFileNameTemplate() const override { return std::nullopt; }

private:
    QString logTag() const;
    std::optional<QUrl> tmpFileUrl(const std::optional<QString> &assetUrl, const QString &fileName) const;
    std::optional<QUrl> ensureTmpAssetFolder(const QString &clientId, qint64 index);

    const qint64 m_libInstanceCount;
    const QString m_uid;
    ZqAssetCache m_assetCache;

    mutable std::mutex m_fieldsLock; // guards the four fields below
    std::optional<QUrl> m_fileUrl;
    std::shared_ptr<ZqStorage> m_storage;
    std::shared_ptr<ZqLibrarySyncState> m_sync;
    FileOpener m_fileOpener;

    std::mutex m_tmpFolderLock; // guards m_cachedTmpFolderUrl
    std::optional<QUrl> m_cachedTmpFolderUrl;
};
