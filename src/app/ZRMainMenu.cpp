// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRMainMenu.h"

#include "app/ZRAppDelegate.h"
#include "app/ZRLibraryController.h"
#include "content/zqVisionOCR.h"
#include "create/ui/SaveCopyMenuActions.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRActionRouter.h"
#include "list/ui/ZRSortMenu.h"
#include "settings/ZqUserDefaults.h"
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
    // Every item but the application's own (open, new, recent, close, quit) goes along the window's
    // action chain: whatever is shown answers it, and an item no target answers is disabled.
    ZRActionRouter *router = ZRActionRouter::forWidget(menuBar);
    const auto routed =
        [router](QMenu *menu, const QString &name, const QString &textKey, const QKeySequence &keys) {
            QAction *item = addAction(menu, name, textKey, keys);
            router->route(item);
            return item;
        };

    QMenu *file = menuBar->addMenu(zqLocalized(u"app.menu.file"_s));
    router->validateOnShow(file);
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
    fillRecentMenu(recent, delegate);
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, delegate] {
        fillRecentMenu(recent, delegate);
    });

    // The library's commands go to the library of the window (disabled while it is not ready); the
    // report, printing and sharing go to the document list shown.
    file->addSeparator();
    routed(file, u"doNewEntry:"_s, u"app.menu.newEntry"_s, QKeySequence(u"Ctrl+Shift+N"_s));
    routed(file, u"doImport:"_s, u"app.menu.import"_s, QKeySequence(u"Ctrl+I"_s));
    routed(file, u"doImportFolder:"_s, u"app.menu.importFolder"_s, QKeySequence(u"Ctrl+Shift+I"_s));
    routed(file, u"doScan:"_s, u"app.menu.scan"_s, {});
    routed(file, u"doExport:"_s, u"app.menu.export"_s, QKeySequence(u"Ctrl+E"_s));
    routed(file, u"doReport:"_s, u"app.menu.report"_s, {});
    routed(file, u"doShare:"_s, u"app.menu.share"_s, {});
    routed(file, u"doPrint:"_s, u"app.menu.print"_s, QKeySequence::Print);
    file->addSeparator();
    zqAddSaveCopyActions(file, [delegate = QPointer(delegate)](const QUrl &url) {
        if (delegate)
            delegate->openLibrary(url);
    });
    file->addSeparator();
    routed(file, u"doSync:"_s, u"app.menu.syncNow"_s, {});
    routed(file, u"doSyncFull:"_s, u"app.menu.syncFull"_s, {});
    file->addSeparator();
    QAction *close = addAction(file, u"performClose:"_s, u"app.menu.closeWindow"_s, QKeySequence::Close);
    QObject::connect(close, &QAction::triggered, menuBar, [menuBar] {
        if (QWidget *window = menuBar->window())
            window->close();
    });
    file->addSeparator();
    QAction *quit = addAction(file, u"terminate:"_s, u"app.menu.quit"_s, QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, delegate, &ZRAppDelegate::terminate, Qt::QueuedConnection);

    QMenu *edit = menuBar->addMenu(zqLocalized(u"app.menu.edit"_s));
    router->validateOnShow(edit);
    routed(edit, u"undo:"_s, u"app.menu.undo"_s, QKeySequence::Undo);
    routed(edit, u"redo:"_s, u"app.menu.redo"_s, QKeySequence::Redo);
    edit->addSeparator();
    routed(edit, u"cut:"_s, u"app.menu.cut"_s, QKeySequence::Cut);
    routed(edit, u"copy:"_s, u"app.menu.copy"_s, QKeySequence::Copy);
    routed(edit, u"paste:"_s, u"app.menu.paste"_s, QKeySequence::Paste);
    routed(edit, u"selectAll:"_s, u"app.menu.selectAll"_s, QKeySequence::SelectAll);
    edit->addSeparator();
    routed(edit, u"doShowSearch:"_s, u"app.menu.find"_s, QKeySequence::Find);
    routed(edit,
           u"doShowSearchUsingClipboard:"_s,
           u"app.menu.findClipboard"_s,
           QKeySequence(u"Ctrl+Shift+F"_s));
    edit->addSeparator();
    // Desktops put the application's settings last in the Edit menu.
    QAction *settings =
        addAction(edit, u"doShowAppSettings:"_s, u"app.menu.settings"_s, QKeySequence(u"Ctrl+,"_s));
    QObject::connect(settings, &QAction::triggered, menuBar, [] {
        AppSettingsWindow::showShared(&zqVisionOCR::availableLanguages);
    });

    addDocumentMenu(menuBar);

    // The document list answers the sort entries while it is shown, and checks its field and direction.
    QMenu *view = menuBar->addMenu(zqLocalized(u"app.menu.view"_s));
    // The source tree answers these while a library window shows it, and checks the form shown now; the
    // item's data is the view mode it chooses.
    routed(view, u"doUpdateViewMode:"_s, u"app.menu.viewAsList"_s, QKeySequence(u"Ctrl+1"_s))->setData(0);
    routed(view, u"doUpdateViewMode:"_s, u"app.menu.viewAsTable"_s, QKeySequence(u"Ctrl+2"_s))->setData(1);
    view->addSeparator();
    QMenu *sort = view->addMenu(zqLocalized(u"Sort By"_s));
    sort->menuAction()->setObjectName(u"sortMenu"_s);
    zrAddSortItems(sort);
    for (QAction *item : sort->actions()) {
        if (!item->isSeparator())
            router->route(item);
    }
    router->validateOnShow(sort);
    // The dashboard answers these while it is shown.
    view->addSeparator();
    routed(view, u"doSaveDashboardAsPDF:"_s, u"app.menu.saveDashboardAsPdf"_s, {});
    routed(view, u"doPrintDashboard:"_s, u"app.menu.printDashboard"_s, {});
    routed(view, u"doShowWebApp:"_s, u"app.menu.showWebApp"_s, {});
    router->validateOnShow(view);

    QMenu *help = menuBar->addMenu(zqLocalized(u"app.menu.help"_s));
    router->validateOnShow(help);
    routed(help, u"doSearchHelp:"_s, u"app.menu.searchHelp"_s, QKeySequence::HelpContents);
    routed(help, u"doOpenImportHelpPage:"_s, u"app.menu.importHelp"_s, {});
    // Sent to the focused window first: a focused document list offers its selected documents.
    zrAddSupportHelpItems(help, ZqUserDefaults::standard(), [] {
        if (!ZRActionRouter::sendActionFrom(u"doShowSupportForm:"_s, nullptr))
            zrShowSupportForm({});
    });
}
