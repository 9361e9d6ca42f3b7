// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppListServices.h"

#include "export/ZqShowInFileManager.h"
#include "foundation/ui/ZqOpenURL.h"
#include "import/ZRDragMimeData.h"
#include "list/ui/ZRDocumentListViewController.h"

#include <QClipboard>
#include <QFileInfo>

void zrInstallListServices()
{
    // The same data serves a copy and a drag: its file copies go with it, when the clipboard is next
    // written or the drag ends.
    ZRDocumentListViewController::setDocumentsWriter([](QClipboard *clipboard,
                                                        const QList<DocumentSchema> &documents,
                                                        const std::shared_ptr<ZRLibraryRecords> &records) {
        if (records)
            clipboard->setMimeData(new ZRDragMimeData(records, documents));
    });
    ZRDocumentListViewController::setDocumentsDragData(
        [](const QList<DocumentSchema> &documents, const std::shared_ptr<ZRLibraryRecords> &records) {
            return new ZRDragMimeData(records, documents);
        });
    ZRDocumentListViewController::setFilesRevealer([](const QList<QUrl> &files) {
        QStringList paths;
        for (const QUrl &file : files)
            paths.append(file.toLocalFile());
        // Without a file manager on the session bus, the folder of the first file is opened instead.
        if (!zqShowInFileManager(paths) && !paths.isEmpty())
            zqOpenURL(QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()));
    });
}
