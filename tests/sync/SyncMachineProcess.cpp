// SPDX-License-Identifier: AGPL-3.0-or-later
// One machine of a many-machine sync run through a real sync tool: opens a library folder (making its
// info file first with --create), makes random edits at a steady pace while it syncs every second, then
// says it is done (a file NAME.done in the done folder, which the sync tool carries to the others), waits
// for every peer's, and syncs on until its records have not changed for the settle time. It prints its
// records' digest and count and the integrity check's outcome, and exits 0 when the check passed.
// The application-data root (its per-machine folder) comes from the environment (HOME, XDG_DATA_HOME).
//
// usage: dk_sync_machine [--create] LIBRARY MODEL NAME EDITS SEED DONE_FOLDER PEERS SETTLE_SECONDS

#include "SyncRandomEdits.h"
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/LibraryVerifier.h"
#include "sync/SyncStatusFile.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <exception>
#include <memory>

namespace
{

// Prints the integrity check's lines as they come.
struct PrintingHandler : ZqLogHandler {
    void log(ZqLogLevel,
             const char *,
             const char *,
             int,
             const std::optional<QString> &,
             const QString &message,
             const QVariant &) override
    {
        if (message.startsWith(QStringLiteral("Verify:")) || message.startsWith(QStringLiteral("  "))) {
            std::printf("%s\n", message.toUtf8().constData());
            if (message.contains(QStringLiteral("check passed")))
                passed = true;
        }
    }

    void flush() override {}

    bool passed = false;
};

void spin(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool create = arguments.removeAll(QStringLiteral("--create")) > 0;
    if (arguments.size() != 8) {
        std::fprintf(stderr,
                     "usage: %s [--create] LIBRARY MODEL NAME EDITS SEED DONE_FOLDER PEERS SETTLE_SECONDS\n",
                     argv[0]);
        return 2;
    }
    const QString name = arguments.at(2);
    const qint64 edits = arguments.at(3).toLongLong();
    QRandomGenerator random(arguments.at(4).toUInt());
    const QString doneFolder = arguments.at(5);
    const int peers = arguments.at(6).toInt();
    const int settleMs = arguments.at(7).toInt() * 1000;
    try {
        const QUrl libraryUrl = QUrl::fromLocalFile(arguments.at(0));
        auto storage = std::make_shared<ZqStorageSystem>(libraryUrl);
        if (create) {
            QDir().mkpath(arguments.at(0));
            SyncInfoFile info;
            info.apiVersion = ZqStorage::infoFileApiVersion;
            info.workspaceId = QStringLiteral("WS") + name;
            info.workspaceType = QStringLiteral("dorvane2");
            storage->writeInfoFile(info);
        }
        // A machine that joins waits until the sync tool has brought the info file.
        QDeadlineTimer infoDeadline(120000);
        while (!QFileInfo::exists(arguments.at(0) + QStringLiteral("/info.json"))
               && !infoDeadline.hasExpired())
            spin(200);

        ZqSyncManager manager(libraryUrl, storage, false);
        auto store =
            std::make_shared<SqliteStore>(localDatabaseURL(manager.workspaceId(), libraryUrl).toLocalFile(),
                                          ModelDescription::fromFile(arguments.at(1)));
        std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
        manager.setSyncInterval(1.0);
        manager.addObservers(*main);
        manager.triggerSyncImmediate(QStringLiteral("Initial setup"));

        QElapsedTimer clock;
        clock.start();
        QSet<QString> made;
        for (qint64 edit = 0; edit < edits; ++edit) {
            QStringList known;
            for (const auto &[uid, values] : syncRecordSnapshot(*main))
                known.append(uid);
            syncRandomEdit(*main, known, random, edit, made, [&](const QByteArray &data) {
                return syncStoreAsset(manager, *storage, data);
            });
            main->processPendingChanges();
            main->save();
            spin(20);
        }
        manager.waitUntilWritten();
        std::printf("%s: %lld edits in %lld ms\n",
                    name.toUtf8().constData(),
                    static_cast<long long>(edits),
                    static_cast<long long>(clock.elapsed()));
        QDir().mkpath(doneFolder);
        QFile done(doneFolder + u'/' + name + QStringLiteral(".done"));
        if (!done.open(QIODevice::WriteOnly))
            return 3;
        done.close();

        const auto peersDone = [&] {
            return QDir(doneFolder).entryList({QStringLiteral("*.done")}, QDir::Files).size() >= peers;
        };
        QDeadlineTimer peersDeadline(600000);
        while (!peersDone() && !peersDeadline.hasExpired())
            spin(200);
        // Settled: no change for the settle time while passes run every second.
        QString digest = syncSnapshotDigest(syncRecordSnapshot(*main));
        QElapsedTimer unchanged;
        unchanged.start();
        while (unchanged.elapsed() < settleMs) {
            spin(500);
            const QString now = syncSnapshotDigest(syncRecordSnapshot(*main));
            if (now != digest) {
                digest = now;
                unchanged.restart();
            }
        }
        const std::map<QString, QString> records = syncRecordSnapshot(*main);
        qsizetype missing = 0;
        for (const QString &uid : std::as_const(made))
            missing += records.count(uid) == 0 ? 1 : 0;
        std::printf("%s: records %zu, own records missing %lld, converged after %lld ms\n",
                    name.toUtf8().constData(),
                    records.size(),
                    static_cast<long long>(missing),
                    static_cast<long long>(clock.elapsed()));
        std::printf("%s: digest %s\n",
                    name.toUtf8().constData(),
                    syncSnapshotDigest(records).toUtf8().constData());
        auto printing = std::make_shared<PrintingHandler>();
        ZqLogHub::shared().addHandler(printing);
        zqVerifyLibraryIntegrity(storage.get());
        ZqLogHub::shared().removeHandler(printing.get());
        manager.removeObservers();
        // A pass still running gives up; it works in the main context until then.
        while (manager.isSyncPassQueued())
            spin(20);
        std::fflush(stdout);
        return printing->passed && missing == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s failed: %s\n", name.toUtf8().constData(), error.what());
        return 1;
    }
}
