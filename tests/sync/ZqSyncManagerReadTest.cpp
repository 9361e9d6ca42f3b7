// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONString.h"
#include "foundation/ZqLogHub.h"
#include "library/SyncReadWarning.h"
#include "library/UserLogStore.h"
#include "library/ZqLoadingStatus.h"
#include "library/ZqPresentError.h"
#include "model/DocumentSchema.h"
#include "model/ZqCloudProvider.h"
#include "support/HelpSourcesScope.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncFieldConflict.h"
#include "sync/SyncReadFixture.h"

#include <QDir>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// How a file of another client is kept from the reader: not there yet, or there but spoilt.
enum class Withheld { missing, damaged };

// Records the files asked for; reports every file as downloaded.
class RecordingCloudProvider : public ZqLocalCloudProvider
{
public:
    void startDownloading(const QUrl &fileUrl) override { requested.append(fileUrl); }

    QList<QUrl> requested;
};

struct ZqSyncManagerReadTest : SyncReadFixture {
    RemoteClientWriter remote;
    std::shared_ptr<RecordingCloudProvider> cloud = std::make_shared<RecordingCloudProvider>();

    void open(bool forceRebuild = false)
    {
        openReader(forceRebuild);
        manager->setCloudProvider(cloud);
        // A new library's status is new too; unless asked for a rebuild, read as in a normal pass.
        if (!forceRebuild)
            manager->setFreshBuild(false);
    }

    qint64 writeTitle(RemoteClientWriter &client, const QString &uid, qint64 version, const QString &title)
    {
        return client.write(*storage, {change(uid, version, "tag", {{QStringLiteral("title"), title}})});
    }

    // The remote client's first file: the changes and one more line as it stands, with the header's size
    // and checksum made to hold for the whole.
    void writeFirstFileWithLine(const ZqJsonValue::Array &changes, const QByteArray &line)
    {
        QByteArray bytes = encodeSyncTransaction(changes, 1700000000, storage->infoChecksum());
        const qsizetype headerEnd = bytes.indexOf('\n');
        const QByteArray section = bytes.mid(headerEnd + 1) + '\n' + line;
        ZqJsonValue header = *ZqJsonParser::parse(bytes.left(headerEnd));
        header.objectRef()[QStringLiteral("s")] = ZqJsonValue(static_cast<long long>(section.size()));
        header.objectRef()[QStringLiteral("c")] = ZqStorage::checksum(section);
        bytes = zqJSONStringUtf8(header, true) + '\n' + section;
        storage->zqWrite(*storage->transactionFilePath(remote.clientId, 0), bytes);
        remote.index = 1;
        remote.previousHash = ZqStorage::checksum(bytes);
    }

    // Three files of the remote client naming the tag "one", "two" and "three" in turn.
    void writeOneTwoThree(const QString &tag)
    {
        writeTitle(remote, tag, 1, QStringLiteral("one"));
        writeTitle(remote, tag, 2, QStringLiteral("two"));
        writeTitle(remote, tag, 3, QStringLiteral("three"));
    }

    QString title(const QString &uid)
    {
        const StoreValue value = stored(uid, QStringLiteral("title"));
        return value.kind() == StoreValue::Kind::text ? value.toText() : QString();
    }

    QString remoteFilePath(qint64 index) const { return filePath(remote, index); }

    QString filePath(const RemoteClientWriter &client, qint64 index) const
    {
        return libraryUrl.toLocalFile() + u'/'
               + storage->transactionFilePath(client.clientId, index)->join(u'/');
    }

    // Takes the client's written file away or cuts it short; answers its bytes for restore().
    QByteArray withhold(const RemoteClientWriter &client, qint64 index, Withheld how)
    {
        QFile file(filePath(client, index));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        if (how == Withheld::missing)
            EXPECT_TRUE(file.remove());
        else
            EXPECT_TRUE(file.resize(bytes.size() / 2));
        return bytes;
    }

    void restore(const RemoteClientWriter &client, qint64 index, const QByteArray &bytes)
    {
        QFile file(filePath(client, index));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QStringList skippedWarnings(ZqLogRecorder &log, const RemoteClientWriter &client)
    {
        QStringList found;
        for (const QString &warning : log.messages(ZqLogLevel_userWarn, QStringLiteral("Sync: Skipped ")))
            if (warning.contains(client.clientId))
                found.append(warning);
        return found;
    }
};

// Holds a read pass at the change of one record, while the pass holds that record's sync history: the
// pass waits there until the main thread says it goes on, and a little longer, so that what the main
// thread does next meets the held history.
class ApplyingGate : public ZqLogHandler
{
public:
    explicit ApplyingGate(QString uid)
        : m_uid(std::move(uid))
    {
    }

