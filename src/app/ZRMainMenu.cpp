// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRMainMenu.h"

#include "app/AppDiagnosticsItems.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRLibraryController.h"
#include "content/zqVisionOCR.h"
#include "create/ui/SaveCopyMenuActions.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqUserDefaults.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRPlainText.h"
#include "list/ui/ZRSortMenu.h"
#include "settings/ui/AppSettingsWindow.h"
#include "settings/ui/SupportFormRoute.h"
#include "support/ui/ZRHelpMenuItems.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

// Builds the menus of one window's menu bar, with the Document menu between Edit and View.
// Application commands are connected straight to the delegate or to a small lambda, while the
// items a library or view answers are created the same way and then handed to the router of this
// menu bar. The Open Recent submenu is the one part rebuilt later: it is refilled from the library
// controller each time it is about to show. Items carry their action name as object name, which
// lets other code look them up.
QAction *addAction(QMenu *menu, const QString &name, const QString &textKey, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(zqLocalized(textKey));
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

// Rebuilds the whole submenu. Clearing deletes the items the menu owns, and their connections go
// with them, so repeated calls leave no duplicates.
void fillRecentMenu(QMenu *menu, ZRAppDelegate *delegate)
{
    menu->clear();
    ZRLibraryController *controller = delegate->libraryController();
    const QList<QUrl> recent = controller->recentDocumentURLs();
    for (const QUrl &url : recent) {
        // The title has only the last part of the path, so /data/a/Books and /data/b/Books both
        // read Books; the tool tip with the full path tells them apart.
        QAction *item = menu->addAction(zrPlainActionTitle(QFileInfo(url.toLocalFile()).fileName()));
        item->setToolTip(url.toLocalFile());
        // The URL is captured by value: the loop's reference points into a local list that is gone
        // by the time the item is triggered.
        QObject::connect(item, &QAction::triggered, delegate, [delegate, url] {
            delegate->openLibrary(url);
        });
    }
    menu->addSeparator();
    QAction *clear = addAction(menu, u"clearRecentDocuments:"_s, u"app.menu.clearRecent"_s, {});
    // With no recent library the submenu holds just this disabled item. It is judged by the same
    // list the items above were made from.
    clear->setEnabled(!recent.isEmpty());
    QObject::connect(clear, &QAction::triggered, controller, &ZRLibraryController::clearRecentDocuments);
}

} // namespace

