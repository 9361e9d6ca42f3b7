// SPDX-License-Identifier: AGPL-3.0-or-later
// A local edit made on the main context while a sync pass has read a record and not yet saved it: the
// pass must never put its older value over the edit. The pass is stopped between its read and its save
// by its hook, where the edit is made.

#include "SyncMachine.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonValue.h"
#include "foundation/ZqMainSync.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncOperation.h"
#include "sync/SyncStatusFile.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/SyncValueHelpers.h"
#include "sync/ZqSyncHistoryCache.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace
{

using Values = std::map<QString, QString>;

struct LocalEditCase {
    const char *name;
    Values original; // the record as both machines have it first
    Values remote;   // what the other machine changes
    Values local;    // what this machine changes while its pass waits to save
    Values expected; // what both machines hold in the end
};

// A tag set as its tags, sorted and comma-separated.
QString tagsText(const std::optional<QString> &json)
{
    QStringList tags;
    for (const auto &[tag, on] : decodeJSONObjectString(json)) {
        if (on)
            tags.append(tag);
    }
    tags.sort();
    return tags.join(u',');
}

// A key's value as the cases name it: a tag set as its tags.
QString valueText(ManagedObject *object, const QString &key)
{
    const StoreValue value = object->value(key);
    if (key != QLatin1String("tagsJson"))
        return value.toVariant().toString();
    return tagsText(value.kind() == StoreValue::Kind::text ? std::optional(value.toText()) : std::nullopt);
}

// A value of a case as valueText() gives it.
QString expectedText(const QString &key, const QString &value)
{
    return key == QLatin1String("tagsJson") && value.startsWith(u'{') ? tagsText(value) : value;
}

void setValues(ManagedObject *object, const Values &values)
{
    for (const auto &[key, value] : values)
        object->setValue(key, value);
}

struct SyncPassLocalEditTest : ::testing::TestWithParam<LocalEditCase> {
    QTemporaryDir root;
    std::unique_ptr<Machine> here;  // the machine whose pass is stopped
    std::unique_ptr<Machine> there; // the other machine
    QString uid;

    void SetUp() override
    {
        const QString shared = root.path() + QStringLiteral("/shared/Library.dorvane");
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/there")));
        const QString otherPath = root.path() + QStringLiteral("/there/Library.dorvane");
        ASSERT_TRUE(QFile::link(shared, otherPath));
        here = std::make_unique<Machine>(shared, root.path() + QStringLiteral("/here.sqlite"));
        there = std::make_unique<Machine>(otherPath, root.path() + QStringLiteral("/there.sqlite"));
        writeTestInfoFile(*here->storage);
        here->open(0, false);
        there->open(0, false);
    }

    void TearDown() override
    {
        there.reset();
        here.reset();
    }

    ManagedObject *record(Machine &machine)
    {
        return zqGetRecordObjectIncludingDeleted(machine.main.get(),
                                                 QString::fromLatin1(BaseSchema::entityName),
                                                 uid);
    }

    void save(Machine &machine)
    {
        machine.main->processPendingChanges();
        ASSERT_TRUE(machine.main->save());
        machine.manager->waitUntilWritten();
    }

    // One sync operation of the machine; `paused` runs where the pass waits to save.
    void pass(Machine &machine, const std::function<void()> &paused = {}, bool *closing = nullptr)
    {
        SyncOperation operation(*machine.manager, 1);
        if (paused)
            operation.setReadFinishedHook(paused);
        operation.run(*machine.main, [closing] { return closing && *closing; });
        machine.manager->waitUntilWritten();
    }

    // One pass through the triggers, on the sync queue; `paused` runs on the pass's thread.
    void queuedPass(Machine &machine, const std::function<void()> &paused)
    {
        machine.manager->setPassReadFinishedHook(paused);
        machine.manager->triggerSyncImmediate(QStringLiteral("Test"));
        ASSERT_TRUE(spinUntil([&] { return !machine.manager->isSyncPassQueued(); }));
        machine.manager->setPassReadFinishedHook({});
        machine.manager->waitUntilWritten();
    }

    // The record made here with the case's first values, on both machines; then the other machine's edit.
    void prepare(const LocalEditCase &edit)
    {
        ManagedObject *made = here->main->insertObject(QStringLiteral("DocumentSchema"));
        setValues(made, edit.original);
        uid = made->value(QStringLiteral("uid")).toText();
        save(*here);
        pass(*there);
        ManagedObject *copy = record(*there);
        ASSERT_NE(copy, nullptr);
        setValues(copy, edit.remote);
        save(*there);
    }

    void expectValues(Machine &machine, const Values &expected)
    {
        ManagedObject *object = record(machine);
        ASSERT_NE(object, nullptr);
        for (const auto &[key, value] : expected)
            EXPECT_EQ(valueText(object, key).toStdString(), expectedText(key, value).toStdString())
                << key.toStdString();
    }

    // Whether some transaction file of this machine sets the key to the value.
    bool writtenHere(const QString &key, const QString &value)
    {
        const qint64 files = here->manager->status().localIndex;
        for (qint64 index = 0; index <= files; ++index) {
            const std::optional<ZqTransactionFile> file =
                here->storage->readTransactionFile(here->manager->localClientId(), index);
            if (!file)
                continue;
            for (const ZqJsonValue &line : decodeSyncTransaction(file->data).lines) {
                const ZqJsonValue *id = line.find(QStringLiteral("_id"));
                const ZqJsonValue *written = line.find(key);
                if (id && id->toString() == uid && written && written->isString()
                    && written->toString() == value)
                    return true;
            }
        }
        return false;
    }
};

TEST_P(SyncPassLocalEditTest, LocalEditDuringThePassSurvivesAndBothMachinesConverge)
{
    const LocalEditCase &edit = GetParam();
    prepare(edit);

    bool paused = false;
    pass(*here, [&] {
        paused = true;
        setValues(record(*here), edit.local);
    });
    ASSERT_TRUE(paused);
    expectValues(*here, edit.expected);
    EXPECT_FALSE(here->main->hasChanges());
    // The record stores the history its edit was written with, not the pass's older one.
    const BaseSchema stored(record(*here));
    const SyncEntryHistory cached = here->manager->historyCache().history(uid, -1, {});
    EXPECT_EQ(stored.syncTime_(), cached.version);
    EXPECT_EQ(zqJSONString(ZqJsonValue(stored.syncHistory()), false).toStdString(),
              zqJSONString(ZqJsonValue(cached.history), false).toStdString());
    for (const auto &[key, value] : edit.local) {
        if (key != QLatin1String("tagsJson")) {
            EXPECT_TRUE(writtenHere(key, value)) << key.toStdString();
        }
    }

    pass(*there);
    expectValues(*there, edit.expected);
    // Neither machine has anything left that would change the other.
    pass(*here);
    expectValues(*here, edit.expected);
}

TEST_P(SyncPassLocalEditTest, ClosingWhileThePassWaitsDropsItAndTheNextPassReadsItAgain)
{
    const LocalEditCase &edit = GetParam();
    prepare(edit);
    const qint64 before = here->manager->remoteIndex(there->manager->localClientId());

    bool closing = false;
    pass(
        *here,
        [&] {
            setValues(record(*here), edit.local);
            // Captured before the pass gives up: the edit's history must outlive the pass's return.
            here->main->processPendingChanges();
            closing = true;
        },
        &closing);
    save(*here);
    expectValues(*here, edit.local);
    EXPECT_EQ(here->manager->remoteIndex(there->manager->localClientId()), before);

    pass(*here);
    expectValues(*here, edit.expected);
    pass(*there);
    expectValues(*there, edit.expected);
}

// The same through the triggers: the pass runs on the manager's sync queue, and the edit reaches the main
// thread while the pass waits for it.
TEST_P(SyncPassLocalEditTest, OnTheSyncQueueTheLocalEditSurvivesToo)
{
    const LocalEditCase &edit = GetParam();
    prepare(edit);

    bool offMain = false;
    queuedPass(*here, [&] {
        offMain = !zqIsMainThread();
        zqMainSync([&] { setValues(record(*here), edit.local); });
    });
    EXPECT_TRUE(offMain);
    expectValues(*here, edit.expected);

    pass(*there);
    expectValues(*there, edit.expected);
}

TEST_P(SyncPassLocalEditTest, ClosingWhileThePassRunsOnTheSyncQueueDropsIt)
{
    const LocalEditCase &edit = GetParam();
    prepare(edit);
    const qint64 before = here->manager->remoteIndex(there->manager->localClientId());

    // The status file written by the closing keeps the reading of the pass's start: what the pass read
    // is not in the store.
    std::optional<qint64> storedIndex;
    queuedPass(*here, [&] {
        zqMainSync([&] {
            setValues(record(*here), edit.local);
            here->main->processPendingChanges();
            here->manager->removeObservers();
            if (const std::optional<SyncStatus> stored =
                    readSyncStatus(here->manager->config().statusFileUrl)) {
                const auto found = stored->remoteClientIndex.find(there->manager->localClientId());
                storedIndex = found == stored->remoteClientIndex.end() ? 0 : found->second;
            }
        });
    });
    EXPECT_EQ(storedIndex, before);
    ASSERT_TRUE(here->main->save());
    expectValues(*here, edit.local);
    EXPECT_EQ(here->manager->remoteIndex(there->manager->localClientId()), before);

    // Opened again, the next pass reads what the given-up one had read.
    here->manager->addObservers(*here->main);
    pass(*here);
    expectValues(*here, edit.expected);
    pass(*there);
    expectValues(*there, edit.expected);
}

const LocalEditCase cases[] = {
    {"SameKey",
     {{QStringLiteral("title"), QStringLiteral("first")}, {QStringLiteral("notes"), QStringLiteral("first")}},
     {{QStringLiteral("title"), QStringLiteral("remote")},
      {QStringLiteral("notes"), QStringLiteral("remote")}},
     {{QStringLiteral("title"), QStringLiteral("local")}},
     {{QStringLiteral("title"), QStringLiteral("local")},
      {QStringLiteral("notes"), QStringLiteral("remote")}}},
    {"OtherKey",
     {{QStringLiteral("title"), QStringLiteral("first")}},
     {{QStringLiteral("title"), QStringLiteral("remote")}},
     {{QStringLiteral("notes"), QStringLiteral("local")}},
     {{QStringLiteral("title"), QStringLiteral("remote")},
      {QStringLiteral("notes"), QStringLiteral("local")}}},
    {"TagsOfBoth",
     {{QStringLiteral("title"), QStringLiteral("first")}},
     {{QStringLiteral("tagsJson"), QStringLiteral(R"({"TAGREMOTE":true})")}},
     {{QStringLiteral("tagsJson"), QStringLiteral(R"({"TAGLOCAL":true})")}},
     {{QStringLiteral("tagsJson"), QStringLiteral("TAGLOCAL,TAGREMOTE")}}},
};

INSTANTIATE_TEST_SUITE_P(Cases,
                         SyncPassLocalEditTest,
                         ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<LocalEditCase> &info) {
                             return std::string(info.param.name);
                         });

