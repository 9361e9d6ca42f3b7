// SPDX-License-Identifier: AGPL-3.0-or-later
// Change capture and transaction writing as a library's main context meets them: 1,000 saves of one new
// document each, every save captured into its change record and written as the next transaction file
// (sealed for an encrypted library), each file made durable before the next. Prints files per second for
// plain and sealed libraries.
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "platform/crypto/ZqSealedBox.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace
{

constexpr int saveCount = 1000;

double filesPerSecond(bool sealed)
{
    QTemporaryDir folder;
    const QUrl libraryUrl = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Library.dorvane")));
    QDir().mkpath(libraryUrl.toLocalFile());
    auto storage = std::make_shared<ZqStorageSystem>(libraryUrl);
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.workspaceId = sealed ? QStringLiteral("BENCHSEALED") : QStringLiteral("BENCHPLAIN");
    info.workspaceType = QStringLiteral("dorvane2");
    if (sealed) {
        info.encryption = SyncEncryptionInfo{};
        info.encryption->salt = QStringLiteral("c2FsdA");
        storage->setEncryptionKey(*ZqSymmetricKey::fromBytes(QByteArray(32, 'k')));
    }
    storage->writeInfoFile(info);

    auto store = std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("cache.sqlite")),
                                               ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*main);
    ZqSyncManager manager(libraryUrl, storage, true);
    manager.attach(*main);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < saveCount; ++i) {
        ManagedObject *document = main->insertObject(QStringLiteral("DocumentSchema"));
        document->setValue(QStringLiteral("title"), QStringLiteral("Receipt %1").arg(i));
        main->processPendingChanges();
    }
    manager.waitUntilWritten();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (manager.status().localIndex != saveCount)
        std::fprintf(stderr,
                     "only %lld files were written\n",
                     static_cast<long long>(manager.status().localIndex));
    return saveCount / seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    // The per-machine folders go to a folder of this run, not into the user's data.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    const double plain = filesPerSecond(false);
    const double sealed = filesPerSecond(true);
    std::printf("%d one-record saves, captured and written:\n", saveCount);
    std::printf("  plain:  %8.1f files/s\n", plain);
    std::printf("  sealed: %8.1f files/s (goal: at least 200)\n", sealed);
    std::printf("  sealed / plain: %.2f\n", sealed / plain);
    return 0;
}
