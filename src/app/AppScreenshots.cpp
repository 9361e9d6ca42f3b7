// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves screenshots of the no-library window, of its open File menu and of a library window (while it
// opens, then with a few documents, with its Edit menu and its sort entries open, sorted by contact, and its
// source tree, list and table alone) into the folder given as the argument: run under a display (or Xvfb).
// Uses settings and a library of its own, so it neither reads nor changes the user's. Not part of the
// application.
#include "app/AppDemoScreenshots.h"
#include "app/AppDetailScreenshots.h"
#include "app/AppImportScreenshots.h"
#include "app/AppListServices.h"
#include "app/AppScreenshotsActions.h"
#include "app/AppScreenshotsOpening.h"
#include "app/AppTreeListScreenshots.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZRLibraryController.h"
#include "app/ZRMainMenu.h"
#include "app/ZRNoLibraryWindow.h"
#include "app/ZROpenedLibrary.h"
#include "app/ZRResourcesFolder.h"
#include "create/ZqNewLibrary.h"
#include "detail/ui/ZRDetailPane.h"
#include "detail/ui/ZRInfoViewController.h"
#include "foundation/Decimal.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqUserDefaults.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/LibraryState.h"
#include "library/ZRDorvaneLibrary.h"
#include "list/ui/ZRDocumentListFactory.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRLibraryWindowsState.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// A few documents from three contacts, so that the tree has sections and badges.
void fillLibrary(ZRDorvaneLibrary &library)
{
    const std::shared_ptr<ManagedObjectContext> moc = library.moc();
    if (!moc)
        return;
    const QStringList contacts{u"Acme Supplies"_s, u"Bolt Hardware"_s, u"Cora Café"_s};
    QStringList uids;
    for (const QString &title : contacts) {
        ContactSchema contact(moc->insertObject(QString::fromLatin1(ContactSchema::entityName)));
        contact.setTitle(title);
        uids.append(contact.uid());
    }
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 7; ++i) {
        DocumentSchema document(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        document.setTitle(u"Receipt %1"_s.arg(i + 1));
        document.setContact(uids.at(i % uids.size()));
        document.setDate(QDateTime(today.addDays(-9 * i), QTime(12, 0)));
        document.setGross(Decimal::fromInt64(12 + 7 * i));
        document.setCurrencyCode(u"EUR"_s);
        document.setConfirmed(i % 3 != 0);
    }
    library.saveDocument();
    library.handleDocumentsCount();
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView);
}

// The Edit menu (with the list focused and a row selected) and the View menu's sort entries open, then
// the list sorted by contact, Z to A, through those entries.
bool shootMenus(ZRDorvaneWindow &window, const QString &output)
{
    QTableView *list = window.findChild<QTableView *>(u"documentList"_s);
    if (!list)
        return false;
    list->setFocus();
    list->selectRow(0);
    bool ok = zrShootOpenMenu(window, 1, {}, output + u"/library-window-edit-menu.png"_s);
    QAction *byContact = ZRAppDelegate::findMenuItem(window.menuBar()->actions(), ZqAction::doSortByProvider);
    QAction *descending =
        ZRAppDelegate::findMenuItem(window.menuBar()->actions(), ZqAction::doSortDescending);
    if (!byContact || !descending)
        return false;
    byContact->trigger();
    descending->trigger();
    zqSettleForScreenshot(300);
    ok = zrShootOpenMenu(window,
                         zrMenuIndexHolding(window, ZqAction::doSortByProvider),
                         ZqAction::doSortByProvider,
                         output + u"/library-window-sort-menu.png"_s)
         && ok;
    return zqSaveScreenshot(window, output + u"/library-window-sorted.png"_s) && ok;
}

bool shootWidget(QWidget *widget, const QString &file)
{
    return widget && zqSaveScreenshot(*widget, file);
}