    void log(ZqLogLevel,
             const char *,
             const char *,
             int,
             const std::optional<QString> &,
             const QString &message,
             const QVariant &) override
    {
        if (!message.contains(QStringLiteral("Applying change")) || !message.contains(m_uid))
            return;
        std::unique_lock guard(m_lock);
        m_reached = true;
        m_changed.wait(guard, [this] { return m_goOn; });
        guard.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    void flush() override {}

    bool reached()
    {
        std::lock_guard guard(m_lock);
        return m_reached;
    }

    void goOn()
    {
        {
            std::lock_guard guard(m_lock);
            m_goOn = true;
        }
        m_changed.notify_all();
    }

private:
    QString m_uid;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_goOn = false;
};

} // namespace

TEST_F(ZqSyncManagerReadTest, ReadsEveryFileOfAClientAndRecordsHowFarItGot)
{
    open();
    const QString tag = zqNewUID();
    const QString document = zqNewUID();
    writeTitle(remote, tag, 1, QStringLiteral("Travel"));
    // The document comes first in its file, yet its tag is applied before it.
    remote.write(*storage,
                 {change(document, 1, "doc", {{QStringLiteral("tags"), json(R"({"TAG":true})")}}),
                  change(tag, 2, nullptr, {{QStringLiteral("title"), QStringLiteral("Trips")}})});
    ZqLogRecorder log;
    const qint64 countedBefore = ZqLoadingStatus::shared().transactionCount();
    readPass();

    // The loading view counts the two transaction files read.
    EXPECT_EQ(ZqLoadingStatus::shared().transactionCount() - countedBefore, 2);
    EXPECT_EQ(title(tag), QStringLiteral("Trips"));
    ASSERT_FALSE(stored(document, QStringLiteral("tagsJson")).isNull());
    const QStringList applying =
        log.messages(ZqLogLevel_info, QStringLiteral("#sync #read 🔍 Applying change "));
    ASSERT_EQ(applying.size(), 3);
    EXPECT_TRUE(applying[1].startsWith(QStringLiteral("#sync #read 🔍 Applying change TagSchema")));
    EXPECT_TRUE(applying[2].startsWith(QStringLiteral("#sync #read 🔍 Applying change DocumentSchema")));
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Applied ")),
              QStringList{QStringLiteral("Applied 3 remote changes.")});
    EXPECT_TRUE(log.messages(ZqLogLevel_userWarn).isEmpty())
        << log.messages(ZqLogLevel_userWarn).join(u'|').toStdString();

    const SyncStatus status = manager->status();
    EXPECT_EQ(status.remoteClientIndex.at(remote.clientId), 2);
    EXPECT_EQ(status.remoteClientHash->at(remote.clientId), *remote.previousHash);
    EXPECT_EQ(status.clientToDeviceId->at(remote.clientId), QStringLiteral("device-") + remote.clientId);
    EXPECT_EQ(status.entryTransactionHistory->at(tag).at(remote.clientId), (std::vector<qint64>{0, 1}));
    EXPECT_FALSE(status.entryTransactionHistory->count(manager->localClientId()));

    // A second pass starts after the last file read.
    writeTitle(remote, tag, 3, QStringLiteral("Journeys"));
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("Journeys"));
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 3);
    EXPECT_EQ(manager->syncRound(), 2);
}

TEST_F(ZqSyncManagerReadTest, GapInANormalPassIsPassedOverOnlyAfterTheGracePeriod)
{
    open();
    const QString tag = zqNewUID();
    writeTitle(remote, tag, 1, QStringLiteral("one"));
    remote.skip();
    writeTitle(remote, tag, 3, QStringLiteral("three"));
    ZqLogRecorder log;
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("one"));
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 1);
    ASSERT_EQ(cloud->requested.size(), 1);
    EXPECT_EQ(cloud->requested[0].toLocalFile(), remoteFilePath(1));
    // The user learns at once that the later changes wait, and until when.
    const QString waiting =
        QStringLiteral("Sync: ") + remote.clientId
        + QStringLiteral(".1 is missing or damaged. The later changes of that computer wait "
                         "for it until ")
        + QLocale().toString(now.addSecs(60 * 60).toLocalTime(), QLocale::ShortFormat)
        + QStringLiteral(", then they are applied without it.");
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn), QStringList{waiting});

    now = now.addSecs(30 * 60);
    readPass();
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 1);

    now = now.addSecs(31 * 60);
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("three"));
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 3);
    const QStringList warnings = log.messages(ZqLogLevel_userWarn);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0], waiting);
    EXPECT_TRUE(warnings[1].startsWith(
        QStringLiteral("Sync: Skipped 1 missing or corrupt transaction(s) for ") + remote.clientId));
}

