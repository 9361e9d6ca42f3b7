// SPDX-License-Identifier: AGPL-3.0-or-later
// Times a rebuild of a machine's database from the transaction files of a library: N files (one new
// document each, written as change capture writes them, in chains of four clients) are read by a new
// machine whose status is rebuilt, in one sync pass, until the pass has saved. Prints the time, the
// files per second and what 1,000,000 files would take at that rate, and how the time splits between
// reading and applying the files and saving what they made. Beside it, the floor: the same files only read
// and decoded, on all cores; the rebuild's goals are at most twice that floor and at most 30 s for
// 1,000,000 files.
//
// usage: dk_sync_rebuild_bench [FILES]   (100,000 unless given)

#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqUid.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/SyncOperation.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const qint64 files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100000;
    QTemporaryDir root;
    // QDir's removal takes minutes over a hundred thousand files; the folder goes once everything else
    // has, through the file system's own recursive removal.
    root.setAutoRemove(false);

    struct Removal {
        std::string path;

        ~Removal()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
            if (error)
                std::fprintf(stderr, "could not remove %s: %s\n", path.c_str(), error.message().c_str());
        }
    } removal{root.path().toStdString()};

    const QString libraryPath = root.filePath(QStringLiteral("Library.dorvane"));
    QDir().mkpath(libraryPath);
    const QUrl libraryUrl = QUrl::fromLocalFile(libraryPath);
    auto storage = std::make_shared<ZqStorageSystem>(libraryUrl);
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.workspaceId = QStringLiteral("WSbench");
    info.workspaceType = QStringLiteral("dorvane2");
    const QString infoChecksum = storage->writeInfoFile(info);
    const auto model = ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE));

    // One line as capture writes it, from a real save; the files differ in uid and title.
    ZqJsonValue::Object line;
    {
        auto store = std::make_shared<SqliteStore>(root.filePath(QStringLiteral("source.sqlite")), model);
        auto main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
        ZqSyncManager source(libraryUrl, storage, false);
        source.attach(*main);
        main->insertObject(QStringLiteral("DocumentSchema"))
            ->setValue(QStringLiteral("title"), QStringLiteral("x"));
        main->processPendingChanges();
        main->save();
        source.waitUntilWritten();
        const std::optional<ZqTransactionFile> first =
            storage->readTransactionFile(source.localClientId(), 0);
        line = decodeSyncTransaction(first->data).lines.front().object();
        source.detach();
        QDir(libraryPath + QStringLiteral("/transactions")).removeRecursively();
    }

    QElapsedTimer clock;
    clock.start();
    const QStringList clients{zqNewUID(), zqNewUID(), zqNewUID(), zqNewUID()};
    std::vector<QString> previous(clients.size(), infoChecksum);
    std::vector<QString> paths;
    paths.reserve(size_t(files));
    for (qint64 n = 0; n < files; ++n) {
        const qsizetype client = n % clients.size();
        const qint64 index = n / clients.size();
        ZqJsonValue::Object change = line;
        change[QStringLiteral("_id")] = ZqJsonValue(zqNewUID());
        change[QStringLiteral("title")] = ZqJsonValue(QStringLiteral("Receipt %1").arg(n));
        const QByteArray bytes = encodeSyncTransaction({ZqJsonValue(change)},
                                                       1700000000000 + n,
                                                       previous[client],
                                                       QStringLiteral("bench"));
        previous[client] = ZqStorage::checksum(bytes);
        const QString path = libraryPath + u'/'
                             + *zqDistributedRelativePath(QStringLiteral("transactions"),
                                                          clients.at(client),
                                                          index,
                                                          storage->fileExtension());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        paths.push_back(path);
    }
    std::printf("wrote %lld transaction files in %.1f s\n",
                static_cast<long long>(files),
                clock.elapsed() / 1000.0);

    // The floor: every file read, its checksum taken and decoded, spread over all cores.
    clock.restart();
    {
        std::atomic<size_t> next = 0;
        std::atomic<qint64> decoded = 0;
        const auto work = [&] {
            for (size_t i = next++; i < paths.size(); i = next++) {
                QFile file(paths[i]);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                const QString checksum = ZqStorage::checksum(bytes);
                if (!checksum.isEmpty() && !decodeSyncTransaction(bytes).lines.empty())
                    ++decoded;
            }
        };
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
            threads.emplace_back(work);
        for (std::thread &thread : threads)
            thread.join();
        if (decoded != files)
            return 1;
    }
    const double floorSeconds = clock.elapsed() / 1000.0;
    std::printf("floor: read and decoded the %lld files on %u cores in %.2f s\n",
                static_cast<long long>(files),
                std::thread::hardware_concurrency(),
                floorSeconds);

    // The rebuilding machine reaches the folder by another path: a per-machine area of its own.
    const QString otherPath = root.filePath(QStringLiteral("other"));
    QDir().mkpath(otherPath);
    QFile::link(libraryPath, otherPath + QStringLiteral("/Library.dorvane"));
    const QUrl otherUrl = QUrl::fromLocalFile(otherPath + QStringLiteral("/Library.dorvane"));
    auto store = std::make_shared<SqliteStore>(root.filePath(QStringLiteral("rebuilt.sqlite")), model);
    auto main = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*main);
    ZqSyncManager manager(otherUrl, std::make_shared<ZqStorageSystem>(otherUrl), true);
    manager.attach(*main);
    clock.restart();
    SyncOperation pass(manager, 1);
    qint64 readMilliseconds = 0;
    pass.setReadFinishedHook([&] { readMilliseconds = clock.elapsed(); });
    pass.run(*main, [] { return false; });
    const double seconds = clock.elapsed() / 1000.0;
    const qint64 documents = main->count(FetchRequest(QStringLiteral("DocumentSchema")));
    std::printf(
        "rebuilt %lld documents from %lld files in %.1f s: %.0f files/s, 1,000,000 files would take %.0f s\n",
        static_cast<long long>(documents),
        static_cast<long long>(files),
        seconds,
        files / seconds,
        1000000.0 / (files / seconds));
    std::printf("read and applied in %.1f s, saved in %.1f s\n",
                readMilliseconds / 1000.0,
                seconds - readMilliseconds / 1000.0);
    const double million = 1000000.0 / (files / seconds);
    std::printf("1,000,000 files: %.0f s, goal at most 30 s: %s\n",
                million,
                million <= 30 ? "met" : "missed");
    std::printf("rebuild / floor: %.1f, goal at most 2: %s\n",
                seconds / floorSeconds,
                seconds <= 2 * floorSeconds ? "met" : "missed");
    std::fflush(stdout);
    manager.detach();
    return documents == files ? 0 : 1;
}
