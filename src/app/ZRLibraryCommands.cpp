// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRLibraryCommands.h"

#include "app/ZRExportMenuCommand.h"
#include "app/ZRImportPanel.h"
#include "app/ZROpenedLibrary.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRActionTable.h"
#include "library/ZRDorvaneLibrary.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRDorvaneWindowController.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// The chooser, made by makePanel with the library window as its parent, as a sheet of that window; what is
// chosen goes to the library's import unless the library closed meanwhile.
void showImportChooser(ZROpenedLibrary &document,
                       const std::function<QFileDialog *(QWidget *window)> &makePanel)
{
    ZRDorvaneWindow *window = document.window();
    if (!window)
        return;
    window->endEditing();
    QFileDialog *panel = makePanel(window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    const std::weak_ptr<ZRDorvaneLibrary> weak = document.library();
    QObject::connect(panel, &QDialog::accepted, window, [weak, panel] {
        if (const std::shared_ptr<ZRDorvaneLibrary> library = weak.lock())
            library->doImport(panel->selectedUrls());
    });
    panel->open();
}

// A folder is imported with all its visible files, and may be offered as an observed folder.
QFileDialog *makeImportFolderPanel(QWidget *window)
{
    auto *panel = new QFileDialog(window, zqLocalized(u"app.menu.importFolder.title"_s), QDir::homePath());
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setLabelText(QFileDialog::Accept, zqLocalized(u"window.toolbar.import"_s));
    panel->setWindowModality(Qt::WindowModal);
    return panel;
}

// The widget that shows the sender: itself, or for an item the first shown widget that carries it (a
// toolbar's button; never a menu).
QWidget *anchorOf(QObject *sender)
{
    if (auto *widget = qobject_cast<QWidget *>(sender))
        return widget;
    if (auto *item = qobject_cast<QAction *>(sender)) {
        for (QObject *carrier : item->associatedObjects()) {
            auto *widget = qobject_cast<QWidget *>(carrier);
            // A toolbar carries the item too, before the button it shows it in.
            if (auto *toolbar = qobject_cast<QToolBar *>(widget))
                widget = toolbar->widgetForAction(item);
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
    addCommand(ZqAction::doSync, &ZRDorvaneLibrary::doSync);
    addCommand(ZqAction::doSyncFull, &ZRDorvaneLibrary::doSyncFull);
    addCommand(ZqAction::doNewEntry, &ZRDorvaneLibrary::doNewEntry);
    addCommand(ZqAction::doSearchHelp, &ZRDorvaneLibrary::doSearchHelp);
    addCommand(ZqAction::doOpenImportHelpPage, &ZRDorvaneLibrary::doOpenImportHelpPage);
    add(ZqAction::doImport, [&document](QObject *) {
        showImportChooser(document, [](QWidget *window) { return new ZRImportPanel(window); });
    });
    add(ZqAction::doImportFolder,
        [&document](QObject *) { showImportChooser(document, makeImportFolderPanel); });
    add(ZqAction::doImportMenu, [&document](QObject *sender) { popUpImportMenu(document, sender); });
    zrAddExportAndReportCommands(commands, document);
}