// The source tree and the list form of the window as it stands, then the table form, which the window
// shows when the view mode says so and a node is chosen again.
bool shootParts(ZRDorvaneWindow &window, QSettings &listDefaults, const QString &output)
{
    bool ok = shootWidget(window.findChild<QWidget *>(u"sidebar"_s), output + u"/source-tree.png"_s);
    QTableView *list = window.findChild<QTableView *>(u"documentList"_s);
    ok = list && shootWidget(list->parentWidget(), output + u"/document-list.png"_s) && ok;
    const auto reselectAll = [] {
        ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode,
                                                   nullptr,
                                                   {{u"object"_s, u"trash"_s}});
        zqSettleForScreenshot(300);
        ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode,
                                                   nullptr,
                                                   {{u"object"_s, u"all"_s}});
        zqSettleForScreenshot(1000);
    };
    listDefaults.setValue(u"ViewMode"_s, 1);
    reselectAll();
    QTableView *table = window.findChild<QTableView *>(u"documentList"_s);
    ok = table && shootWidget(table->parentWidget(), output + u"/document-table.png"_s) && ok;
    listDefaults.setValue(u"ViewMode"_s, 0);
    reselectAll();
    return ok;
}

// Opens a new library in the folder, shoots its window while it opens and once it shows its documents.
bool shootLibraryWindow(ZRDorvaneLibraryFactory &factory,
                        QSettings &listDefaults,
                        const QString &folder,
                        const QString &output)
{
    const QUrl url = QUrl::fromLocalFile(folder + u"/Household 2026.dorvane-kestrum"_s);
    zqWriteNewLibrary(url, ZqNewLibraryChoices{u"EUR"_s, {}, std::nullopt});
    std::shared_ptr<ZRLibraryDocument> opened;
    ZROpenedLibrary *document = zrOpenLibraryForScreenshots(factory, url, opened);
    if (!document)
        return false;
    ZRDorvaneWindow *window = document->window();
    if (!window)
        return false;
    window->move(40, 40);
    bool ok = true;
    if (document->library()->libraryState() != LibraryState::ready)
        ok = zqSaveScreenshot(*window, output + u"/library-window-opening.png"_s);
    if (!zqWaitForScreenshot([&] { return document->library()->libraryState() == LibraryState::ready; },
                             10000))
        return false;
    fillLibrary(*document->library());
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode, nullptr, {{u"object"_s, u"all"_s}});
    // The tree builds and the badges count on workers, behind debouncers: give them time.
    zqSettleForScreenshot(2500);
    ok = zqSaveScreenshot(*window, output + u"/library-window.png"_s) && ok;
    ok = shootMenus(*window, output) && ok;
    ok = shootParts(*window, listDefaults, output) && ok;
    ok = zrShootTreeAndList(*window, *document->library(), output) && ok;
    ok = zrShootImportWindows(*document, output) && ok;
    // A scanned receipt to show may be named in DK_SCANNED_RECEIPT.
    ok = zrShootDetailView(*window, *document->library(), qEnvironmentVariable("DK_SCANNED_RECEIPT"), output)
         && ok;
    ok = zrShootDocumentActions(*window, output) && ok;
    window->close();
    document->close([](bool) {});
    return ok;
}

} // namespace

int zrMenuIndexHolding(QWidget &window, const QString &action)
{
    const QList<QAction *> titles = static_cast<QMainWindow &>(window).menuBar()->actions();
    for (int index = 0; index < titles.size(); ++index) {
        QMenu *menu = titles.at(index)->menu();
        if (menu && ZRAppDelegate::findMenuItem(menu->actions(), action))
            return index;
    }
    return -1;
}

