// SPDX-License-Identifier: AGPL-3.0-or-later
// Imports 1,000 one-page text PDFs into a new library through the whole import operation, eight at a
// time, and prints documents per second and where the operations spent their time.
#include "foundation/ZqOperationQueue.h"
#include "import/ImportLibraryOpening.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "support/MinimalPdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{

constexpr int documentCount = 1000;
constexpr int threads = 8;

// Nanoseconds summed over all operations. They are atomic because up to eight operations add to
// them at once. As sums over threads they can exceed the elapsed time: eight threads busy for 2 s
// add up to 16 s.
std::atomic<qint64> totalNs = 0;
std::atomic<qint64> contentNs = 0;
std::atomic<qint64> featuresNs = 0;
std::atomic<qint64> duplicateNs = 0;
std::atomic<qint64> recordNs = 0;
std::atomic<qint64> finishNs = 0;
std::atomic<qint64> successNs = 0;
std::atomic<qint64> applyNs = 0;

// The calling thread's processor time.
qint64 threadCpuNs()
{
    // This clock stands still while the thread waits, so an idle event loop adds next to nothing.
    // Each thread has its own, so two readings can be subtracted only when both were taken on the
    // same thread.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs the step on the calling thread and adds its elapsed time, waits for other threads included.
// Nothing is added if the step throws.
template <typename Step> void timed(std::atomic<qint64> &sum, Step &&step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    sum += timer.nsecsElapsed();
}

// Measures an import without changing it: both overrides hand the work on to the base class or to
// the given body and only add up times.
class TimedOperation : public ZRImportOperation
{
public:
    using ZRImportOperation::ZRImportOperation;

    // Takes the whole operation, so the total also holds what happens between the steps. That part
    // is printed as "the rest".
    void main() override
    {
        QElapsedTimer timer;
        timer.start();
        ZRImportOperation::main();
        totalNs += timer.nsecsElapsed();
    }

    // The body must run exactly once on every path, or the import would lose or repeat a step. The
    // timed cases run it inside timed and return; whatever leaves the switch reaches the plain
    // call at the end.
    void runStep(Step step, const std::function<void()> &body) override
    {
        switch (step) {
        case Step::processLocalContent:
            return timed(contentNs, body);
        case Step::extractFeaturesAndText:
            return timed(featuresNs, body);
        case Step::handleDuplicateIfNeeded:
            return timed(duplicateNs, body);
        case Step::createDocumentIfNeeded:
            return timed(recordNs, body);
        case Step::applyFoundValues:
            return timed(applyNs, body);
        case Step::finishImport:
            return timed(finishNs, body);
        case Step::handleSuccessfulImport:
            return timed(successNs, body);
        // Has no sum of its own, so its time would show up in "the rest". The switch has no
        // default, which lets the compiler warn about a step added later.
        case Step::processRemoteContent:
            break;
        }
        body();
    }
};

// Runs the event loop as the application's main thread does, so that a hop from an operation to the
// main thread is served at once, until the condition holds.
void spin(const std::function<bool()> &done)
{
    // The loop is left only from the timer, so a condition that already holds is answered here
    // without waiting for the first tick.
    if (done())
        return;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The condition is polled every 5 ms, so the end may be noticed about that much late. There is
    // no time limit: a condition that never comes true keeps the loop running.
    check.start(5);
    loop.exec();
}

} // namespace

