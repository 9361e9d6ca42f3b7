// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRMainMenu.h"

#include "app/ZRAppDelegate.h"
#include "app/ZRLibraryController.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRActionRouter.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace
{

QAction *addAction(QMenu *menu, const QString &name, const QString &textKey, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(zqLocalized(textKey));
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

void fillRecentMenu(QMenu *menu, ZRAppDelegate *delegate)
{
    menu->clear();
    ZRLibraryController *controller = delegate->libraryController();
    const QList<QUrl> recent = controller->recentDocumentURLs();
    for (const QUrl &url : recent) {
        QAction *item = menu->addAction(QFileInfo(url.toLocalFile()).fileName());
        item->setToolTip(url.toLocalFile());
        QObject::connect(item, &QAction::triggered, delegate, [delegate, url] {
            delegate->openLibrary(url);
        });
    }
    menu->addSeparator();
    QAction *clear = addAction(menu, u"clearRecentDocuments:"_s, u"app.menu.clearRecent"_s, {});
    clear->setEnabled(!recent.isEmpty());
    QObject::connect(clear, &QAction::triggered, controller, &ZRLibraryController::clearRecentDocuments);
}

} // namespace

void ZRMainMenu::populate(QMenuBar *menuBar, ZRAppDelegate *delegate)
{
    QMenu *file = menuBar->addMenu(zqLocalized(u"app.menu.file"_s));

    QAction *open = addAction(file, u"doOpenDocument:"_s, u"app.menu.openLibrary"_s, QKeySequence::Open);
    QObject::connect(open, &QAction::triggered, delegate, &ZRAppDelegate::doOpenDocument);

    QAction *create = addAction(file, u"doNewDocument:"_s, u"app.menu.newLibrary"_s, QKeySequence::New);
    QObject::connect(create, &QAction::triggered, delegate, &ZRAppDelegate::doNewDocument);

    QMenu *recent = file->addMenu(zqLocalized(u"app.menu.openRecent"_s));
    recent->menuAction()->setObjectName(u"openRecentMenu"_s);
    fillRecentMenu(recent, delegate);
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, delegate] {
        fillRecentMenu(recent, delegate);
    });

    // The library's sync commands go to the library of the window (disabled while it is not ready).
    ZRActionRouter *fileRouter = ZRActionRouter::forWidget(menuBar);
    fileRouter->validateOnShow(file);
    file->addSeparator();
    fileRouter->route(addAction(file, u"doSync:"_s, u"app.menu.syncNow"_s, {}));
    fileRouter->route(addAction(file, u"doSyncFull:"_s, u"app.menu.syncFull"_s, {}));
    file->addSeparator();
    QAction *close = addAction(file, u"performClose:"_s, u"app.menu.closeWindow"_s, QKeySequence::Close);
    QObject::connect(close, &QAction::triggered, menuBar, [menuBar] {
        if (QWidget *window = menuBar->window())
            window->close();
    });
    file->addSeparator();
    QAction *quit = addAction(file, u"terminate:"_s, u"app.menu.quit"_s, QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, delegate, &ZRAppDelegate::terminate, Qt::QueuedConnection);

    // The Edit menu's items go along the window's action chain: whatever is shown answers them, and an
    // item no target answers is disabled.
    ZRActionRouter *router = fileRouter;
    QMenu *edit = menuBar->addMenu(zqLocalized(u"app.menu.edit"_s));
    router->validateOnShow(edit);
    const auto routed = [router,
                         edit](const QString &name, const QString &textKey, const QKeySequence &keys) {
        router->route(addAction(edit, name, textKey, keys));
    };
    routed(u"undo:"_s, u"app.menu.undo"_s, QKeySequence::Undo);
    routed(u"redo:"_s, u"app.menu.redo"_s, QKeySequence::Redo);
    edit->addSeparator();
    routed(u"doShowSearch:"_s, u"app.menu.find"_s, QKeySequence::Find);
    routed(u"doShowSearchUsingClipboard:"_s, u"app.menu.findClipboard"_s, QKeySequence(u"Ctrl+Shift+F"_s));
}
