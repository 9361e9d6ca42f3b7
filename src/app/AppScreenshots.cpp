// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves screenshots of the no-library window and of its open File menu into the folder given as the
// argument: run under a display (or Xvfb). Uses settings of its own, so it neither reads nor changes the
// user's. Not part of the application.
#include "app/ZRAppDelegate.h"
#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZRLibraryController.h"
#include "app/ZRNoLibraryWindow.h"
#include "app/ZRResourcesFolder.h"
#include "settings/ZqUserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

bool save(const QPixmap &pixmap, const QString &path)
{
    const bool saved = pixmap.save(path);
    std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"dorvane-kestrum-screenshots"_s);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshots"_s;
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return 2;

    ZqUserDefaults defaults(settingsFolder.filePath(u"settings.ini"_s));
    ZRAppDelegate::Services services;
    services.libraryFactory = std::make_shared<ZRDorvaneLibraryFactory>(zrResourcesFolder());
    services.defaults = &defaults;
    ZRAppDelegate delegate(std::move(services));
    ZRNoLibraryWindow window(&delegate);
    window.move(40, 40);
    window.show();

    QTimer::singleShot(500, &window, [&] {
        // As a new user sees it, then with a few libraries opened before.
        bool ok = save(window.grab(), output + u"/no-library-window-first-launch.png"_s);
        const QString home = QDir::homePath();
        defaults.setValue(QString::fromLatin1(ZRLibraryController::recentLibrariesKey),
                          QStringList{QUrl::fromLocalFile(home + u"/Documents/Household 2026"_s).toString(),
                                      QUrl::fromLocalFile(home + u"/Nextcloud/Studio Receipts"_s).toString(),
                                      QUrl::fromLocalFile(u"/srv/shared/Association Accounts"_s).toString()});
        window.reloadRecentLibraries();
        ok = save(window.grab(), output + u"/no-library-window.png"_s) && ok;
        QMenu *file = window.menuBar()->actions().constFirst()->menu();
        const QRect item = window.menuBar()->actionGeometry(window.menuBar()->actions().constFirst());
        file->popup(window.menuBar()->mapToGlobal(item.bottomLeft()));
        QTimer::singleShot(500, &window, [&, ok, file] {
            // The whole screen shows the window's frame and the open menu together.
            const QRect frame = window.frameGeometry();
            const QRect menu = file->geometry();
            const QRect area = frame.united(menu).adjusted(-8, -8, 8, 8);
            QScreen *screen = QGuiApplication::primaryScreen();
            const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
            const bool menuSaved = save(shot, output + u"/menu-bar.png"_s);
            file->hide();
            application.exit(ok && menuSaved ? 0 : 1);
        });
    });
    return QApplication::exec();
}
