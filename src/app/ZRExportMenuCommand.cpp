// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRExportMenuCommand.h"

#include "app/ZROpenedLibrary.h"
#include "export/ui/ZRShowExportDialog.h"
#include "foundation/ui/ZRActionTable.h"
#include "library/ZRDorvaneLibrary.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListViewController.h"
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
    ZRDorvaneWindowController *controller = document.windowController();
    ZRMainViewController *main = controller ? controller->mainViewController() : nullptr;
    DestinationViewManager *manager = main ? main->manager() : nullptr;
    if (!manager || manager->destinationViewController() != manager->documentListViewController())
        return nullptr;
    return dynamic_cast<ZRDocumentListViewController *>(manager->documentListViewController());
}

void showExport(ZROpenedLibrary &document)
{
    ZRDocumentListViewController *list = shownList(document);
    ZRDorvaneWindow *window = document.window();
    if (!list || !window)
        return;
    window->endEditing();
    const ZRDocumentArrayController *documents = list->arrayController();
    QString nodeTitle;
    if (documents->selectedDocuments().isEmpty()) {
        ZRDorvaneWindowController *controller = document.windowController();
        if (const ZRTreeObject *node = controller->mainViewController()->treeController()->selectedNode())
            nodeTitle = node->title();
    }
    zrShowExportDialog(window, document.library(), documents->activeRecords(), nodeTitle);
}

} // namespace

void zrAddExportCommand(ZRActionTable &commands, ZROpenedLibrary &document)
{
    commands.add(
        u"doExport:"_s,
        [&document](QObject *) { showExport(document); },
        [&document](QAction *) {
            const ZRDocumentListViewController *list = shownList(document);
            return document.library()->validateUserInterfaceItem(u"doExport:"_s) && list
                   && list->arrayController()->rowCount() > 0;
        });
}
