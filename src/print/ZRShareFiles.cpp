// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRShareFiles.h"

#include "foundation/FileReferences.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/ZqDocumentLibrary.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Turns each document's asset URL into a client id and index, asks the library for the folder of
// that pair, and collects the URL of the PDF found or copied there.
QList<QUrl> zrShareFiles(const QList<DocumentSchema> &documents, ZqDocumentLibrary &library)
{
    QList<QUrl> files;
    for (const DocumentSchema &document : documents) {
        const std::optional<AssetInfo> asset = assetInfoFromAssetUrl(document.zqAsset());
        if (!asset)
            continue;
        const std::optional<QString> folder = library.createTmpAssetFolder(asset->clientId, asset->index);
        if (!folder)
            continue;
        const QString torso = document.promisedFileNameTorso();
        // Where no last path component comes back, the whole torso serves as the name.
        QString name = zqGetLastPathComponent(torso).value_or(QString());
        if (name.isEmpty())
            name = torso;
        const QString path = QDir(*folder).filePath(name + u".pdf"_s);
        const QUrl url = QUrl::fromLocalFile(path);
        // The existing file is tested first, so the copy runs only without one, and a failed copy
        // adds no URL.
        if (QFileInfo(path).isFile() || document.zqAssetCopyTo(url))
            files.append(url);
    }
    return files;
}