// The files a pass applied are read again for the records edited locally meanwhile: each file once,
// however many of those records it changed. A file that no longer reads says so once.
using SyncPassReapplyTest = SyncPassLocalEditTest;

TEST_F(SyncPassReapplyTest, EachFileIsReadAgainOnceHoweverManyEditedRecordsItChanged)
{
    QStringList uids;
    for (int i = 0; i < 3; ++i) {
        ManagedObject *made = here->main->insertObject(QStringLiteral("DocumentSchema"));
        made->setValue(QStringLiteral("title"), QStringLiteral("first"));
        uids.append(made->value(QStringLiteral("uid")).toText());
    }
    save(*here);
    pass(*there);
    for (const QString &each : std::as_const(uids)) {
        uid = each;
        ASSERT_NE(record(*there), nullptr);
        record(*there)->setValue(QStringLiteral("title"), QStringLiteral("remote"));
    }
    save(*there);
    const QString client = there->manager->localClientId();
    qint64 last = there->manager->status().localIndex;
    while (last >= 0 && !there->storage->readTransactionFile(client, last))
        --last;
    ASSERT_GE(last, 0);

    ZqLogRecorder log;
    pass(*here, [&] {
        for (const QString &each : std::as_const(uids)) {
            uid = each;
            record(*here)->setValue(QStringLiteral("title"), QStringLiteral("local"));
        }
        there->storage->zqWrite(*there->storage->transactionFilePath(client, last),
                                "no longer a transaction");
    });
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning,
                     QStringLiteral("#sync #read %1.%2 could not be read again: ").arg(client).arg(last))
            .size(),
        1);
}

