// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/Nim.h"

#include <QFileInfo>
#include <QMimeDatabase>

std::optional<QString> Nim::mimeForURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QFileInfo(url.toLocalFile()));
    // A folder passes this check: Qt reports it as "inode/directory", which is valid and not the
    // default type.
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type.name();
}

std::optional<QString> Nim::utiForMIME(const QString &mimeType)
{
    // The look-up accepts aliases, so the returned name can differ from the one given. Unlike
    // mimeForURL(), this lets "application/octet-stream" through.
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType.trimmed());
    if (!type.isValid())
        return std::nullopt;
    return type.name();
}

std::optional<QString> Nim::filenameExtensionForUTI(const QString &typeIdentifier)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(typeIdentifier.trimmed());
    // An unknown name and a known type without any suffix both end here.
    if (!type.isValid() || type.preferredSuffix().isEmpty())
        return std::nullopt;
    return type.preferredSuffix();
}