// A file that arrives within the grace period, whole, settles what was said about it: the user log
// says so, and its line settles the earlier warnings (the warning mark of the log goes).
TEST_F(ZqSyncManagerReadTest, AHeldBackFileThatArrivesSettlesItsWarnings)
{
    open();
    const QString tag = zqNewUID();
    writeOneTwoThree(tag);
    const QByteArray kept = withhold(remote, 1, Withheld::damaged);
    ZqLogRecorder log;
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("one"));
    const QString name = remote.clientId + QStringLiteral(".1");
    ASSERT_EQ(log.messages(ZqLogLevel_userWarn).size(), 2) << log.messages().join(u'\n').toStdString();

    restore(remote, 1, kept);
    now = now.addSecs(10 * 60);
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("three"));
    const QString arrived = QStringLiteral("Sync: ") + name
                            + QStringLiteral(" has arrived; the changes of that computer are applied.");
    bool settles = false;
    for (const auto &line : log.lines())
        if (line.message == arrived)
            settles = line.userInfo == zqUserLogSettlesUserInfo(name);
    EXPECT_TRUE(settles);

    // In the user log: both warnings named the file, and the arrival settles them.
    UserLogStore store;
    for (const auto &line : log.lines()) {
        if (line.level == ZqLogLevel_userWarn)
            store.warn(line.message, line.userInfo);
        else if (line.level == ZqLogLevel_user)
            store.info(line.message, line.userInfo);
    }
    EXPECT_FALSE(store.hasWarningsOrErrors());
    EXPECT_EQ(store.filteredEntries(UserLogLevel::warn).size(), 0);
}

// A local edit that loses to another machine's change made before it (so without seeing it) is said in
// the user log, with the machine and the time of the replaced edit; a change that loses to a local value
// is kept in the record's history all the same, so that the history shows both values.
TEST_F(ZqSyncManagerReadTest, ALocalEditReplacedByAnotherMachinesIsToldAndBothStayInTheHistory)
{
    open();
    ManagedObject *tag = main->insertObject(QStringLiteral("TagSchema"));
    tag->setValue(QStringLiteral("title"), QStringLiteral("Mine"));
    main->processPendingChanges();
    ASSERT_TRUE(main->save());
    manager->waitUntilWritten();
    const QString uid = tag->value(QStringLiteral("uid")).toText();
    const QDateTime edited = tag->value(QStringLiteral("dateUpdated")).toDate();

    // Written long before this machine's edit, at a higher version: it wins, unseen by its writer.
    writeTitle(remote, uid, 5, QStringLiteral("Theirs"));
    ZqLogRecorder log;
    readPass();
    EXPECT_EQ(title(uid), QStringLiteral("Theirs"));
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn),
              QStringList{QStringLiteral("Title of Mine changed on ") + remote.clientId.left(8)
                          + QStringLiteral(" replaced your change from ")
                          + QLocale().toString(edited.toLocalTime(), QLocale::ShortFormat)});

    // An older change of the title loses; its file still belongs to the record's history.
    const qint64 lost = writeTitle(remote, uid, 2, QStringLiteral("Older"));
    readPass();
    EXPECT_EQ(title(uid), QStringLiteral("Theirs"));
    const SyncStatus status = manager->status();
    ASSERT_TRUE(status.entryTransactionHistory);
    const std::vector<qint64> &files = status.entryTransactionHistory->at(uid).at(remote.clientId);
    EXPECT_NE(std::find(files.begin(), files.end(), lost), files.end());
}

// Telling of a replaced local edit names the other machine from the store, which waits for the main
// thread; the main thread's capture of an edit made meanwhile waits for the sync history the pass
// applies under. The pass lets the history go before it tells: both end, and both edits hold.
TEST_F(ZqSyncManagerReadTest, AReplacedLocalEditIsToldWhileThisMachineGoesOnEditing)
{
    open();
    ManagedObject *tag = main->insertObject(QStringLiteral("TagSchema"));
    tag->setValue(QStringLiteral("title"), QStringLiteral("Mine"));
    ManagedObject *other = main->insertObject(QStringLiteral("TagSchema"));
    other->setValue(QStringLiteral("title"), QStringLiteral("Other"));
    main->processPendingChanges();
    ASSERT_TRUE(main->save());
    manager->waitUntilWritten();
    const QString uid = tag->value(QStringLiteral("uid")).toText();
    const QString otherUid = other->value(QStringLiteral("uid")).toText();
    // The other machine's first file makes it known by its device before its change of the tag comes.
    writeTitle(remote, zqNewUID(), 1, QStringLiteral("Theirs first"));
    readPass();
    writeTitle(remote, uid, 5, QStringLiteral("Theirs"));

    ZqLogRecorder log;
    const auto gate = std::make_shared<ApplyingGate>(uid);
    ZqLogHub::shared().addHandler(gate);
    std::atomic<bool> passEnded = false;
    std::thread reader([&] {
        manager->applyRemoteChanges(*pass);
        passEnded = true;
    });
    while (!gate->reached())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    gate->goOn();
    other->setValue(QStringLiteral("title"), QStringLiteral("Edited here"));
    main->processPendingChanges();
    while (!passEnded)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    reader.join();
    ZqLogHub::shared().removeHandler(gate.get());

    pass->performAndWait([&] { ASSERT_TRUE(pass->save()); });
    main->processPendingChanges();
    ASSERT_TRUE(main->save());
    EXPECT_EQ(title(uid), QStringLiteral("Theirs"));
    EXPECT_EQ(title(otherUid), QStringLiteral("Edited here"));
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn, QStringLiteral("Title of Mine changed on ")).size(), 1)
        << log.messages().join(u'\n').toStdString();
}

