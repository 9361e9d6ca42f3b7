// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZROpenedItems.h"

#include "foundation/FileReferences.h"
#include "library/LibraryPackage.h"

#include <QFileInfo>

namespace
{

// Sorts opened items into libraries and documents and decides whether windows are shown, judging
// an item by its file name and, for the move prefix, also by what is on disk. Items that give no
// file URL are left out.
const QString movePrefix = QStringLiteral("DorvaneMove-");

bool hasSuffix(const QUrl &url, QLatin1StringView suffix)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).fileName().endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

bool isImportPackage(const QUrl &url)
{
    return hasSuffix(url, QLatin1StringView(".dorvane-package"));
}

bool isImportJson(const QUrl &url)
{
    return hasSuffix(url, QLatin1StringView(".dorvane-import"));
}

bool isMarkedForMove(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    return info.exists() && !info.isDir() && info.fileName().startsWith(movePrefix);
}

ZROpenedItems classifyOpenedItems(const QVariantList &items)
{
    ZROpenedItems sorted;
    for (const QVariant &item : items) {
        const std::optional<QUrl> url = zqFileURL(item);
        if (!url || url->isEmpty())
            continue;
        // Tested first, so that a library is never imported as a document and leaves display as it
        // is.
        if (isLibraryPackage(*url)) {
            sorted.libraries.append(*url);
            continue;
        }
        if (isImportPackage(*url) || isImportJson(*url)) {
            sorted.documents.append(*url);
            // One such item hides the windows for the whole request; no later item turns display
            // back on.
            sorted.display = false;
            continue;
        }
        sorted.documents.append(*url);
        if (isMarkedForMove(*url))
            sorted.display = false;
    }
    return sorted;
}