// Call this once per menu bar, since a second call would append all the menus again. The delegate
// must already have its library controller, because the recent libraries are read during this
// call.
void ZRMainMenu::populate(QMenuBar *menuBar, ZRAppDelegate *delegate)
{
    // Every item but the application's own (open, new, recent, close, quit) goes along the window's
    // action chain: whatever is shown answers it, and an item no target answers is disabled.
    ZRActionRouter *router = ZRActionRouter::forWidget(menuBar);
    // Returns the item so that a caller can still attach data to it, as the view mode items do.
    const auto routed =
        [router](QMenu *menu, const QString &name, const QString &textKey, const QKeySequence &keys) {
            QAction *item = addAction(menu, name, textKey, keys);
            router->route(item);
            return item;
        };

    QMenu *file = menuBar->addMenu(zqLocalized(u"app.menu.file"_s));
    router->validateOnShow(file);
    // Standard keys such as Open resolve to the platform's usual shortcut; items given {} get
    // none.
    QAction *open = addAction(file, u"doOpenDocument:"_s, u"app.menu.openLibrary"_s, QKeySequence::Open);
    QObject::connect(open, &QAction::triggered, delegate, &ZRAppDelegate::doOpenDocument);

    QAction *create = addAction(file, u"doNewDocument:"_s, u"app.menu.newLibrary"_s, QKeySequence::New);
    QObject::connect(create, &QAction::triggered, delegate, &ZRAppDelegate::doNewDocument);
    QAction *demo = addAction(file, u"doGenerateFakeData:"_s, u"app.menu.newDemoLibrary"_s, {});
    QObject::connect(demo, &QAction::triggered, delegate, &ZRAppDelegate::doGenerateFakeData);
    QAction *demoFolder =
        addAction(file, u"doGenerateFakeDataFolder:"_s, u"app.menu.newDemoLibraryFolder"_s, {});
    QObject::connect(demoFolder, &QAction::triggered, delegate, &ZRAppDelegate::doGenerateFakeDataFolder);

    QMenu *recent = file->addMenu(zqLocalized(u"app.menu.openRecent"_s));
    recent->menuAction()->setObjectName(u"openRecentMenu"_s);
    // Filled once now, so that the submenu has its items before it is first opened; the connection
    // below then picks up libraries opened or cleared since.
    fillRecentMenu(recent, delegate);
    // aboutToShow comes before the menu appears, so the items can be replaced here without the
    // user seeing the old ones. The submenu is the connection's context, so the connection ends
    // with it.
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, delegate] {
        fillRecentMenu(recent, delegate);
    });

    // The library's commands go to the library of the window (disabled while it is not ready); the
    // report, printing and sharing go to the document list shown.
    file->addSeparator();
    routed(file, ZqAction::doNewEntry, u"app.menu.newEntry"_s, QKeySequence(u"Ctrl+Shift+N"_s));
    routed(file, ZqAction::doImport, u"app.menu.import"_s, QKeySequence(u"Ctrl+I"_s));
    routed(file, ZqAction::doImportFolder, u"app.menu.importFolder"_s, QKeySequence(u"Ctrl+Shift+I"_s));
    // The scanner window is the application's: without a library its pages are kept in a folder.
    QObject::connect(addAction(file, ZqAction::doImportFromScanner, u"app.menu.scan"_s, {}),
                     &QAction::triggered,
                     delegate,
                     &ZRAppDelegate::importFromScanner);
    QObject::connect(addAction(file, ZqAction::doImportFromScannerWithFileMode, u"app.menu.scanToFile"_s, {}),
                     &QAction::triggered,
                     delegate,
                     &ZRAppDelegate::importFromScannerWithFileMode);
    routed(file, ZqAction::doExport, u"app.menu.export"_s, QKeySequence(u"Ctrl+E"_s));
    routed(file, ZqAction::doReport, u"app.menu.report"_s, {});
    routed(file, ZqAction::doShare, u"app.menu.share"_s, {});
    routed(file, ZqAction::doPrint, u"app.menu.print"_s, QKeySequence::Print);
    file->addSeparator();
    // The callback holds a QPointer because it may be called after the delegate is gone; it then
    // does nothing.
    zqAddSaveCopyActions(file, [delegate = QPointer(delegate)](const QUrl &url) {
        if (delegate)
            delegate->openLibrary(url);
    });
    file->addSeparator();
    routed(file, ZqAction::doSync, u"app.menu.syncNow"_s, {});
    routed(file, ZqAction::doSyncFull, u"app.menu.syncFull"_s, {});
    file->addSeparator();
    // Not routed: it closes the window that holds this menu bar, whatever has the focus. The
    // window without a library finds this item by its object name to disable it, so the name must
    // stay.
    QAction *close = addAction(file, ZqAction::performClose, u"app.menu.closeWindow"_s, QKeySequence::Close);
    QObject::connect(close, &QAction::triggered, menuBar, [menuBar] {
        if (QWidget *window = menuBar->window())
            window->close();
    });
    file->addSeparator();
    QAction *quit = addAction(file, u"terminate:"_s, u"app.menu.quit"_s, QKeySequence::Quit);
    // Queued, so that terminate runs from the event loop after the menu has finished handling the
    // click, not inside the item's own signal.
    QObject::connect(quit, &QAction::triggered, delegate, &ZRAppDelegate::terminate, Qt::QueuedConnection);

    QMenu *edit = menuBar->addMenu(zqLocalized(u"app.menu.edit"_s));
    router->validateOnShow(edit);
    routed(edit, ZqAction::undo, u"app.menu.undo"_s, QKeySequence::Undo);
    routed(edit, ZqAction::redo, u"app.menu.redo"_s, QKeySequence::Redo);
    edit->addSeparator();
    routed(edit, ZqAction::cut, u"app.menu.cut"_s, QKeySequence::Cut);
    routed(edit, ZqAction::copy, u"app.menu.copy"_s, QKeySequence::Copy);
    routed(edit, ZqAction::paste, u"app.menu.paste"_s, QKeySequence::Paste);
    routed(edit, ZqAction::selectAll, u"app.menu.selectAll"_s, QKeySequence::SelectAll);
    edit->addSeparator();
    routed(edit, ZqAction::doShowSearch, u"app.menu.find"_s, QKeySequence::Find);
    routed(edit,
           ZqAction::doShowSearchUsingClipboard,
           u"app.menu.findClipboard"_s,
           QKeySequence(u"Ctrl+Shift+F"_s));
    edit->addSeparator();
    // Desktops put the application's settings last in the Edit menu.
    QAction *settings =
        addAction(edit, u"doShowAppSettings:"_s, u"app.menu.settings"_s, QKeySequence(u"Ctrl+,"_s));
    // Hands over the function itself, not its result, so the list of languages is not fetched
    // here. The menu bar as context ends the connection together with this window's menus.
    QObject::connect(settings, &QAction::triggered, menuBar, [] {
        AppSettingsWindow::showShared(&zqVisionOCR::availableLanguages);
    });

    // The place of this call sets the place of the Document menu: menus appear in the bar in the
    // order they are added.
    addDocumentMenu(menuBar);

    // The document list answers the sort entries while it is shown, and checks its field and direction.
    QMenu *view = menuBar->addMenu(zqLocalized(u"app.menu.view"_s));
    // The source tree answers these while a library window shows it, and checks the form shown now; the
    // item's data is the view mode it chooses.
    routed(view, ZqAction::doUpdateViewMode, u"app.menu.viewAsList"_s, QKeySequence(u"Ctrl+1"_s))->setData(0);
    // Sends the same action as the list item above, so only the data tells the two apart: 0 for
    // the list, 1 for the table. A further mode needs a number of its own.
    routed(view, ZqAction::doUpdateViewMode, u"app.menu.viewAsTable"_s, QKeySequence(u"Ctrl+2"_s))
        ->setData(1);
    view->addSeparator();
    QMenu *sort = view->addMenu(zqLocalized(u"Sort By"_s));
    sort->menuAction()->setObjectName(u"sortMenu"_s);
    zrAddSortItems(sort);
    // The sort items arrive without routing, so each is routed here; separators are also in
    // actions() but send nothing.
    for (QAction *item : sort->actions()) {
        if (!item->isSeparator())
            router->route(item);
    }
    // The submenu needs its own call, apart from the one for the View menu below.
    router->validateOnShow(sort);
    // The dashboard answers these while it is shown.
    view->addSeparator();
    routed(view, ZqAction::doSaveDashboardAsPDF, u"app.menu.saveDashboardAsPdf"_s, {});
    routed(view, ZqAction::doPrintDashboard, u"app.menu.printDashboard"_s, {});
    routed(view, ZqAction::doShowWebApp, u"app.menu.showWebApp"_s, {});
    router->validateOnShow(view);

    QMenu *help = menuBar->addMenu(zqLocalized(u"app.menu.help"_s));
    router->validateOnShow(help);
    routed(help, ZqAction::doSearchHelp, u"app.menu.searchHelp"_s, QKeySequence::HelpContents);
    routed(help, ZqAction::doOpenImportHelpPage, u"app.menu.importHelp"_s, {});
    // Sent to the focused window first: a focused document list offers its selected documents.
    zrAddSupportHelpItems(help, ZqUserDefaults::standard(), [] {
        // A true result means that a target took the action; the form opens here with an empty
        // argument only when none did, so one click does not lead to two forms.
        if (!ZRActionRouter::sendActionFrom(u"doShowSupportForm:"_s, nullptr))
            zrShowSupportForm({});
    });
    zrAddDiagnosticsItems(help);
}