// A change line that is no JSON object in a file whose checksum holds reaches the user: a user-log line
// naming the file, and one alert for the pass. A file of a newer format is held back whole, not applied
// in part, with its client's later files, and the user is told once.
TEST_F(ZqSyncManagerReadTest, DroppedLinesAndNewerFormatsReachTheUser)
{
    QCoreApplication::processEvents();
    std::vector<ZqErrorPresentation> shown;
    zqSetErrorPresenter([&](const ZqErrorPresentation &presentation) { shown.push_back(presentation); });
    open();
    const QString tag = zqNewUID();
    // File 0: one good line and one that is no JSON, with its size and checksum made to hold.
    writeFirstFileWithLine({change(tag, 1, "tag", {{QStringLiteral("title"), QStringLiteral("kept")}})},
                           "{\"_id\": broken");
    // File 1: a newer format; file 2 after it.
    const QByteArray plain =
        encodeSyncTransaction({change(tag,
                                      2,
                                      "tag",
                                      {{QStringLiteral("title"), QStringLiteral("newer")},
                                       {QStringLiteral("notes"), QStringLiteral("part")}})},
                              1700000001,
                              remote.previousHash);
    const qsizetype plainEnd = plain.indexOf('\n');
    ZqJsonValue newer = *ZqJsonParser::parse(plain.left(plainEnd));
    newer.objectRef()[QStringLiteral("v")] =
        ZqJsonValue(static_cast<long long>(syncTransactionFormatVersion + 1));
    const QByteArray newerBytes = zqJSONStringUtf8(newer, true) + plain.mid(plainEnd);
    storage->zqWrite(*storage->transactionFilePath(remote.clientId, 1), newerBytes);
    remote.index = 2;
    remote.previousHash = ZqStorage::checksum(newerBytes);
    writeTitle(remote, tag, 3, QStringLiteral("after"));

    ZqLogRecorder log;
    readPass();
    readPass();
    QTest::qWait(50);
    QCoreApplication::processEvents();
    zqSetErrorPresenter({});
    EXPECT_EQ(title(tag), QStringLiteral("kept"));
    EXPECT_TRUE(stored(tag, QStringLiteral("notes")).isNull());
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 1);
    const QStringList warnings = log.messages(ZqLogLevel_userWarn);
    ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(warnings[0],
              QStringLiteral("Sync: 1 change(s) in ") + remote.clientId
                  + QStringLiteral(".0 could not be read and were left out."));
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("Sync: ") + remote.clientId
                                       + QStringLiteral(".1 is written in a newer format (2)")));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, SyncReadWarning(SyncReadWarning::Case::changeLinesDropped, 1).message());
    EXPECT_EQ(shown[1].message, SyncReadWarning(SyncReadWarning::Case::newerFormat, 1).message());
}

TEST_F(ZqSyncManagerReadTest, MissingLastFileIsWaitedForWhateverTheTime)
{
    open();
    const QString tag = zqNewUID();
    writeTitle(remote, tag, 1, QStringLiteral("one"));
    readPass();
    now = now.addDays(30);
    readPass();
    readPass();
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 1);
    // Without a cloud provider nothing is asked for.
    manager->setCloudProvider(nullptr);
    EXPECT_FALSE(manager->requestFileDownload(true, remote.clientId, 1));
}

TEST_F(ZqSyncManagerReadTest, GapInAFreshBuildIsSkippedAndSummarised)
{
    open(true);
    ASSERT_TRUE(manager->freshBuild());
    const QString tag = zqNewUID();
    for (qint64 i = 0; i <= 10; ++i) {
        if (i == 5)
            remote.skip();
        else
            writeTitle(remote, tag, i + 1, QStringLiteral("v%1").arg(i));
    }
    ZqLogRecorder log;
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("v10"));
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 11);
    const QStringList warnings = log.messages(ZqLogLevel_userWarn);
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'|').toStdString();
    EXPECT_EQ(warnings[0],
              QStringLiteral("Sync: Skipped 1 missing or corrupt transaction(s) for ") + remote.clientId
                  + QStringLiteral(". If they do not come, use Rebuild from the Library Folder (File menu), "
                                   "or Save a Copy (File menu) in repair mode."));
    EXPECT_FALSE(manager->freshBuild());
    EXPECT_EQ(manager->status().initialSyncComplete, std::optional(true));
    EXPECT_TRUE(log.messages(ZqLogLevel_info, QStringLiteral("#sync #read 🔍")).isEmpty());
}

