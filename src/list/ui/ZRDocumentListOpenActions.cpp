// SPDX-License-Identifier: AGPL-3.0-or-later
// The members of the document list that hand a document's files and source to the desktop.
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqOpenURL.h"
#include "library/ZRLibraryRecords.h"
#include "list/DocumentActionRules.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentListViewControllerPrivate.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

void ZRDocumentListViewController::setUrlOpener(UrlOpener opener)
{
    zrDocumentListServices().urlOpener = std::move(opener);
}

bool ZRDocumentListViewController::openUrl(const QUrl &url)
{
    const UrlOpener &opener = zrDocumentListServices().urlOpener;
    return opener ? opener(url) : zqOpenURL(url);
}

void ZRDocumentListViewController::setFilesRevealer(FilesRevealer revealer)
{
    zrDocumentListServices().filesRevealer = std::move(revealer);
}

void ZRDocumentListViewController::setDocumentsCommand(const QStringList &actions, DocumentsCommand command)
{
    zrDocumentListServices().documentsCommandActions = actions;
    zrDocumentListServices().documentsCommand = std::move(command);
}

void ZRDocumentListViewController::setSupportFormCommand(SupportFormCommand command)
{
    zrDocumentListServices().supportFormCommand = std::move(command);
}

void ZRDocumentListViewController::addDocumentsCommands()
{
    const ZRDocumentListServices &services = zrDocumentListServices();
    // Asked for when it runs: the support form is installed once the application's support has started.
    d->actions.add(
        u"doShowSupportForm:"_s,
        [this](QObject *) {
            if (const SupportFormCommand &command = zrDocumentListServices().supportFormCommand)
                command(selectedDocs());
        },
        [](QAction *) { return bool(zrDocumentListServices().supportFormCommand); });
    if (!services.documentsCommand)
        return;
    for (const QString &action : services.documentsCommandActions) {
        d->actions.add(
            action,
            [this, action, command = services.documentsCommand](QObject *sender) {
                if (!d->arrayController)
                    return;
                auto *anchor = qobject_cast<QWidget *>(sender);
                command(action,
                        d->arrayController->activeRecords(),
                        libraryRecords(),
                        anchor ? anchor : static_cast<QWidget *>(d->tableView.data()));
            },
            [this](QAction *) { return d->arrayController && d->arrayController->rowCount() > 0; });
    }
}

void ZRDocumentListViewController::openFiles(bool originals)
{
    if (!libraryRecords())
        return;
    // Each asset has a private folder of its own, so two documents of the same file name open as two
    // files; a copy written before and unchanged since is opened again as it is.
    for (const DocumentSchema &document : selectedDocs()) {
        const std::optional<QUrl> copy = originals ? DocumentSchema::zqAssetOriginalCopyToFolder(document)
                                                   : DocumentSchema::zqAssetCopyToFolder(document);
        if (copy)
            openUrl(*copy);
    }
}

void ZRDocumentListViewController::doMenuOpenFiles()
{
    openFiles(false);
}

void ZRDocumentListViewController::doMenuOpenOriginalFiles()
{
    openFiles(true);
}

void ZRDocumentListViewController::doMenuOpenOriginalSourceFiles()
{
    for (const DocumentSchema &document : selectedDocs()) {
        if (const std::optional<QUrl> url = zrDocumentSourceUrl(document))
            openUrl(*url);
        else if (!document.urlString().isEmpty())
            zqLogWarning(u"#open the source of a document is no web page or local file; not opened"_s);
    }
}

void ZRDocumentListViewController::doMenuShowOriginalSourceFiles()
{
    QList<QUrl> files;
    for (const DocumentSchema &document : selectedDocs()) {
        const std::optional<QUrl> url = zrDocumentSourceUrl(document);
        if (url && url->isLocalFile())
            files.append(*url);
    }
    if (files.isEmpty())
        return;
    if (const FilesRevealer &revealer = zrDocumentListServices().filesRevealer) {
        revealer(files);
        return;
    }
    // Without a file manager to ask, the folder of the first file is the nearest thing to show.
    openUrl(QUrl::fromLocalFile(QFileInfo(files.first().toLocalFile()).absolutePath()));
}
