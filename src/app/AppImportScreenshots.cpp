// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppImportScreenshots.h"

#include "app/ZRAppDelegate.h"
#include "app/ZROpenedLibrary.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "import/ZRImportSession.h"
#include "import/ZRSources.h"
#include "import/ui/ZRScannerDialog.h"
#include "import/ui/ZRTrackedFoldersPane.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/SourceSchema.h"
#include "window/ui/ZRDorvaneWindow.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

bool waitUntil(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return condition();
}

bool shootPane(ZROpenedLibrary &document, const QString &output)
{
    auto *sources = ZRSources::of(*document.library());
    // In the home folder, so that the pane shows the paths as a user sees them.
    QTemporaryDir folders(QDir::homePath() + u"/Receipts-XXXXXX"_s);
    if (!sources || !folders.isValid())
        return false;
    sources->setImporter([](const QList<QUrl> &, const std::shared_ptr<ZRImportSession> &) {});
    for (const QString &name : {u"Scanner Output"_s, u"Downloads/Invoices"_s}) {
        QDir().mkpath(folders.filePath(name));
        sources->addTrackedFolder(QUrl::fromLocalFile(folders.filePath(name)), u"settings"_s);
    }
    // The scanner's folder, empty, moves what it imported to the trash; it is the one selected.
    for (const SourceSchema &record : sources->trackedFolders()) {
        if (record.title() == u"Scanner Output"_s)
            sources->setDeleteAfterImport(record.uid(), true);
    }
    ZRTrackedFoldersPane pane(document.library());
    pane.resize(560, 340);
    if (QListWidgetItem *first = pane.list()->item(0))
        first->setSelected(true);
    pane.show();
    waitUntil([] { return false; }, 300);
    const bool saved = zqSaveScreenshot(pane, output + u"/tracked-folders-pane.png"_s);
    sources->removeTrackedFolders([&] {
        QStringList uids;
        for (const SourceSchema &record : sources->trackedFolders())
            uids.append(record.uid());
        return uids;
    }());
    return saved;
}

bool shootScanner(ZROpenedLibrary &document, const QString &output)
{
    ZRDorvaneWindow *window = document.window();
    QTemporaryDir configuration;
    if (!window || !configuration.isValid())
        return false;
    // The scanner library's "test" devices stand in for the scanners of the office.
    QFile dll(configuration.filePath(u"dll.conf"_s));
    if (!dll.open(QIODevice::WriteOnly) || dll.write("test\n") < 0)
        return false;
    dll.close();
    qputenv("SANE_CONFIG_DIR", configuration.path().toLocal8Bit());
    QAction *scan = ZRAppDelegate::findMenuItem(window->menuBar()->actions(), u"doScan:"_s);
    if (!scan)
        return false;
    scan->trigger();
    auto *dialog = window->findChild<ZRScannerDialog *>();
    if (!dialog || !waitUntil([dialog] { return dialog->deviceList()->count() > 0; }))
        return false;
    dialog->resize(640, 380);
    waitUntil([] { return false; }, 300);
    const bool saved = zqSaveScreenshot(*dialog, output + u"/scanner-window.png"_s);
    dialog->reject();
    qunsetenv("SANE_CONFIG_DIR");
    return saved;
}

} // namespace

bool zrShootImportWindows(ZROpenedLibrary &document, const QString &output)
{
    const bool pane = shootPane(document, output);
    return shootScanner(document, output) && pane;
}
