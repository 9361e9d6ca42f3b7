// SPDX-License-Identifier: AGPL-3.0-or-later
// Two computers whose per-machine folders are copies of one (a home restored from a backup on a second
// computer, a cloned virtual machine) start with the same client id. Each finds the other's files in its
// client folder, the one that notices takes a client id of its own, and both read what the other wrote.

#include "SyncLibraryMachine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(SyncCopiedHomeTest, TwoComputersWithOneCopiedHomeReadEachOthersChanges)
{
    QTemporaryDir root;
    const QString shared = root.filePath(QStringLiteral("shared/Library.dorvane"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // The second computer reaches the same folder by a path of its own (its own per-machine folder).
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("second"))));
    const QString second = root.filePath(QStringLiteral("second/Library.dorvane"));
    ASSERT_TRUE(QFile::link(shared, second));
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.workspaceId = QStringLiteral("WS") + QString::number(qHash(root.path()));
    info.workspaceType = QStringLiteral("dorvane2");
    ZqStorageSystem(QUrl::fromLocalFile(shared)).writeInfoFile(info);

    QString firstClient;
    {
        Machine original(shared, QString());
        original.open(0, false);
        original.addTag(QStringLiteral("Before the copy"));
        ASSERT_TRUE(original.manager->flush());
        firstClient = original.manager->localClientId();
    }
    copyMachineFolder(info.workspaceId, shared, second);

    auto original = std::make_unique<Machine>(shared, QString());
    auto copy = std::make_unique<Machine>(second, QString());
    original->open(0, false);
    copy->open(0, false);
    EXPECT_EQ(copy->manager->localClientId(), firstClient) << "the copy starts as the same client";
    EXPECT_FALSE(copy->manager->freshBuild());

    original->addTag(QStringLiteral("Original"));
    copy->addTag(QStringLiteral("Copy"));
    for (int round = 0; round < 2; ++round) {
        for (Machine *machine : {original.get(), copy.get()}) {
            machine->manager->triggerSyncImmediate(QStringLiteral("Test"));
            ASSERT_TRUE(spinUntil([&] { return !machine->manager->isSyncPassQueued(); }));
            machine->manager->waitUntilWritten();
        }
    }

    EXPECT_NE(copy->manager->localClientId(), original->manager->localClientId());
    for (Machine *machine : {original.get(), copy.get()}) {
        SCOPED_TRACE(machine->libraryUrl.toLocalFile().toStdString());
        EXPECT_TRUE(machine->hasTag(QStringLiteral("Before the copy")));
        EXPECT_TRUE(machine->hasTag(QStringLiteral("Original")));
        EXPECT_TRUE(machine->hasTag(QStringLiteral("Copy")));
        EXPECT_EQ(machine->manager->pendingRecordCount(), 0);
    }
}

} // namespace
