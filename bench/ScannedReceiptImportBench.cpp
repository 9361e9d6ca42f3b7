// SPDX-License-Identifier: AGPL-3.0-or-later
// dk_scanned_receipt_import_bench [FOLDER] [COUNT]: imports COUNT (50) scanned receipts of FOLDER
// (../shared/data/receipts-dev/img from the working folder) into a new library through the whole import
// operation, with the import queue's own parallelism, and beside it runs the extraction tool's road alone on
// the same files with as many threads; prints seconds per receipt for both, their ratio, and whether both
// found the same values.
#include "ExtractionRoad.h"
#include "foundation/Decimal.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqOperationQueue.h"
#include "import/ImportLibraryOpening.h"
#include "import/ZRImport.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportSession.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Keeps the calling thread's event loop turning while it waits, so work that posts back to this
// thread can finish. The condition is tested before the first round of events, and one that
// already holds returns at once. There is no time limit: done has to become true eventually. The
// sleep keeps the wait from using a full core, at the price of a few milliseconds in the times
// measured around it.
void spin(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// Date and gross as one comparable text ("2018-12-25 9.00").
QString valuesText(const std::optional<QDateTime> &date, const QString &gross)
{
    // A missing part becomes "-", so a receipt with only a gross of 9.00 reads "- 9.00", and two
    // sides that both found nothing compare as equal.
    return (date ? date->date().toString(Qt::ISODate) : u"-"_s) + u" "_s + (gross.isEmpty() ? u"-"_s : gross);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the application object, whose constructor picks the platform plugin; with
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString folder = arguments.value(1, u"../shared/data/receipts-dev/img"_s);
    const int count = arguments.value(2, u"50"_s).toInt();
    QStringList files;
    // Sorted by name, so the same COUNT takes the same files on each run.
    for (const QString &name : QDir(folder).entryList({u"*.jpg"_s, u"*.png"_s}, QDir::Files, QDir::Name))
        files.append(QDir(folder).filePath(name));
    // A COUNT of 0 or one that isn't a number leaves the list empty and ends in the message below.
    files = files.mid(0, count);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no receipts in %s\n", qPrintable(folder));
        return 2;
    }
    const int threads = ZRImport::concurrentOperationCount();

    // The extraction tool's road alone, one script object per thread as the tool keeps one.
    std::map<QString, QString> extracted;
    // Guards the map while the pool's threads write to it; the main thread reads it only after the
    // pool is done.
    std::mutex extractedLock;
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    QElapsedTimer wall;
    wall.start();
    for (const QString &file : files) {
        // The jobs refer to locals of main, which is sound because main waits for the pool before
        // it goes on.
        pool.start([&, file] {
            thread_local JavascriptFeaturesAPI api;
            const ExtractionOutcome outcome = extractFile(file, api, std::nullopt);
            const QVariantMap info = outcome.info.value_or(QVariantMap());
            const std::optional<QDateTime> date =
                info.contains(u"date"_s) ? dateFromDays(info.value(u"date"_s).toLongLong()) : std::nullopt;
            // Taken only after the extraction, so the threads queue for the map write and not for
            // the work being timed.
            std::lock_guard guard(extractedLock);
            // The bare file name is a unique key here, since the files all come from one folder.
            extracted[QFileInfo(file).fileName()] = valuesText(date, decimalText(info.value(u"gross"_s)));
        });
    }
    // The searchable PDF's pages go into it on the main thread, which so keeps handling events meanwhile.
    spin([&] { return pool.waitForDone(0); });
    const double extractSeconds = wall.nsecsElapsed() / 1e9;

    // Declared before the library, so the folder is removed after the library object is released.
    QTemporaryDir root;
    const QString libraryFolder = QDir(root.path()).filePath(u"Bench.dorvane-kestrum"_s);
    if (!zqWriteImportTestLibrary(libraryFolder))
        return 1;
    const QString bundle = QFileInfo(QStringLiteral(DK_BUNDLE)).absoluteFilePath();
    std::shared_ptr<ZRDorvaneLibrary> library = zqReadImportTestLibrary(libraryFolder, bundle);
    // Opening and the creation of the operations stay outside the import's time, as the clock
    // restarts just before queueing.
    spin([&] { return library->libraryState() == LibraryState::ready; });
    auto &module = *static_cast<ZRImport *>(library->importModule());
    auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
    std::vector<std::shared_ptr<ZRImportOperation>> operations;
    for (const QString &file : files) {
        auto operation = std::make_shared<ZRImportOperation>(library);
        operation->setUrl(QUrl::fromLocalFile(file));
        operation->setImportSession(session);
        operations.push_back(operation);
    }
    wall.restart();
    for (const auto &operation : operations)
        module.importQueue().addOperation(operation);
    spin([&] {
        return std::all_of(operations.begin(), operations.end(), [](const auto &o) {
            return o->isFinished();
        });
    });
    const double importSeconds = wall.nsecsElapsed() / 1e9;

    int same = 0;
    int withValues = 0;
    int documents = 0;
    const std::shared_ptr<ManagedObjectContext> moc = library->moc();
    moc->performAndWait([&] {
        for (const DocumentSchema &doc : fetchDocumentsAndWait(*moc)) {
            ++documents;
            const QString name = QFileInfo(QUrl(doc.urlString()).toLocalFile()).fileName();
            const std::optional<QDateTime> date =
                doc.date().isValid() ? std::optional(doc.date()) : std::nullopt;
            // The comparison is between texts, so the number of decimals matters: 9 has to read
            // "9.00".
            const QString gross = doc.gross() ? QString::number(doc.gross()->toDouble(), 'f', 2) : QString();
            const QString values = valuesText(date, gross);
            // A name the extraction did not record gives an empty text, which no result of
            // valuesText equals, so it counts as different.
            if (values == extracted[name])
                ++same;
            else
                std::printf("  %s: import %s, extraction %s\n",
                            qPrintable(name),
                            qPrintable(values),
                            qPrintable(extracted[name]));
            if (date || !gross.isEmpty())
                ++withValues;
        }
    });
    // The files actually taken, not COUNT: 12 files with a COUNT of 50 divide the seconds by 12.
    const int n = int(files.size());
    std::printf("%d scanned receipts on %d threads\n", n, threads);
    std::printf("  extraction road alone: %.2f s, %.3f s per receipt\n", extractSeconds, extractSeconds / n);
    std::printf(
        "  import end to end:     %.2f s, %.3f s per receipt (%d imported, %d with a date or gross)\n",
        importSeconds,
        importSeconds / n,
        session->importCount.load(),
        withValues);
    std::printf("  import / extraction:   %.2fx (goal at most 1.30x)\n", importSeconds / extractSeconds);
    // Identical files are one document: the second is a duplicate.
    std::printf("  same date and gross as the extraction: %d of %d documents\n", same, documents);
    library->close();
    return 0;
}
