// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/SaveCopyMenuActions.h"

#include "create/ui/ZqLibraryCopyFlow.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

// Builds both entries with one local helper, differing in object name, text key and folder flag.
// The library is not captured: it is looked up again, with the active window, at each trigger, and
// the enabled state is refreshed whenever the menu is about to show.
void zqAddSaveCopyActions(QMenu *menu, ZqLibraryCopyJob::OpenLibrary openLibrary)
{
    const auto add = [menu, openLibrary](QLatin1StringView name, const char *textKey, bool isFolder) {
        QAction *action = menu->addAction(zqLocalized(QString::fromLatin1(textKey)));
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, menu, [openLibrary, isFolder] {
            zqSaveCopyAs(currentLibrary(), isFolder, QApplication::activeWindow(), openLibrary);
        });
        // With the action as context, the connection ends when the action is deleted, even if the
        // menu lives on.
        QObject::connect(menu, &QMenu::aboutToShow, action, [action] {
            const std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
            action->setEnabled(library && library->libraryState() == LibraryState::ready);
        });
    };
    add(ZqAction::doSaveCopyTo, "app.menu.saveCopy", false);
    add(ZqAction::doSaveCopyToFolder, "app.menu.saveCopyToFolder", true);
}