// A rebuild writes the records' histories once it has applied every file: each record stores the history its
// last change left, as a normal pass stores it after each change.
TEST_F(ZqSyncManagerReadTest, EveryPassStoresTheHistoryTheLastChangeOfARecordLeft)
{
    open(true);
    RemoteClientWriter other;
    for (const bool rebuild : {true, false}) {
        SCOPED_TRACE(rebuild ? "rebuild" : "normal pass");
        ASSERT_EQ(manager->freshBuild(), rebuild);
        const QString twice = zqNewUID();
        const QString once = zqNewUID();
        remote.write(*storage,
                     {change(twice, 1, "doc", {{QStringLiteral("title"), QStringLiteral("a1")}}),
                      change(once, 4, "doc", {{QStringLiteral("title"), QStringLiteral("once")}})});
        other.write(*storage, {change(twice, 2, nullptr, {{QStringLiteral("title"), QStringLiteral("b2")}})});
        remote.write(*storage,
                     {change(twice, 3, nullptr, {{QStringLiteral("notes"), QStringLiteral("n3")}})});
        readPass();

        const auto history = [&](const QString &uid) {
            const StoreValue bytes = stored(uid, QStringLiteral("syncHistory_"));
            return bytes.isNull() ? ZqJsonValue()
                                  : *ZqJsonParser::parse(bytes.toData(), ZqJsonParser::Syntax::strict);
        };
        const QString writers = QString::fromLatin1(SyncFieldConflict::writersKey);
        EXPECT_EQ(history(twice),
                  ZqJsonValue(ZqJsonValue::Object{
                      {QStringLiteral("title"), ZqJsonValue(2)},
                      {QStringLiteral("notes"), ZqJsonValue(3)},
                      {writers,
                       ZqJsonValue::Object{{QStringLiteral("title"), other.clientId},
                                           {QStringLiteral("notes"), remote.clientId}}}}));
        EXPECT_EQ(history(once),
                  ZqJsonValue(ZqJsonValue::Object{
                      {QStringLiteral("title"), ZqJsonValue(4)},
                      {writers, ZqJsonValue::Object{{QStringLiteral("title"), remote.clientId}}}}));
        EXPECT_EQ(stored(twice, QStringLiteral("syncTime_")), StoreValue(qint64(3)));
        EXPECT_EQ(title(twice), QStringLiteral("b2"));
    }
}

TEST_F(ZqSyncManagerReadTest, CorruptFileIsReadAgainEachPassButWarnedAboutOnce)
{
    open();
    const QString tag = zqNewUID();
    writeOneTwoThree(tag);
    QFile file(remoteFilePath(1));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a transaction");
    file.close();
    const HelpSourcesScope help(HelpSourcesScope::site());
    ZqLogRecorder log;
    readPass();
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("one"));
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 1);
    const QString failed =
        QStringLiteral("Sync: Failed to process sync data for ") + remote.clientId + QStringLiteral(".1.");
    const QStringList warnings = log.messages(ZqLogLevel_userWarn);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0], failed);
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("Sync: ") + remote.clientId
                                       + QStringLiteral(".1 is missing or damaged.")));
    for (const auto &line : log.lines()) {
        if (line.message == failed) {
            EXPECT_TRUE(line.userInfo.toUrl().toString().endsWith(QStringLiteral("/help?ref=app#repair")));
        }
    }

    // Once the grace period is over, the reader goes on behind it.
    now = now.addSecs(2 * 60 * 60);
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("three"));
}

TEST_F(ZqSyncManagerReadTest, ChangeForAMissingRecordWaitsUntilALaterFileBringsIt)
{
    open();
    RemoteClientWriter other;
    const QString tag = zqNewUID();
    remote.write(*storage, {change(tag, 5, nullptr, {{QStringLiteral("title"), QStringLiteral("renamed")}})});
    ZqLogRecorder log;
    readPass();
    EXPECT_TRUE(title(tag).isEmpty());
    const SyncStatus waiting = manager->status();
    ASSERT_EQ(waiting.pendingChanges.at(tag).size(), 1u);
    EXPECT_EQ(waiting.pendingChanges.at(tag)[0].transactionIndex, std::optional<qint64>(0));
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn),
              QStringList{QStringLiteral("Sync: 1 pending changes could not be processed.")});
    readPass();
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn).size(), 1); // not again for the same situation

    writeTitle(other, tag, 1, QStringLiteral("made"));
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("renamed"));
    const SyncStatus done = manager->status();
    EXPECT_TRUE(done.pendingChanges.empty());
    EXPECT_EQ(done.entryTransactionHistory->at(tag).at(remote.clientId), std::vector<qint64>{0});
    EXPECT_TRUE(log.messages(ZqLogLevel_user).contains(QStringLiteral("Applied 2 remote changes.")));
}

