// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRExportMenuCommand.h"

#include "app/ZROpenedLibrary.h"
#include "export/ui/ZRShowExportDialog.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ui/ZRActionTable.h"
#include "library/ZRDorvaneLibrary.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "print/ui/ZRDocumentPrinting.h"
#include "window/ZRTreeObject.h"
#include "window/ui/DestinationViewManager.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRDorvaneWindowController.h"
#include "window/ui/ZRMainViewController.h"
#include "window/ui/ZRTreeController.h"

using namespace Qt::StringLiterals;

namespace
{

// The document list the window shows now; none while it shows the settings or the placeholder.
ZRDocumentListViewController *shownList(ZROpenedLibrary &document)
{
    // The controller, its main view controller and the manager may each be missing, so every step
    // passes a null on and the check below catches them all at once.
    ZRDorvaneWindowController *controller = document.windowController();
    ZRMainViewController *main = controller ? controller->mainViewController() : nullptr;
    DestinationViewManager *manager = main ? main->manager() : nullptr;
    // The manager can still hand out its list controller while another view is the destination.
    // Without the comparison, a list the user does not see would decide what is exported.
    if (!manager || manager->destinationViewController() != manager->documentListViewController())
        return nullptr;
    return dynamic_cast<ZRDocumentListViewController *>(manager->documentListViewController());
}

// The shown list's active documents in its order and the title of the node they are the whole list of;
// every live document of the library when the window shows no list or an empty one.
struct Offered {
    QList<DocumentSchema> documents;
    QString nodeTitle;
};

Offered offeredDocuments(ZROpenedLibrary &document)
{
    if (ZRDocumentListViewController *list = shownList(document)) {
        const ZRDocumentArrayController *documents = list->arrayController();
        Offered offered{documents->activeRecords(), QString()};
        if (!offered.documents.isEmpty()) {
            // The title belongs to the node's whole list, so a selection leaves it empty: with 3
            // of 40 documents selected the caller gets those 3 and no title, with none selected
            // all 40 and the title.
            if (documents->selectedDocuments().isEmpty()) {
                // Used without null checks because a non-null list from shownList means that both
                // controllers exist; only the selected node may be missing.
                ZRDorvaneWindowController *controller = document.windowController();
                if (const ZRTreeObject *node =
                        controller->mainViewController()->treeController()->selectedNode())
                    offered.nodeTitle = node->title();
            }
            return offered;
        }
    }
    // Reached without a list and also with an empty one. The context is asked for again and may be
    // null here, which gives an empty result.
    ManagedObjectContext *moc = document.library()->safeMOC();
    return {moc ? zrLibraryWideDocuments(*moc) : QList<DocumentSchema>(), QString()};
}

void showExportOrReport(ZROpenedLibrary &document, bool report)
{
    ZRDorvaneWindow *window = document.window();
    if (!window || !document.library()->safeMOC())
        return;
    // Editing ends before the documents are gathered, so that the list is read after anything this
    // changes in it.
    window->endEditing();
    const Offered offered = offeredDocuments(document);
    if (report)
        zrShowReport(window, document.library(), offered.documents);
    else
        zrShowExportDialog(window, document.library(), offered.documents, offered.nodeTitle);
}

} // namespace

QList<DocumentSchema> zrLibraryWideDocuments(ManagedObjectContext &moc)
{
    // Built at the first call and shared by later ones.
    static const Predicate notBusy = Predicate::fromFormat(u"busy <> TRUE"_s);
    return fetchDocumentsAndWait(moc, Predicate::andPredicate({zqPredicateActive(), notBusy}));
}

void zrAddExportAndReportCommands(ZRActionTable &commands, ZROpenedLibrary &document)
{
    // The handlers run long after this loop, so they copy the flag and the action name. The
    // document is held by reference and must outlive the commands in the table.
    for (const bool report : {false, true}) {
        const QString action = report ? ZqAction::doReport : ZqAction::doExport;
        commands.add(
            action,
            [&document, report](QObject *) { showExportOrReport(document, report); },
            [&document, action](QAction *) { return document.library()->validateUserInterfaceItem(action); });
    }
}