// A passed-over file that comes while the record it changes is edited locally is read again with the
// pass's other files: the edit keeps its key and the late file's other changes are not lost.
TEST_F(SyncPassReapplyTest, ALateFileIsReadAgainForARecordEditedDuringItsPass)
{
    ManagedObject *made = here->main->insertObject(QStringLiteral("DocumentSchema"));
    setValues(made,
              {{QStringLiteral("title"), QStringLiteral("first")},
               {QStringLiteral("notes"), QStringLiteral("first")}});
    uid = made->value(QStringLiteral("uid")).toText();
    save(*here);
    pass(*there);
    const QString client = there->manager->localClientId();
    const qint64 late = there->manager->status().localIndex;
    setValues(record(*there), {{QStringLiteral("notes"), QStringLiteral("remote")}});
    save(*there);
    setValues(record(*there), {{QStringLiteral("title"), QStringLiteral("later")}});
    save(*there);
    const QString path = there->libraryUrl.toLocalFile() + u'/'
                         + there->storage->transactionFilePath(client, late)->join(u'/');
    const QString away = root.path() + QStringLiteral("/away");
    ASSERT_TRUE(QFile::rename(path, away));

    QDateTime now = QDateTime::currentDateTimeUtc();
    here->manager->setClock([&] { return now; });
    pass(*here);
    now = now.addSecs(2 * 60 * 60);
    pass(*here);
    expectValues(*here,
                 {{QStringLiteral("title"), QStringLiteral("later")},
                  {QStringLiteral("notes"), QStringLiteral("first")}});

    ASSERT_TRUE(QFile::rename(away, path));
    pass(*here, [&] { record(*here)->setValue(QStringLiteral("title"), QStringLiteral("local")); });
    expectValues(*here,
                 {{QStringLiteral("title"), QStringLiteral("local")},
                  {QStringLiteral("notes"), QStringLiteral("remote")}});
    EXPECT_FALSE(here->manager->status().passedOverTransactions);
}

} // namespace
