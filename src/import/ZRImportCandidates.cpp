// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportCandidates.h"

#include "foundation/FileManagerExtensions.h"
#include "foundation/UrlExtensions.h"
#include "import/ZRImportFolders.h"
#include "import/ZROpenedItems.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

// Turns a batch of URLs into a flat list of files, then moves the PDFs to its front. A folder has
// to pass the library, name and package tests before its files are listed. Both functions build
// new lists and leave their arguments as they were.
QList<QUrl> collectImportCandidates(const QList<QUrl> &urls,
                                    const std::function<void(const QUrl &)> &offerFolder)
{
    QList<QUrl> candidates;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isDir()) {
            candidates.append(url);
            continue;
        }
        if (isLibraryFolder(url) || url.adjusted(QUrl::StripTrailingSlash).fileName().startsWith(u'.'))
            continue;
        if (zqIsPackage(url) && !isImportPackage(url))
            continue;
        if (offerFolder)
            offerFolder(url);
        candidates.append(zqListAllVisibleFiles(url));
    }
    return candidates;
}

QList<QUrl> orderCandidatesPDFFirst(const QList<QUrl> &candidates)
{
    static const QString pdf = QStringLiteral("application/pdf");
    QList<QUrl> ordered = candidates;
    // Stable, so [a.png, b.pdf, c.jpg, d.pdf] becomes [b.pdf, d.pdf, a.png, c.jpg].
    std::stable_partition(ordered.begin(), ordered.end(), [](const QUrl &url) {
        return zqContentType(url).inherits(pdf);
    });
    return ordered;
}
