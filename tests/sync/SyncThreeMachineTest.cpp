// SPDX-License-Identifier: AGPL-3.0-or-later
// Three machines share one library folder and edit it at once: random new documents and tags, edits of
// titles, notes, stars, tax lines and document files, and deletions, with sync passes in between. In the end
// every machine holds the same records, none that any machine made is missing, and the integrity check passes
// for each. Long runs: DK_SYNC_CONVERGE_EDITS (edits in all, 300 unless set) and DK_SYNC_CONVERGE_SEED.

#include "SyncMachine.h"
#include "SyncRandomEdits.h"
#include "foundation/ZqMainSync.h"
#include "support/ZqLogRecorder.h"
#include "sync/LibraryVerifier.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace
{

qint64 environmentNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

TEST(SyncThreeMachineTest, ConcurrentEditsConvergeAndVerify)
{
    const qint64 edits = environmentNumber("DK_SYNC_CONVERGE_EDITS", 300);
    const quint32 seed = quint32(environmentNumber("DK_SYNC_CONVERGE_SEED", 36));
    SCOPED_TRACE(QStringLiteral("seed %1, %2 edits").arg(seed).arg(edits).toStdString());
    QRandomGenerator random(seed);

    QTemporaryDir root;
    const QString shared = root.path() + QStringLiteral("/shared/Library.dorvane");
    ASSERT_TRUE(QDir().mkpath(shared));
    std::vector<std::unique_ptr<Machine>> machines;
    machines.push_back(std::make_unique<Machine>(shared, root.path() + QStringLiteral("/0.sqlite")));
    for (int i = 1; i < 3; ++i) {
        // Each further machine reaches the folder by a path of its own, so it gets its own client.
        const QString place = root.path() + QStringLiteral("/m%1").arg(i);
        ASSERT_TRUE(QDir().mkpath(place));
        ASSERT_TRUE(QFile::link(shared, place + QStringLiteral("/Library.dorvane")));
        machines.push_back(std::make_unique<Machine>(place + QStringLiteral("/Library.dorvane"),
                                                     root.path() + QStringLiteral("/%1.sqlite").arg(i)));
    }
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.workspaceId = QStringLiteral("WS") + QString::number(qHash(root.path()));
    info.workspaceType = QStringLiteral("dorvane2");
    machines[0]->storage->writeInfoFile(info);
    for (auto &machine : machines)
        machine->open(0, false);

    // Every record any machine made, and the uids each machine knows (it edits only those).
    QSet<QString> made;
    std::vector<QStringList> known(machines.size());
    // While the random edits go on, some passes find the user editing while they read.
    bool editDuringPasses = true;
    qint64 pausedEdit = edits;
    const auto sync = [&](size_t index) {
        Machine &machine = *machines[index];
        machine.manager->setPassReadFinishedHook([&, index] {
            if (editDuringPasses && random.bounded(2) == 0)
                zqMainSync([&] {
                    syncRandomEdit(*machines[index]->main, known[index], random, ++pausedEdit, made);
                });
        });
        machine.manager->triggerSyncImmediate(QStringLiteral("Test"));
        ASSERT_TRUE(spinUntil([&] { return !machine.manager->isSyncPassQueued(); }));
        known[index].clear();
        for (const auto &[uid, values] : syncRecordSnapshot(*machine.main))
            known[index].append(uid);
    };

    QElapsedTimer clock;
    clock.start();
    for (qint64 edit = 0; edit < edits; ++edit) {
        const size_t index = random.bounded(int(machines.size()));
        Machine &machine = *machines[index];
        syncRandomEdit(*machine.main, known[index], random, edit, made, [&machine](const QByteArray &data) {
            return syncStoreAsset(*machine.manager, *machine.storage, data);
        });
        machine.main->processPendingChanges();
        ASSERT_TRUE(machine.main->save());
        machine.manager->waitUntilWritten();
        if (random.bounded(4) == 0)
            sync(random.bounded(int(machines.size())));
    }
    // Two rounds: the first brings every machine every file, the second what the first round's passes
    // may have written (they write none for remote changes).
    editDuringPasses = false;
    for (int round = 0; round < 2; ++round)
        for (size_t index = 0; index < machines.size(); ++index)
            sync(index);
    std::printf("[          ] %lld edits on 3 machines converged in %lld ms\n",
                static_cast<long long>(edits),
                static_cast<long long>(clock.elapsed()));

    // The run made tax lines and files, so that the comparison below covers them.
    qsizetype withTax = 0;
    qsizetype withFile = 0;
    for (ManagedObject *object : zqFetchRecordObjects(*machines[0]->main,
                                                      QStringLiteral("DocumentSchema"),
                                                      std::nullopt,
                                                      std::nullopt)
                                     .value_or(QList<ManagedObject *>())) {
        const DocumentSchema document(object);
        withTax += document.zqTaxDetailsList().isEmpty() ? 0 : 1;
        withFile += document.zqAsset() ? 1 : 0;
    }
    EXPECT_GT(withTax, 0);
    EXPECT_GT(withFile, 0);

    const std::map<QString, QString> first = syncRecordSnapshot(*machines[0]->main);
    for (const QString &uid : std::as_const(made))
        EXPECT_TRUE(first.contains(uid)) << uid.toStdString();
    for (size_t index = 1; index < machines.size(); ++index) {
        SCOPED_TRACE(index);
        const std::map<QString, QString> other = syncRecordSnapshot(*machines[index]->main);
        EXPECT_EQ(other.size(), first.size());
        for (const auto &[uid, values] : first) {
            const auto found = other.find(uid);
            ASSERT_NE(found, other.end()) << uid.toStdString();
            EXPECT_EQ(found->second.toStdString(), values.toStdString()) << uid.toStdString();
        }
    }

    for (auto &machine : machines) {
        ZqLogRecorder log;
        zqVerifyLibraryIntegrity(machine->storage.get());
        EXPECT_EQ(
            log.messages(ZqLogLevel_user, QStringLiteral("Verify: \u2705 Library integrity check passed"))
                .size(),
            1)
            << log.messages().join(u'\n').toStdString();
    }
}

} // namespace