TEST_F(ZqSyncManagerReadTest, TaxValueOfALaterPassReachesItsDocument)
{
    open();
    const QString document = zqNewUID();
    const QString tax = zqNewUID();
    remote.write(
        *storage,
        {change(document, 1, "doc", {{QStringLiteral("taxValues"), ZqJsonValue::Object{{tax, true}}}})});
    readPass();
    EXPECT_EQ(manager->status().pendingChanges.count(tax), 1u);
    remote.write(*storage,
                 {change(tax,
                         1,
                         "taxValue",
                         {{QStringLiteral("percent"), 19},
                          {QStringLiteral("amount"), *ZqJsonValue::fromNumberText(u"3.80")}})});
    readPass();
    EXPECT_TRUE(manager->status().pendingChanges.empty());
    pass->performAndWait([&] {
        const QList<TaxDetail> lines = DocumentSchema(record(document)).zqTaxDetailsList();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].percent(), 19);
        EXPECT_EQ(lines[0].amount(), *Decimal::fromString(u"3.80"));
    });
}

TEST_F(ZqSyncManagerReadTest, BrokenChainIsReportedAndTheChangesStillApplied)
{
    open();
    manager->modifyStatus([](SyncStatus &status) { status.apiVersion = 5; });
    const QString tag = zqNewUID();
    writeTitle(remote, tag, 1, QStringLiteral("one"));
    remote.previousHash = QStringLiteral("wrong");
    writeTitle(remote, tag, 2, QStringLiteral("two"));
    writeTitle(remote, tag, 3, QStringLiteral("three"));
    ZqLogRecorder log;
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("three"));
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("Sync: Previous hash mismatch for ")).size(),
              1);
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn),
              QStringList{QStringLiteral("Sync inconsistency for ") + remote.clientId
                          + QStringLiteral(".1: hash mismatch.")});
}

TEST_F(ZqSyncManagerReadTest, OwnFolderIsNeverReadAndASecondPassInsideOneIsRefused)
{
    open();
    RemoteClientWriter own;
    own.clientId = manager->localClientId();
    const QString tag = zqNewUID();
    writeTitle(own, tag, 1, QStringLiteral("mine"));
    writeTitle(remote, zqNewUID(), 1, QStringLiteral("theirs"));
    ZqLogRecorder log;
    int asked = 0;
    manager->setLibraryStateSource([&] {
        if (asked++ == 0)
            manager->applyRemoteChanges(*pass);
        return LibraryState::ready;
    });
    readPass();
    EXPECT_TRUE(title(tag).isEmpty());
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("#sync #read #panic Already active, skipping"))
                  .size(),
              1);
    EXPECT_EQ(manager->syncRound(), 1);
}

TEST_F(ZqSyncManagerReadTest, APassThatThrowsLetsTheNextPassRead)
{
    open();
    const QString tag = zqNewUID();
    writeTitle(remote, tag, 1, QStringLiteral("read after the failure"));
    bool failOnce = true;
    manager->setLibraryStateSource([&] {
        if (std::exchange(failOnce, false))
            throw std::runtime_error("the library's state could not be read");
        return LibraryState::ready;
    });
    EXPECT_THROW(manager->applyRemoteChanges(*pass), std::runtime_error);
    ZqLogRecorder log;
    readPass();
    EXPECT_EQ(title(tag), QStringLiteral("read after the failure"));
    EXPECT_TRUE(
        log.messages(ZqLogLevel_warning, QStringLiteral("#sync #read #panic Already active, skipping"))
            .isEmpty());
}

TEST_F(ZqSyncManagerReadTest, ClosingLibraryStopsReadingButEndsThePass)
{
    open(true);
    writeTitle(remote, zqNewUID(), 1, QStringLiteral("never"));
    manager->setLibraryStateSource([] { return LibraryState::closing; });
    ZqLogRecorder log;
    readPass();
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#sync #read #panic Aborting applyRemoteChanges"))
                  .size(),
              1);
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Applied ")),
              QStringList{QStringLiteral("Applied 0 remote changes.")});
    EXPECT_EQ(manager->status().initialSyncComplete, std::optional(true));
}

