// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the opening of a library of 100,000 documents whose per-machine database is current, from read()
// to the ready state: the info file, the database stack over the existing file, change capture, the
// modules, the document count and the default document type. The start-up sync pass is a stand-in that
// ends at once (with a current status the real pass finds nothing to do either). Prints each run and the
// median.

#include "foundation/ZqUid.h"
#include "library/RecordingSyncEngine.h"
#include "library/SyncInfoFile.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/AppWorkspace.h"
#include "model/CoreDataStack.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr int documentCount = 100000;
constexpr int runs = 5;

void buildDatabase(const QUrl &databaseUrl)
{
    std::unique_ptr<ManagedObjectContext> moc =
        zqSetupCoreDataStack(databaseUrl, QStringLiteral(DK_BUNDLE), std::make_shared<AppWorkspace>());
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000);
    for (int n = 0; n < documentCount; ++n) {
        DocumentSchema document(zqCreateRecordObject(*moc,
                                                     QStringLiteral("DocumentSchema"),
                                                     std::nullopt,
                                                     QStringLiteral("Receipt")));
        document.setDate(start.addSecs(qint64(n) * 600));
        document.setCurrencyCode(n % 7 ? QStringLiteral("EUR") : QStringLiteral("CHF"));
        document.setConfirmed(n % 3 != 0);
        document.setVia(QStringLiteral("bench"));
    }
    if (!moc->save())
        std::fprintf(stderr, "saving the library failed\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures appear as they come, also into a file
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Bench.dorvane-kestrum"));
    QDir().mkpath(folder);
    SyncInfoFile info;
    info.apiVersion = 5;
    info.createDate = 1700000000;
    info.workspaceId = zqNewUID();
    info.workspaceType = QStringLiteral("dorvane2");
    QFile infoFile(QDir(folder).filePath(QStringLiteral("info.json")));
    if (!infoFile.open(QIODevice::WriteOnly) || infoFile.write(info.encoded()) < 0)
        return 1;
    infoFile.close();
    const QUrl databaseUrl = QUrl::fromLocalFile(root.filePath(QStringLiteral("local/library.sqlite")));

    QElapsedTimer building;
    building.start();
    buildDatabase(databaseUrl);
    std::printf("built %d documents in %.1f s\n", documentCount, building.elapsed() / 1000.0);

    ZRLibraryServices services;
    services.bundle = QStringLiteral(DK_BUNDLE);
    services.makeSyncEngine = [databaseUrl](ZRDorvaneLibrary &, bool forceRebuild) {
        return std::make_shared<RecordingSyncEngine>(databaseUrl, forceRebuild);
    };

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto library = std::make_shared<ZRDorvaneLibrary>(services);
        library->setFileURL(QUrl::fromLocalFile(folder));
        library->read(QUrl::fromLocalFile(folder), QStringLiteral("de.quellard.dorvane.library"));
        while (library->libraryState() != LibraryState::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double seconds = timer.nsecsElapsed() / 1e9;
        times.push_back(seconds);
        std::printf("run %d: ready after %.3f s (count %lld)\n",
                    run + 1,
                    seconds,
                    (long long)library->count());
        library->close();
    }
    std::sort(times.begin(), times.end());
    std::printf("open to ready, %d documents: median %.3f s (goal < 1 s)\n", documentCount, times[runs / 2]);
    return 0;
}
