// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/ZqAssetCache.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <mutex>
#include <optional>

class DocumentSchema;
class ZRDorvaneLibrary;

// The asset files of one library: storing this machine's new ones, reading any back checked against
// their reference, the cache of recent ones, and the private plain copies in the library's temporary
// folder. Asks its library for the storage, sync state and folder at each call, so it follows them
// through the opening and the closing. Owned by the library's private half; any thread.
class LibraryAssets
{
public:
    // logTag: the library's prefix of log lines.
    LibraryAssets(ZRDorvaneLibrary &library, QString logTag);
    Q_DISABLE_COPY_MOVE(LibraryAssets)

    ZqAssetCache &cache() { return m_cache; }

    // The relative path of asset `index` of the client; none for a client id that is not a uid or a
    // negative index.
    std::optional<QStringList> filePath(const QString &clientId, qint64 index) const;
    // Stores the bytes as this machine's next asset and answers its reference (ZRDorvaneLibrary's
    // zqAssetStoreInLibrary tells the rules). Throws.
    QString store(const QByteArray &data,
                  const QString &name,
                  const QString &type,
                  const std::optional<QString> &currentAssetUrl);
    std::optional<QByteArray> dataForUrl(const QString &assetUrl);

    std::optional<QUrl> computeTmpFolderUrl() const;
    std::optional<QUrl> tmpFolder();
    std::optional<QUrl> tmpAssetFolderUrl(const QString &clientId, qint64 index) const;
    std::optional<QUrl> ensureTmpAssetFolder(const QString &clientId, qint64 index);
    std::optional<QString> createTmpAssetFolder(const QString &clientId, std::int64_t index);
    std::optional<QUrl> tmpFileUrl(const std::optional<QString> &assetUrl, const QString &fileName) const;
    std::optional<QUrl> tmpUrl(const DocumentSchema &document) const;
    std::optional<QUrl> originalTmpUrl(const DocumentSchema &document) const;
    std::optional<QUrl> localFileUrl(const std::optional<QString> &assetUrl);

private:
    ZRDorvaneLibrary &m_library;
    const QString m_logTag;
    ZqAssetCache m_cache;
    std::mutex m_tmpFolderLock; // guards m_tmpFolder
    std::optional<QUrl> m_tmpFolder;
};
