// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppImportScreenshots.h"

#include "app/ZRAppDelegate.h"
#include "app/ZROpenedLibrary.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "foundation/ui/ZqAlertDialog.h"
#include "import/ZRImportSession.h"
#include "import/ZRSources.h"
#include "import/ui/ZRScannerDialog.h"
#include "import/ui/ZRTrackedFoldersPane.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/SourceSchema.h"
#include "window/ui/ZRDorvaneWindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// Runs a nested event loop that tests the condition every 50 ms until it holds or the time is up.
// Timers, painting and workers' results go on meanwhile, so a condition that is always false makes
// a plain pause, as with the 300 ms waits below. The first test comes after 50 ms, even if the
// condition holds already.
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
    // Tests once more, so the answer is right whichever timer ended the loop; the condition must
    // therefore bear repeated calls.
    return condition();
}

bool shootPane(ZROpenedLibrary &document, const QString &output)
{
    auto *sources = ZRSources::of(*document.library());
    // In the home folder, so that the pane shows the paths as a user sees them.
    QTemporaryDir folders(QDir::homePath() + u"/Receipts-XXXXXX"_s);
    if (!sources || !folders.isValid())
        return false;
    // Set before any folder is added, so that files handed to this importer are dropped instead of
    // imported.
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
    // An empty list has no item 0; the picture is then taken without a selection.
    if (QListWidgetItem *first = pane.list()->item(0))
        first->setSelected(true);
    pane.show();
    waitUntil([] { return false; }, 300);
    const bool saved = zqSaveScreenshot(pane, output + u"/tracked-folders-pane.png"_s);
    // Collects the uids first, so the records are not being walked while folders are removed. This
    // takes out every tracked folder of the library, and does so before the temporary folders are
    // deleted on return.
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
    // Closing writes the buffered line to disk, where the scanner library can read it.
    dll.close();
    // Must come before the scan command is triggered, so that the device search finds the
    // configuration written above.
    qputenv("SANE_CONFIG_DIR", configuration.path().toLocal8Bit());
    QAction *scan =
        ZRAppDelegate::findMenuItem(window->menuBar()->actions(), ZqAction::doImportFromScannerWithFileMode);
    if (!scan)
        return false;
    scan->trigger();
    // The action hands back no pointer, so the dialog is looked for among the visible top-level
    // windows. This relies on trigger() returning while the dialog is still open.
    ZRScannerDialog *dialog = nullptr;
    for (QWidget *shown : QApplication::topLevelWidgets()) {
        if (auto *scanner = qobject_cast<ZRScannerDialog *>(shown); scanner && scanner->isVisible())
            dialog = scanner;
    }
    // The devices may be listed some time after the dialog opens; the wait lasts up to the default
    // 20 seconds.
    if (!dialog || !waitUntil([dialog] { return dialog->deviceList()->count() > 0; }))
        return false;
    dialog->resize(640, 380);
    waitUntil([] { return false; }, 300);
    const bool saved = zqSaveScreenshot(*dialog, output + u"/scanner-window.png"_s);
    dialog->reject();
    qunsetenv("SANE_CONFIG_DIR");
    return saved;
}

// A one-page PDF with a line of text, as a small receipt.
QByteArray receiptPdf(const QString &line)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A6));
    QPainter painter(&writer);
    // The units are dots at the writer's default 1200 per inch: the text starts about 4 mm across,
    // with its baseline about 8.5 mm down.
    painter.drawText(QPointF(200, 400), line);
    // Ending the painter writes the closing part of the PDF; bytes returned before that would be
    // incomplete.
    painter.end();
    return bytes;
}

// The end alert of a batch that holds a file the library has already and one that is no PDF, shown by
// the application's own alert dialog.
bool shootImportEndAlert(ZROpenedLibrary &document, const QString &output)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = document.library();
    QTemporaryDir files;
    if (!library || !files.isValid())
        return false;
    // Answers an empty URL when the file can't be opened or takes fewer bytes than given. The file
    // is closed on return, so its content is on disk before the import gets the URL.
    const auto write = [&files](const QString &name, const QByteArray &bytes) {
        QFile file(files.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
                   ? QUrl::fromLocalFile(file.fileName())
                   : QUrl();
    };
    // Made once and used for all three receipt files: a PDF written anew carries its own creation
    // date, so its bytes could differ and the copies would not be exact.
    const QByteArray coffee = receiptPdf(u"Corner Cafe  Coffee 3.50  Total EUR 3.50"_s);
    const qint64 before = library->count();
    library->doImport({write(u"Corner Cafe.pdf"_s, coffee)});
    // The library may hold documents already, so the wait is for a rise above the earlier count.
    // Only then is the receipt there for the batch below to repeat.
    if (!waitUntil([&] { return library->count() > before; }))
        return false;
    waitUntil([] { return false; }, 1500);
    bool saved = false;
    // The alert runs its own loop while it shows: the shot is taken from inside it.
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            // Stopped before the shot is scheduled, or the next tick, 100 ms later, would find the
            // same box and schedule another.
            poll.stop();
            // The delay lets the box finish painting. With the box as context, the shot is dropped
            // if the box is gone by then.
            QTimer::singleShot(300, box, [&saved, box, output] {
                saved = zqSaveScreenshot(*box, output + u"/import-end-alert.png"_s);
                // Closes the box, which ends the alert's own loop and lets the import go on.
                box->accept();
            });
            return;
        }
    });
    poll.start();
    // The application's own alert dialog, for this shot only: elsewhere an alert would wait for a click.
    zqInstallAlertDialog();
    library->doImport({write(u"Corner Cafe (copy).pdf"_s, coffee),
                       write(u"Train ticket.pdf"_s, "This is a text saved under a .pdf name.\n"),
                       write(u"Corner Cafe (again).pdf"_s, coffee)});
    // Only a successful shot sets the flag, so a failed one uses up the full 20 seconds.
    waitUntil([&] { return saved; });
    zqSetAlertHandler({});
    return saved;
}

} // namespace

// The first two results are stored and the scanner is shot before they are combined, so one
// failure doesn't keep the other pictures from being made.
bool zrShootImportWindows(ZROpenedLibrary &document, const QString &output)
{
    const bool pane = shootPane(document, output);
    const bool alert = shootImportEndAlert(document, output);
    return shootScanner(document, output) && pane && alert;
}
