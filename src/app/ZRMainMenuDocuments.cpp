// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRMainMenu.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRActionRouter.h"
#include "list/ui/ZRDocumentMenu.h"

#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

// Fills the Document menu from the document list's own items and routes each one, at any submenu
// depth, through the menu bar's router.
void ZRMainMenu::addDocumentMenu(QMenuBar *menuBar)
{
    ZRActionRouter *router = ZRActionRouter::forWidget(menuBar);
    QMenu *documents = menuBar->addMenu(zqLocalized(u"app.menu.document"_s));
    documents->menuAction()->setObjectName(u"documentMenu"_s);
    zrAddDocumentItems(documents, false);
    // A std::function lets the lambda call itself. An item with a submenu is not routed itself;
    // its children are.
    const std::function<void(QMenu *)> routeAll = [&](QMenu *menu) {
        for (QAction *item : menu->actions()) {
            if (item->menu())
                routeAll(item->menu());
            else if (!item->isSeparator())
                router->route(item);
        }
        router->validateOnShow(menu);
    };
    routeAll(documents);
}