// Opens the library, prepares all operations, and only then starts the clocks and fills the queue.
// Exit code 1 means the library or the PDFs could not be written; missed goals are only printed.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("Bench.dorvane-kestrum"));
    const QString sources = QDir(root.path()).filePath(QStringLiteral("sources"));
    if (!zqWriteImportTestLibrary(folder) || !QDir().mkpath(sources))
        return 1;
    QList<QString> paths;
    for (int i = 0; i < documentCount; ++i) {
        // The number in the text differs from page to page, so no two files have the same bytes
        // and the duplicate test sees a thousand different documents. The file invoice-0.pdf holds
        // "Invoice 1".
        MinimalPdf::Page page;
        page.content = MinimalPdf::text(72,
                                        700,
                                        12,
                                        "Invoice " + QByteArray::number(i + 1)
                                            + " dated 12.03.2024, total 119.00 EUR, VAT 19.00");
        const QString path = QDir(sources).filePath(QStringLiteral("invoice-%1.pdf").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(MinimalPdf::build({page})) <= 0)
            return 1;
        paths.append(path);
    }

    const QString bundle = QFileInfo(QStringLiteral(DK_BUNDLE)).absoluteFilePath();
    std::shared_ptr<ZRDorvaneLibrary> library = zqReadImportTestLibrary(folder, bundle);
    // The event loop has to run here, as the library gets ready while it is served. Nothing is
    // queued before that.
    spin([&] { return library->libraryState() == LibraryState::ready; });
    // The cast is unchecked and relies on the library's import module being a ZRImport.
    auto &module = *static_cast<ZRImport *>(library->importModule());
    module.importQueue().setMaxConcurrentOperationCount(threads);

    // One session is shared by all operations, so its importCount is the number of documents
    // imported in the whole run.
    auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
    std::vector<std::shared_ptr<TimedOperation>> operations;
    for (const QString &path : paths) {
        // Operations are made before the clock starts, so their construction is not measured. The
        // vector shares ownership and keeps each one alive for the isFinished test, whatever the
        // queue does with it.
        auto operation = std::make_shared<TimedOperation>(library);
        operation->setUrl(QUrl::fromLocalFile(path));
        operation->setImportSession(session);
        operations.push_back(operation);
    }
    // Both readings are starting values to subtract later, so saves and processor time spent on
    // opening the library are left out.
    const std::uint64_t savesBefore = library->moc()->store().saveCount();
    const qint64 mainBefore = threadCpuNs();
    QElapsedTimer wall;
    wall.start();
    for (const auto &operation : operations)
        module.importQueue().addOperation(operation);
    spin([&] {
        return std::all_of(operations.begin(), operations.end(), [](const auto &o) {
            return o->isFinished();
        });
    });
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double mainSeconds = (threadCpuNs() - mainBefore) / 1e9;
    const double total = totalNs / 1e9;
    // Only documents the session counted enter the rate, so failed imports lower it: 1000 in 4 s
    // give 250 per second, 900 give 225.
    const double perSecond = session->importCount / seconds;
    std::printf(
        "imported %d of %d documents on %d threads in %.2f s: %.1f documents per second, goal at least "
        "200: %s\n",
        session->importCount.load(),
        documentCount,
        threads,
        seconds,
        perSecond,
        perSecond >= 200 ? "met" : "missed");
    // With 200 saves for 1000 documents this prints 5.0 documents per transaction. Without any
    // save it prints 0 instead of dividing by zero.
    const std::uint64_t saves = library->moc()->store().saveCount() - savesBefore;
    std::printf("store transactions %llu, documents per transaction %.1f\n",
                static_cast<unsigned long long>(saves),
                saves > 0 ? double(session->importCount) / double(saves) : 0.0);
    // The main thread serves every save; the busier it is, the longer the imports wait for it.
    std::printf("main thread busy %.2f s (%.0f %% of the time), per document %.2f ms\n",
                mainSeconds,
                100 * mainSeconds / seconds,
                1000 * mainSeconds / documentCount);
    std::printf("operation time %.2f s over all threads, per document %.1f ms:\n",
                total,
                1000 * total / documentCount);
    // Shares are parts of the summed operation time, not of the elapsed time: 2 s out of 16 s over
    // all threads print as 12.5 %.
    auto share = [total](const char *what, qint64 ns) {
        std::printf("  %-42s %5.1f %%\n", what, 100.0 * (ns / 1e9) / total);
    };
    share("reading and checking the file", contentNs);
    share("text and feature script", featuresNs);
    share("duplicate test (hashing, claim)", duplicateNs);
    share("document record and its first save", recordNs);
    share("applying the found values", applyNs);
    share("storing the files", finishNs);
    share("final save, count and notifications", successNs);
    // What is left of the total after the seven timed steps, so the printed shares add up to 100 %
    // before rounding.
    share("the rest (context, clean-up)",
          totalNs - contentNs - featuresNs - duplicateNs - recordNs - applyNs - finishNs - successNs);
    // Both over all threads in the same run: the whole operation against its text and feature script.
    const double ratio = featuresNs > 0 ? double(totalNs) / double(featuresNs) : 0;
    // The ratio is 0 when no feature time was recorded, and the test above zero keeps that from
    // being printed as met.
    std::printf("operation / text and feature script: %.2f, goal at most 1.5: %s\n",
                ratio,
                ratio > 0 && ratio <= 1.5 ? "met" : "missed");
    // Closed before main returns, as the temporary folder that holds the library is removed then.
    library->close();
    return 0;
}