TEST_F(ZqSyncManagerReadTest, HostileFolderIsRefusedKeyByKey)
{
    open();
    // Folders that are no client: never read, whatever they hold.
    const QString transactions = libraryUrl.toLocalFile() + QStringLiteral("/transactions/");
    ASSERT_TRUE(QDir().mkpath(transactions + QStringLiteral("notauid/1")));
    QFile stray(transactions + QStringLiteral("notauid/1/0.dat"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write(encodeSyncTransaction(
        {change(zqNewUID(), 1, "tag", {{QStringLiteral("title"), QStringLiteral("stray")}})},
        1));
    stray.close();

    const QString document = zqNewUID();
    QByteArray deep;
    for (int i = 0; i < 10000; ++i)
        deep += "{\"a\":";
    deep += "1";
    for (int i = 0; i < 10000; ++i)
        deep += "}";
    ZqJsonValue::Array lines = {
        change(zqNewUID(), 1, "BaseSchema", {{QStringLiteral("title"), QStringLiteral("base")}}),
        change(document,
               1,
               "doc",
               {{QStringLiteral("title"), QStringLiteral("kept")},
                {QStringLiteral("uid"), QStringLiteral("../../etc")},
                {QStringLiteral("syncTime_"), 99999},
                {QStringLiteral("gross"), QStringLiteral("much")},
                {QStringLiteral("statusCode"), QStringLiteral("text")},
                {QStringLiteral("credit"), ZqJsonValue::Array{1}}}),
    };
    // A change nested far beyond what the parser takes: its line alone is dropped.
    writeFirstFileWithLine(lines, deep);
    // A file far over the size limit is refused before it is read (a sparse file: no disk is used).
    remote.skip();
    writeTitle(remote, zqNewUID(), 1, QStringLiteral("after"));
    QFile huge(remoteFilePath(1));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(300) * 1024 * 1024));
    huge.close();

    ZqLogRecorder log;
    readPass();
    EXPECT_EQ(title(document), QStringLiteral("kept"));
    EXPECT_EQ(stored(document, QStringLiteral("uid")), StoreValue(document));
    EXPECT_EQ(stored(document, QStringLiteral("syncTime_")), StoreValue(qint64(1)));
    EXPECT_TRUE(stored(document, QStringLiteral("gross")).isNull());
    EXPECT_TRUE(stored(document, QStringLiteral("statusCode")).isNull());
    EXPECT_EQ(stored(document, QStringLiteral("credit")), StoreValue(false));
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, QStringLiteral("Could not create object for BaseSchema")).size(),
        1);
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, QStringLiteral("#sync #read Refused a change of DocumentSchema."))
            .size(),
        2);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("#sync #read Skipped DocumentSchema.")).size(),
              2);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("#sync #read Skipping change line 3")).size(),
              1);
    // The dropped line reaches the user too, and the file too large to read holds back the later one.
    const QStringList warnings = log.messages(ZqLogLevel_userWarn);
    ASSERT_EQ(warnings.size(), 3) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(warnings[0],
              QStringLiteral("Sync: 1 change(s) in ") + remote.clientId
                  + QStringLiteral(".0 could not be read and were left out."));
    EXPECT_EQ(warnings[1],
              QStringLiteral("Sync: Failed to process sync data for ") + remote.clientId
                  + QStringLiteral(".1."));
    EXPECT_TRUE(warnings[2].startsWith(QStringLiteral("Sync: ") + remote.clientId
                                       + QStringLiteral(".1 is missing or damaged. The later changes of that "
                                                        "computer wait for it until ")));
    EXPECT_FALSE(manager->status().remoteClientIndex.count(QStringLiteral("notauid")));
    EXPECT_EQ(manager->status().remoteClientIndex.at(remote.clientId), 1);
    // Nothing was read from the stray folder.
    const std::optional<QList<ManagedObject *>> tags =
        zqFetchRecordObjects(*main, QStringLiteral("TagSchema"), std::nullopt, std::nullopt);
    ASSERT_TRUE(tags);
    EXPECT_TRUE(tags->isEmpty());
}

// A sync tool may deliver a file a day late, or a damaged one may be put back: once passed over, it is
// still read when it comes, and its older changes lose against what later files set.
TEST_F(ZqSyncManagerReadTest, PassedOverFileIsAppliedWhenItComesWithoutOverwritingNewerValues)
{
    open();
    RemoteClientWriter second;

    struct Client {
        RemoteClientWriter *writer;
        Withheld how;
        QString tag = zqNewUID();
        QString late = zqNewUID();
        QByteArray bytes = {};
    };

    std::vector<Client> clients{{&remote, Withheld::missing}, {&second, Withheld::damaged}};
    for (Client &client : clients) {
        writeTitle(*client.writer, client.tag, 1, QStringLiteral("one"));
        client.writer->write(
            *storage,
            {change(client.tag,
                    2,
                    nullptr,
                    {{QStringLiteral("title"), QStringLiteral("two")},
                     {QStringLiteral("notes"), QStringLiteral("late note")}}),
             change(client.late, 1, "tag", {{QStringLiteral("title"), QStringLiteral("late")}})});
        writeTitle(*client.writer, client.tag, 3, QStringLiteral("three"));
        client.bytes = withhold(*client.writer, 1, client.how);
    }
    readPass();
    now = now.addSecs(2 * 60 * 60);
    readPass(); // past the grace period: passed over
    readPass(); // the damaged one is tried again, unchanged
    for (const Client &client : clients) {
        SCOPED_TRACE(client.how == Withheld::missing ? "missing" : "damaged");
        EXPECT_EQ(title(client.tag), QStringLiteral("three"));
        EXPECT_TRUE(title(client.late).isEmpty());
        EXPECT_EQ(manager->status().remoteClientIndex.at(client.writer->clientId), 3);
        EXPECT_EQ(manager->status().passedOverTransactionsOf(client.writer->clientId),
                  std::vector<qint64>{1});
        restore(*client.writer, 1, client.bytes);
    }

    ZqLogRecorder log;
    readPass();
    const SyncStatus status = manager->status();
    for (const Client &client : clients) {
        SCOPED_TRACE(client.how == Withheld::missing ? "missing" : "damaged");
        EXPECT_EQ(title(client.late), QStringLiteral("late"));
        EXPECT_EQ(title(client.tag), QStringLiteral("three"));
        EXPECT_EQ(stored(client.tag, QStringLiteral("notes")), StoreValue(QStringLiteral("late note")));
        EXPECT_EQ(status.remoteClientIndex.at(client.writer->clientId), 3);
        EXPECT_EQ(status.entryTransactionHistory->at(client.late).at(client.writer->clientId),
                  std::vector<qint64>{1});
    }
    EXPECT_FALSE(status.passedOverTransactions);
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Applied ")),
              QStringList{QStringLiteral("Applied 4 remote changes.")});
    // Read once: the next pass has nothing left to apply.
    readPass();
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Applied ")).last(),
              QStringLiteral("Applied 0 remote changes."));
}

