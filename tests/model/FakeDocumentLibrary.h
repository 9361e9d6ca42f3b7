// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "foundation/ZqUid.h"
#include "model/AssetContent.h"
#include "model/AssetInfo.h"
#include "model/ZqAssetCache.h"
#include "model/ZqDocumentLibrary.h"
#include "support/OpenLibraryScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// A library over a temporary folder: asset files lie unsealed at their path components below "library",
// temporary asset folders below "tmp". What a test needs to vary (storage, caching, the template) is a
// plain field.
class FakeDocumentLibrary : public ZqDocumentLibrary
{
public:
    // Declared first, so it is destroyed after the other fields. The folder and the files below it
    // are removed with it.
    QTemporaryDir folder;
    ZqAssetCache cache;
    // When false, no file path is given, and reading or storing new bytes throws. Storing bytes
    // that match the current asset still returns its reference, because that check comes first.
    bool storage = true;
    // The real library keeps what it stores in its cache; tests of reads leave it off to reach the files.
    bool cacheStoredBytes = false;
    QString clientId = zqNewUID();
    // Becomes part of each new reference and goes up before the file is written, so a failed write
    // uses up an index too.
    qint64 nextIndex = 0;
    // Counts finished writes only: neither an unchanged asset nor a failed write raises it.
    int writes = 0;
    std::optional<QString> exportTemplate;
    bool tmpFoldersFail = false;

    ZqAssetCache &assetCache() override { return cache; }

    bool hasStorage() const override { return storage; }

    QString storageFileExtension() const override { return QStringLiteral(".dat"); }

    std::optional<QString> storageFilePath(const QStringList &components) const override
    {
        // Without components the path would name the library folder itself. With "a" and "b" it is
        // library/a/b below the temporary folder.
        if (!storage || components.isEmpty())
            return std::nullopt;
        return folder.filePath(QStringLiteral("library/") + components.join(QLatin1Char('/')));
    }

    // The last argument is ignored. The relaxed flag softens just one case, a missing file, which
    // then gives none; missing storage or a file that cannot be opened throws either way.
    std::optional<QByteArray> zqReadDecrypted(const QStringList &components, bool relaxed, bool) override
    {
        const std::optional<QString> path = storageFilePath(components);
        if (!path)
            throw ZqThrowException(QStringLiteral("Storage not available"));
        QFile file(*path);
        if (!file.exists()) {
            if (relaxed)
                return std::nullopt;
            throw ZqThrowException(QStringLiteral("The file does not exist"));
        }
        if (!file.open(QIODevice::ReadOnly))
            throw ZqThrowException(file.errorString());
        return file.readAll();
    }

    QString zqAssetStoreInLibrary(const QByteArray &data,
                                  const QString &name,
                                  const QString &type,
                                  const std::optional<QString> &currentAssetUrl) override
    {
        // The checksum is taken from the new bytes and compared with the one in the current
        // reference. If they are equal, that reference is returned and no file, index or cache
        // entry is made.
        const AssetContent content = AssetContent::fromData(data, name, type);
        if (const std::optional<AssetInfo> current = assetInfoFromAssetUrl(currentAssetUrl);
            current && current->checksum == content.checksum)
            return *currentAssetUrl;
        if (!storage)
            throw ZqThrowException(QStringLiteral("Storage not available"));
        const QString reference = content.assetUrl(clientId, nextIndex++);
        const QString path = storedFilePath(reference);
        // Opening a file for writing does not create its parent folders, so they are made first.
        // If that fails, the open below fails and throws.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A write that stores fewer bytes than given counts as a failure as well.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            throw ZqThrowException(QStringLiteral("write failed"));
        ++writes;
        if (cacheStoredBytes)
            cache.put(reference, data);
        return reference;
    }

    std::optional<QString> createTmpAssetFolder(const QString &client, std::int64_t index) override
    {
        if (tmpFoldersFail)
            return std::nullopt;
        // Client "c" with index 3 gives tmp/c-3. Making a folder that already exists succeeds, so
        // asking twice gives the same path with its content kept.
        const QString path = folder.filePath(QStringLiteral("tmp/%1-%2").arg(client).arg(index));
        if (!QDir().mkpath(path))
            return std::nullopt;
        return path;
    }

    std::optional<QString> exportFileNameTemplate() const override { return exportTemplate; }

    // Where the asset file of a reference lies.
    QString storedFilePath(const QString &reference) const
    {
        // The reference has to be one that can be parsed, because the result is used without a
        // check. Without storage the returned path is a null string.
        const std::optional<AssetInfo> info = assetInfoFromAssetUrl(reference);
        return storageFilePath(zqAssetFileComponents(*info, storageFileExtension())).value_or(QString());
    }
};
