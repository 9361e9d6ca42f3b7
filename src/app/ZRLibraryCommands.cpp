// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRLibraryCommands.h"

#include "app/ZRExportCommand.h"
#include "app/ZRImportPanel.h"
#include "app/ZROpenedLibrary.h"
#include "foundation/ui/ZRActionTable.h"
#include "library/ZRDorvaneLibrary.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRDorvaneWindowController.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

// The open panel as a sheet of the library window; the chosen files go to the library's import unless
// the library closed meanwhile.
void showImportPanel(ZROpenedLibrary &document)
{
    ZRDorvaneWindow *window = document.window();
    if (!window)
        return;
    window->endEditing();
    auto *panel = new ZRImportPanel(window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    const std::weak_ptr<ZRDorvaneLibrary> weak = document.library();
    QObject::connect(panel, &QDialog::accepted, window, [weak, panel] {
        if (const std::shared_ptr<ZRDorvaneLibrary> library = weak.lock())
            library->doImport(panel->selectedUrls());
    });
    panel->open();
}

// The widget that shows the sender: itself, or for an item the first shown widget that carries it (a
// toolbar button, a menu).
QWidget *anchorOf(QObject *sender)
{
    if (auto *widget = qobject_cast<QWidget *>(sender))
        return widget;
    if (auto *item = qobject_cast<QAction *>(sender)) {
        for (QObject *carrier : item->associatedObjects()) {
            auto *widget = qobject_cast<QWidget *>(carrier);
            if (widget && widget->isVisible() && !qobject_cast<QMenu *>(widget))
                return widget;
        }
    }
    return nullptr;
}

// The window's import menu, below the control that asked for it.
void popUpImportMenu(ZROpenedLibrary &document, QObject *sender)
{
    ZRDorvaneWindowController *controller = document.windowController();
    QMenu *menu = controller ? controller->importMenu() : nullptr;
    QWidget *anchor = anchorOf(sender);
    if (!menu || !anchor)
        return;
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

} // namespace

void zrAddLibraryCommands(ZRActionTable &commands, ZROpenedLibrary &document)
{
    const auto add = [&commands, &document](const QString &action, std::function<void(QObject *)> perform) {
        commands.add(action, std::move(perform), [&document, action](QAction *) {
            return document.library()->validateUserInterfaceItem(action);
        });
    };
    const auto addCommand = [&document, &add](const QString &action, void (ZRDorvaneLibrary::*command)()) {
        add(action, [&document, command](QObject *) { (document.library().get()->*command)(); });
    };
    addCommand(u"doSync:"_s, &ZRDorvaneLibrary::doSync);
    addCommand(u"doSyncFull:"_s, &ZRDorvaneLibrary::doSyncFull);
    addCommand(u"doNewEntry:"_s, &ZRDorvaneLibrary::doNewEntry);
    addCommand(u"doSearchHelp:"_s, &ZRDorvaneLibrary::doSearchHelp);
    addCommand(u"doOpenImportHelpPage:"_s, &ZRDorvaneLibrary::doOpenImportHelpPage);
    add(u"doImport:"_s, [&document](QObject *) { showImportPanel(document); });
    add(u"doImportMenu:"_s, [&document](QObject *sender) { popUpImportMenu(document, sender); });
    zrAddExportCommand(commands, document);
}