bool zrShootOpenMenu(QWidget &window, int index, const QString &submenuAction, const QString &file)
{
    if (index < 0)
        return false;
    QMenuBar *bar = static_cast<QMainWindow &>(window).menuBar();
    QAction *title = bar->actions().at(index);
    QMenu *menu = title->menu();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(title).bottomLeft()));
    zqSettleForScreenshot(300);
    QRect area = window.frameGeometry().united(menu->geometry());
    QMenu *submenu = nullptr;
    if (QAction *entry = ZRAppDelegate::findMenuItem(menu->actions(), submenuAction)) {
        for (QAction *item : menu->actions()) {
            if (item->menu() && item->menu()->actions().contains(entry))
                submenu = item->menu();
        }
        if (submenu) {
            menu->setActiveAction(submenu->menuAction());
            submenu->popup(menu->mapToGlobal(menu->actionGeometry(submenu->menuAction()).topRight()));
            zqSettleForScreenshot(300);
            area = area.united(submenu->geometry());
        }
    }
    const bool saved = zqSaveScreenArea(area.adjusted(-8, -8, 8, 8), file);
    if (submenu)
        submenu->hide();
    menu->hide();
    zqSettleForScreenshot(100);
    return saved;
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"dorvane-kestrum-screenshots"_s);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshots"_s;
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return 2;

    ZqUserDefaults defaults(settingsFolder.filePath(u"settings.ini"_s));
    QSettings listDefaults(settingsFolder.filePath(u"settings.ini"_s), QSettings::IniFormat);
    zrRegisterDocumentListDestinations(&listDefaults);
    zrInstallListServices();
    zrRegisterDetailPane(&listDefaults);
    ZRInfoViewController::registerAsInfoSidebar();
    ZRAppDelegate::Services services;
    auto windows = std::make_shared<ZRLibraryWindowsState>(
        std::make_unique<QSettings>(settingsFolder.filePath(u"settings.ini"_s), QSettings::IniFormat));
    auto factory = std::make_shared<ZRDorvaneLibraryFactory>(zrResourcesFolder(), windows);
    services.libraryFactory = factory;
    services.defaults = &defaults;
    ZRAppDelegate delegate(std::move(services));
    factory->setWindowMenus([&delegate](QMenuBar *menuBar) { ZRMainMenu::populate(menuBar, &delegate); });
    ZRNoLibraryWindow window(&delegate);
    window.move(40, 40);
    window.show();

    QTimer::singleShot(500, &window, [&] {
        // As a new user sees it, then with a few libraries opened before.
        bool ok = zqSaveScreenshot(window, output + u"/no-library-window-first-launch.png"_s);
        const QString home = QDir::homePath();
        defaults.setValue(QString::fromLatin1(ZRLibraryController::recentLibrariesKey),
                          QStringList{QUrl::fromLocalFile(home + u"/Documents/Household 2026"_s).toString(),
                                      QUrl::fromLocalFile(home + u"/Nextcloud/Studio Receipts"_s).toString(),
                                      QUrl::fromLocalFile(u"/srv/shared/Association Accounts"_s).toString()});
        window.reloadRecentLibraries();
        ok = zqSaveScreenshot(window, output + u"/no-library-window.png"_s) && ok;
        QMenu *file = window.menuBar()->actions().constFirst()->menu();
        const QRect item = window.menuBar()->actionGeometry(window.menuBar()->actions().constFirst());
        file->popup(window.menuBar()->mapToGlobal(item.bottomLeft()));
        QTimer::singleShot(500, &window, [&, ok, file] {
            // The whole screen shows the window's frame and the open menu together.
            const QRect frame = window.frameGeometry();
            const QRect menu = file->geometry();
            const QRect area = frame.united(menu).adjusted(-8, -8, 8, 8);
            const bool menuSaved = zqSaveScreenArea(area, output + u"/menu-bar.png"_s);
            file->hide();
            window.hide();
            const bool librarySaved =
                shootLibraryWindow(*factory, listDefaults, settingsFolder.path(), output);
            const bool demoSaved = zrShootDemoLibrary(*factory, settingsFolder.path(), output);
            application.exit(ok && menuSaved && librarySaved && demoSaved ? 0 : 1);
        });
    });
    return QApplication::exec();
}