// A rebuild passes over what it cannot read and counts exactly that; missing files after the last one
// are the end, not a gap, and the next pass starts there.
TEST_F(ZqSyncManagerReadTest, FreshBuildCountsOnlyTheFilesItPassedOver)
{
    open(true);

    struct Case {
        const char *name;
        qint64 files;
        std::vector<qint64> missing;
        std::vector<qint64> truncated;
        qint64 skipped;
    };

    const std::vector<Case> cases{
        {"TruncatedLastFile", 5, {}, {4}, 1},
        {"TruncatedFileInTheMiddle", 5, {}, {2}, 1},
        {"GapAndTruncatedFile", 6, {2}, {4}, 2},
    };
    std::vector<RemoteClientWriter> writers(cases.size());
    for (size_t c = 0; c < cases.size(); ++c) {
        for (qint64 i = 0; i < cases[c].files; ++i)
            writeTitle(writers[c], zqNewUID(), 1, QStringLiteral("file"));
        for (const qint64 i : cases[c].missing)
            withhold(writers[c], i, Withheld::missing);
        for (const qint64 i : cases[c].truncated)
            withhold(writers[c], i, Withheld::damaged);
    }
    ZqLogRecorder log;
    readPass();
    std::vector<QString> after;
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        EXPECT_EQ(skippedWarnings(log, writers[c]),
                  QStringList{QStringLiteral("Sync: Skipped %1 missing or corrupt transaction(s) for %2. If "
                                             "they do not come, use Rebuild from the Library Folder (File "
                                             "menu), or Save a Copy (File menu) in repair mode.")
                                  .arg(cases[c].skipped)
                                  .arg(writers[c].clientId)});
        EXPECT_EQ(manager->status().remoteClientIndex.at(writers[c].clientId), cases[c].files);
        after.push_back(zqNewUID());
        writeTitle(writers[c], after.back(), 1, QStringLiteral("after"));
    }
    // What the clients write next is read by the next pass.
    readPass();
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        EXPECT_EQ(title(after[c]), QStringLiteral("after"));
    }
}

// Skipped files ask the user to act: beyond the user log, the pass presents one alert for all of them,
// with the help page on repairing.
TEST_F(ZqSyncManagerReadTest, PassedOverFilesAreShownToTheUserOncePerPass)
{
    // Alerts of earlier tests' passes are still queued: they go first.
    QCoreApplication::processEvents();
    const HelpSourcesScope help(HelpSourcesScope::site());
    std::vector<ZqErrorPresentation> shown;
    zqSetErrorPresenter([&](const ZqErrorPresentation &presentation) { shown.push_back(presentation); });
    open(true);
    RemoteClientWriter second;
    for (RemoteClientWriter *writer : {&remote, &second}) {
        writeTitle(*writer, zqNewUID(), 1, QStringLiteral("kept"));
        writeTitle(*writer, zqNewUID(), 1, QStringLiteral("truncated"));
        withhold(*writer, 1, Withheld::damaged);
    }
    readPass();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    // The next pass passes over nothing new and shows nothing.
    readPass();
    QCoreApplication::processEvents();
    zqSetErrorPresenter({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, SyncReadWarning(SyncReadWarning::Case::transactionsSkipped, 2).message());
    EXPECT_TRUE(shown[0].message.startsWith(QStringLiteral("2 ")));
    EXPECT_TRUE(shown[0].helpUrl.toString().endsWith(QStringLiteral("/help?ref=app#repair")));
}
