// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncStatusFile.h"

#include "foundation/ZqAppFolders.h"
#include "foundation/ZqThrowException.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorageSystem.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncTransactionCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <map>

namespace
{

// The fixture stamps statuses with this machine id and loads them with the same one, so they count
// as this machine's own. A status stamped with any other id is treated by the load as if it were
// missing.
const QString thisMachine = QStringLiteral("machine-here");

// A library folder with its info file and this client's transaction file number 2, and the library's
// per-machine folder beside it, all in a temporary folder of their own.
struct LocalFolder {
    // The storage has to exist before the two write calls, since both go through it and record the
    // checksums that the statuses below refer to. The "local" folder is deliberately not made
    // here, so a test starts with neither a status nor a database until it adds them.
    LocalFolder()
    {
        QDir().mkpath(libraryPath());
        library = std::make_unique<ZqStorageSystem>(libraryUrl());
        writeInfo(1);
        writeTransaction2(QStringLiteral("first"));
    }

    QString libraryPath() const { return dir.filePath(QStringLiteral("Receipts.dorvane-kestrum")); }

    // The trailing slash matters: the location hash differs for the same path with and without it.
    QUrl libraryUrl() const { return QUrl::fromLocalFile(libraryPath() + u'/'); }

    // The date is the only part that varies, so a second call with another date gives the info
    // file a new checksum. The field then holds the checksum of the newest file, and a test that
    // needs the earlier one must copy it first.
    void writeInfo(qint64 createDate)
    {
        SyncInfoFile info;
        info.apiVersion = 7;
        info.createDate = createDate;
        info.workspaceId = QStringLiteral("ws");
        info.workspaceType = QStringLiteral("dorvane2");
        infoChecksum = library->writeInfoFile(info);
    }

    // Both the plain and the dotted name are removed. The results are ignored, so it does not
    // matter if one of them was never there.
    void removeInfo() const
    {
        QFile::remove(libraryPath() + QStringLiteral("/info.json"));
        QFile::remove(libraryPath() + QStringLiteral("/.info.json"));
    }

    // A different title changes the bytes of the file and therefore its checksum. The checksum is
    // taken over exactly the bytes handed to the storage, so it matches what a load computes as
    // long as the file stays untouched.
    void writeTransaction2(const QString &title)
    {
        const ZqJsonValue change(ZqJsonValue::Object{{QStringLiteral("title"), ZqJsonValue(title)}});
        const QByteArray bytes = encodeSyncTransaction({change}, 1);
        library->zqWrite(*library->transactionFilePath(clientId, 2), bytes);
        transaction2Checksum = ZqStorage::checksum(bytes);
    }

    void removeTransaction2() const
    {
        QFile::remove(library->fileURL(*library->transactionFilePath(clientId, 2)).toLocalFile());
    }

    QUrl localFolder() const { return QUrl::fromLocalFile(dir.filePath(QStringLiteral("local")) + u'/'); }

    // The 20 in this name and in the database name is the current database version, the same
    // number a fresh status carries.
    QUrl statusUrl() const
    {
        return QUrl::fromLocalFile(dir.filePath(QStringLiteral("local/status-20.json")));
    }

    QString databasePath() const { return dir.filePath(QStringLiteral("local/database-20.sqlite")); }

    // A status of a cleanly closed library whose last written file is number 2.
    SyncStatus trustedStatus() const
    {
        // The status gets api version 6 while the info file says 7, so a status that was kept can
        // be told from one that was rebuilt.
        SyncStatus status = createSyncStatus(libraryUrl(), 6);
        status.localClientId = clientId;
        status.initialSyncComplete = true;
        // The index is the number of the next file to write, so 3 makes file 2 the last one, and
        // the previous hash must be the checksum of that file.
        status.localIndex = 3;
        status.localPreviousHash = transaction2Checksum;
        return status;
    }

    // The same library before this client wrote any file: chained to the info file.
    SyncStatus trustedStatusWithoutFiles() const
    {
        SyncStatus status = trustedStatus();
        // With index 0 there is no last transaction file, so the load compares the previous hash
        // with the checksum of the info file instead.
        status.localIndex = 0;
        status.localPreviousHash = infoChecksum;
        return status;
    }

    // Encoding and writing are done as two steps because this allows the machine id to be chosen.
    // The local folder need not exist yet, as the write makes it. A failed assertion here leaves
    // only this helper, not the calling test.
    void writeStatus(const SyncStatus &status, const QString &machine = thisMachine) const
    {
        ASSERT_TRUE(writeSyncStatusData(statusUrl(), *encodeSyncStatus(status, machine)));
    }

    // The two bytes are no real database; the load decides by the file's existence and does not
    // open it. The file is made readable for group and others on purpose, so that a test can see
    // the load narrow it to the owner.
    void createDatabase() const
    {
        QDir().mkpath(dir.filePath(QStringLiteral("local")));
        QFile file(databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("db");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    // Runs the code under test with the fixture's own paths, storage and machine id, so that a
    // test varies only the files on disk and the force flag.
    SyncStatusLoadResult load(bool force = false) const
    {
        return loadOrCreateStatus(statusUrl(),
                                  localFolder(),
                                  libraryUrl(),
                                  QStringLiteral("ws"),
                                  force,
                                  library.get(),
                                  thisMachine);
    }

    // Declared first, so it is destroyed last: the temporary folder is removed only after the
    // storage that works inside it is gone.
    QTemporaryDir dir;
    QString clientId = zqNewUID();
    std::unique_ptr<ZqStorage> library;
    QString infoChecksum;
    QString transaction2Checksum;
};

QFile::Permissions permissionsOf(const QString &path)
{
    // Only the bits that chmod sets; Qt adds the "user" bits of the current user.
    return QFileInfo(path).permissions()
           & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
              | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

// Used for log lines that end in a path or an error text, where only the beginning is fixed. An
// empty list gives false.
bool anyLineStartsWith(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

TEST(SyncStatusFileTest, FolderNameIsWorkspaceAndLocationHash)
{
    const QUrl url(QStringLiteral("file:///tmp/Receipts.dorvane-kestrum/"));
    // The literal pins the exact name. If the hashing changed, the same library would map to a
    // different local folder and its existing status and database would not be found.
    EXPECT_EQ(localWorkspaceHash(QStringLiteral("ws1"), url),
              QStringLiteral("ws1.81nvb8vxgw73wnhqhauw230xtzpdv9v0y5tn40xaw6npy4u5u8qg"));
    EXPECT_NE(localWorkspaceHash(QStringLiteral("ws1"),
                                 QUrl(QStringLiteral("file:///tmp/Receipts.dorvane-kestrum"))),
              localWorkspaceHash(QStringLiteral("ws1"), url));
    EXPECT_NE(localWorkspaceHash(QStringLiteral("ws1"),
                                 QUrl(QStringLiteral("file:///other/Receipts.dorvane-kestrum/"))),
              localWorkspaceHash(QStringLiteral("ws1"), url));
    // An empty URL has no location to hash, so it throws instead of giving a name that unrelated
    // libraries would share.
    EXPECT_THROW(localWorkspaceHash(QStringLiteral("ws1"), QUrl()), ZqThrowException);

    const QString base = zqAppSupportFolder().toLocalFile();
    const QString database = localDatabaseURL(QStringLiteral("ws1"), url).toLocalFile();
    // The base folder is cleaned first because a trailing slash in it would otherwise double the
    // one before "data".
    EXPECT_TRUE(database.startsWith(QDir::cleanPath(base) + QStringLiteral("/data/ws1.")));
    EXPECT_TRUE(database.endsWith(QStringLiteral("/database-20.sqlite")));
    // "u8qg" is the end of the hash pinned above, which shows that the status file lies directly
    // in the folder with that name.
    EXPECT_TRUE(localStatusFileUrl(QStringLiteral("ws1"), url)
                    .toLocalFile()
                    .endsWith(QStringLiteral("u8qg/status-20.json")));
}

TEST(SyncStatusFileTest, FirstOpeningBuildsANewClient)
{
    LocalFolder t;
    ZqLogRecorder recorder;
    const SyncStatusLoadResult result = t.load();
    EXPECT_TRUE(result.freshBuild);
    EXPECT_TRUE(zqIsUID(result.status.localClientId));
    // The 7 is read from the library's info file; it is not a built-in default.
    EXPECT_EQ(result.status.apiVersion, 7);
    const QStringList lines = recorder.messages();
    EXPECT_TRUE(anyLineStartsWith(lines, QStringLiteral("readSyncStatus: status.json not available at ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Rebuilding sync database")));
    // This line appears although force is false, so it marks a rebuild as such and does not show
    // that the caller asked for one.
    EXPECT_TRUE(lines.contains(QStringLiteral("Force rebuild")));
    // The warning belongs to a database without a status. On a first opening both are absent,
    // which is normal.
    EXPECT_FALSE(anyLineStartsWith(lines, QStringLiteral("status file missing")));
    EXPECT_EQ(permissionsOf(t.localFolder().toLocalFile()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Each case arranges a fresh folder, reads the status as it stands on disk, runs the load and
// compares the outcome. A case states only its log line and whether a rebuild is expected; the
// checks on files, permissions and client id are shared in the loop.
TEST(SyncStatusFileTest, DecisionTable)
{
    // The first placeholder is the hash kept in the status, the second the checksum found on disk,
    // or "nil" when none could be computed. The lambdas capture this string by reference, so it
    // must outlive the cases.
    const QString mismatch =
        QStringLiteral("#sync Library checksum mismatch: stored=%1, expected=%2 - rebuilding");

    struct Case {
        const char *name;
        // Prepares the folders; returns a log line that must appear (empty for none).
        std::function<QString(LocalFolder &)> arrange;
        bool force;
        // The expected result: true for a rebuild as a new client, false when the stored status
        // and database are kept.
        bool freshBuild;
    };

    const std::vector<Case> cases = {
        {"Trusted",
         [](LocalFolder &t) {
             t.writeStatus(t.trustedStatus());
             t.createDatabase();
             return QString();
         },
         false,
         false},
        {"TrustedBeforeFirstFile",
         [](LocalFolder &t) {
             // Transaction file 2 still exists here, but with index 0 the hash is compared with
             // the info file, so the load accepts it.
             t.writeStatus(t.trustedStatusWithoutFiles());
             t.createDatabase();
             return QString();
         },
         false,
         false},
        {"NoPreviousHashIsNotChecked",
         [](LocalFolder &t) {
             SyncStatus status = t.trustedStatus();
             // The hash is cleared and the file it would refer to is removed below. If the load
             // still made the comparison, it would find "nil" and rebuild.
             status.localPreviousHash.reset();
             t.writeStatus(status);
             t.createDatabase();
             t.removeTransaction2();
             return QString();
         },
         false,
         false},
        {"DatabaseOnly",
         [](LocalFolder &t) {
             t.createDatabase();
             return QStringLiteral("status file missing but database exists - removing database to rebuild");
         },
         false,
         true},
        {"StatusOnly",
         [](LocalFolder &t) {
             // A valid status is worthless without its database, so the load rebuilds although
             // nothing is wrong with the status itself.
             t.writeStatus(t.trustedStatus());
             return QStringLiteral("#sync Database does not exist, creating");
         },
         false,
         true},
        {"OlderDatabaseVersion",
         [](LocalFolder &t) {
             SyncStatus status = t.trustedStatus();
             // One below the current version 20. The rest of the status is valid, so the version
             // alone causes the rebuild.
             status.databaseVersion = 19;
             t.writeStatus(status);
             t.createDatabase();
             return QStringLiteral("#sync Database format changed from 19 to 20");
         },
         false,
         true},
        {"InitialSyncIncomplete",
         [](LocalFolder &t) {
             SyncStatus status = t.trustedStatus();
             // An absent value counts as not completed, just as a fresh status has none until its
             // first sync is done.
             status.initialSyncComplete.reset();
             t.writeStatus(status);
             t.createDatabase();
             return QStringLiteral("#sync Initial sync not completed, rebuilding");
         },
         false,
         true},
        {"LastTransactionRemoved",
         [&mismatch](LocalFolder &t) {
             t.writeStatus(t.trustedStatus());
             t.createDatabase();
             // The status has index 3, so the load looks for file 3 - 1 = 2, finds nothing and
             // reports "nil" as the expected checksum.
             t.removeTransaction2();
             return mismatch.arg(t.transaction2Checksum, QStringLiteral("nil"));
         },
         false,
         true},
        {"LastTransactionChanged",
         [&mismatch](LocalFolder &t) {
             t.writeStatus(t.trustedStatus());
             t.createDatabase();
             // The stored hash must be copied before the file is rewritten, because rewriting
             // overwrites the field with the new checksum.
             const QString stored = t.transaction2Checksum;
             t.writeTransaction2(QStringLiteral("second"));
             return mismatch.arg(stored, t.transaction2Checksum);
         },
         false,
         true},
        {"LastTransactionDoesNotOpen",
         [&mismatch](LocalFolder &t) {
             t.writeStatus(t.trustedStatus());
             t.createDatabase();
             // A key the plain file was not sealed with: opening it fails.
             t.library->setEncryptionKey(*ZqSymmetricKey::fromBytes(QByteArray(32, 'k')));
             // The file is present but cannot be opened, which gives the same "nil" as a removed
             // file.
             return mismatch.arg(t.transaction2Checksum, QStringLiteral("nil"));
         },
         false,
         true},
        {"InfoChecksumChanged",
         [&mismatch](LocalFolder &t) {
             t.writeStatus(t.trustedStatusWithoutFiles());
             t.createDatabase();
             const QString stored = t.infoChecksum;
             // The new date changes the info checksum while the status still holds the old one, so
             // a client that has no files yet notices that the library was replaced.
             t.writeInfo(2);
             return mismatch.arg(stored, t.infoChecksum);
         },
         false,
         true},
        {"InfoFileRemoved",
         [&mismatch](LocalFolder &t) {
             t.writeStatus(t.trustedStatusWithoutFiles());
             t.createDatabase();
             t.removeInfo();
             return mismatch.arg(t.infoChecksum, QStringLiteral("nil"));
         },
         false,
         true},
        {"ForcedRebuild",
         [](LocalFolder &t) {
             // Everything on disk would be accepted as in the first case, so only the force flag
             // can cause this rebuild.
             t.writeStatus(t.trustedStatus());
             t.createDatabase();
             return QStringLiteral("Force rebuild");
         },
         true,
         true},
        {"StatusFromAnotherMachine",
         [](LocalFolder &t) {
             // The status is complete and readable, but it carries a foreign machine id. The load
             // therefore reports it as missing and discards the database beside it.
             t.writeStatus(t.trustedStatus(), QStringLiteral("machine-elsewhere"));
             t.createDatabase();
             return QStringLiteral("status file missing but database exists - removing database to rebuild");
         },
         false,
         true},
        {"StatusNotDecodable",
         [](LocalFolder &t) {
             // The database comes first because it creates the local folder; opening the status
             // file directly would not.
             t.createDatabase();
             QFile file(t.statusUrl().toLocalFile());
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             // This is valid JSON, but it lacks the other fields a status needs, so decoding fails
             // and the status counts as missing.
             file.write("{\"apiVersion\":5}");
             return QStringLiteral("status file missing but database exists - removing database to rebuild");
         },
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because a load removes the status and may remove the
        // database, and some cases alter the library.
        LocalFolder t;
        const QString expectedLine = c.arrange(t);
        // Read before the load, which takes the status file off the disk, and before the recorder
        // starts, so that log lines of this read do not mix with those of the load. It stays empty
        // for cases without a usable status.
        const std::optional<SyncStatus> written = readSyncStatus(t.statusUrl(), thisMachine);

        ZqLogRecorder recorder;
        const SyncStatusLoadResult result = t.load(c.force);
        const QStringList lines = recorder.messages();
        EXPECT_EQ(result.freshBuild, c.freshBuild);
        if (!expectedLine.isEmpty()) {
            EXPECT_TRUE(lines.contains(expectedLine)) << lines.join(u'\n').toStdString();
        }
        // A status that was read never stays on the disk; the folder is left private.
        EXPECT_FALSE(QFileInfo::exists(t.statusUrl().toLocalFile()));
        EXPECT_EQ(permissionsOf(t.localFolder().toLocalFile()),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (c.freshBuild) {
            EXPECT_FALSE(QFileInfo::exists(t.databasePath()));
            EXPECT_TRUE(lines.contains(QStringLiteral("Rebuilding sync database")));
            EXPECT_TRUE(lines.contains(QStringLiteral("Force rebuild")));
            // A rebuild must take a new client id. Under the old id it would start again at index
            // 0 and number its files like those already written.
            EXPECT_NE(result.status.localClientId, t.clientId);
            const bool infoPresent = QFileInfo::exists(t.libraryPath() + QStringLiteral("/info.json"));
            // The api version comes from the info file when there is one and falls back to 5
            // otherwise. Only the case that removes the info file reaches the 5.
            EXPECT_EQ(result.status.apiVersion, infoPresent ? 7 : 5);
        } else {
            // Stops the test here if no status was read, since the next line dereferences the
            // optional.
            ASSERT_TRUE(written);
            // Comparing the JSON covers the time and machine stamps as well, so a kept status must
            // come back exactly as it was stored.
            EXPECT_EQ(result.status.toJson(), written->toJson());
            EXPECT_TRUE(QFileInfo::exists(t.databasePath()));
            // The database was created readable for everyone; keeping it also means narrowing it
            // to the owner.
            EXPECT_EQ(permissionsOf(t.databasePath()), QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_FALSE(lines.contains(QStringLiteral("Rebuilding sync database")));
        }
        if (c.force) {
            EXPECT_FALSE(anyLineStartsWith(lines, QStringLiteral("#sync Library checksum mismatch")));
        }
    }
}

// The info file on disk says 7, but without a storage there is nothing to read it through, so the
// fallback 5 is used.
TEST(SyncStatusFileTest, RebuildWithoutStorageTakesVersionFive)
{
    LocalFolder t;
    EXPECT_EQ(loadOrCreateStatus(t.statusUrl(),
                                 t.localFolder(),
                                 t.libraryUrl(),
                                 QStringLiteral("ws"),
                                 false,
                                 nullptr,
                                 thisMachine)
                  .status.apiVersion,
              5);
}

TEST(SyncStatusFileTest, FreshStatusesAreNewClients)
{
    LocalFolder t;
    // Taken before the statuses are created, so that their time stamp can be equal or later but
    // never earlier.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const SyncStatus a = createSyncStatus(t.libraryUrl(), 6);
    const SyncStatus b = createSyncStatus(t.libraryUrl(), 6);
    EXPECT_NE(a.localClientId, b.localClientId);
    EXPECT_TRUE(zqIsUID(a.localClientId));
    EXPECT_EQ(a.databaseVersion, 20);
    EXPECT_EQ(a.apiVersion, 6);
    EXPECT_EQ(a.localIndex, 0);
    EXPECT_EQ(a.localAssetIndex, 0);
    EXPECT_GE(a.lastSync, before);
    // The device map is present but empty, unlike the optional fields below, which are absent. The
    // difference shows in the written file: an empty map is written, an absent field is left out.
    EXPECT_TRUE(a.clientToDeviceId && a.clientToDeviceId->empty());
    EXPECT_TRUE(a.pendingChanges.empty() && a.remoteClientIndex.empty());
    EXPECT_FALSE(a.entryTransactionHistory || a.initialSyncComplete || a.localPreviousHash
                 || a.remoteClientHash);
    // The URL is stored in its encoded form, so a space in a path stays %20.
    EXPECT_EQ(a.libraryUrl, QString::fromLatin1(t.libraryUrl().toEncoded()));
}

TEST(SyncStatusFileTest, WrittenFileIsSortedPrivateAndStamped)
{
    LocalFolder t;
    SyncStatus status =
        createSyncStatus(QUrl(QStringLiteral("file:///home/a/My%20Receipts.dorvane-kestrum/")), 6);
    // An obviously old time, so that the current time found in the file can only come from the
    // stamp made while writing.
    status.lastSync = 12;
    ASSERT_TRUE(writeSyncStatus(t.statusUrl(), status));
    EXPECT_EQ(status.lastSync, 12); // only the written copy is stamped

    QFile file(t.statusUrl().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\"libraryUrl\" : \"file:///home/a/My%20Receipts.dorvane-kestrum/\""));
    // Each key must be found after the one before it. A missing key gives -1, which is never
    // greater than the last position, so one comparison catches both a missing key and a wrong
    // order.
    qsizetype last = -1;
    for (const char *key : {"apiVersion",
                            "clientToDeviceId",
                            "databaseVersion",
                            "lastSync",
                            "libraryUrl",
                            "localAssetIndex",
                            "localClientId",
                            "localIndex",
                            "machineId",
                            "pendingChanges",
                            "remoteClientIndex"}) {
        // The line break and the two spaces restrict the match to keys at the top level, and the
        // quotes keep one key from matching inside a longer one.
        const qsizetype at = text.indexOf(QByteArray(QByteArray("\n  \"") + key + "\" : "));
        EXPECT_GT(at, last) << key;
        last = at;
    }
    // Optional fields without a value are left out of the file entirely; they are not written as
    // null.
    for (const char *key :
         {"entryTransactionHistory", "initialSyncComplete", "localPreviousHash", "remoteClientHash"})
        EXPECT_FALSE(text.contains(key)) << key;
    EXPECT_EQ(permissionsOf(t.statusUrl().toLocalFile()), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(permissionsOf(t.localFolder().toLocalFile()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const std::optional<SyncStatus> back = readSyncStatus(t.statusUrl());
    ASSERT_TRUE(back);
    // The file was stamped a moment ago; five seconds leave room for a slow run.
    EXPECT_GE(back->lastSync, QDateTime::currentSecsSinceEpoch() - 5);
    SyncStatus expected = status;
    // The time and the machine id are stamped on the written copy, so they are taken over from the
    // file and the comparison covers the remaining fields.
    expected.lastSync = back->lastSync;
    expected.machineId = back->machineId;
    EXPECT_EQ(back->toJson(), expected.toJson());
}

TEST(SyncStatusFileTest, RoundTripThroughTheFileKeepsEveryField)
{
    LocalFolder t;
    SyncStatus status = t.trustedStatus();
    status.clientToDeviceId = std::map<QString, QString>{{QStringLiteral("c1"), QStringLiteral("d1")}};
    status.addEntryTransaction(QStringLiteral("u1"), QStringLiteral("c1"), 4);
    status.remoteClientHash = std::map<QString, QString>{{QStringLiteral("c1"), QStringLiteral("h")}};
    status.remoteClientIndex = {{QStringLiteral("c1"), 5}};
    status.localAssetIndex = 9;
    PendingChangeData pending;
    pending.uid = QStringLiteral("u2");
    // The decimal is built from its text and a null is added beside it, so the comparison would
    // show a lost digit or a null treated as an absent field.
    pending.change = {{QStringLiteral("gross"), *ZqJsonValue::fromNumberText(u"12.34")},
                      {QStringLiteral("x"), ZqJsonValue::null()}};
    pending.vtRemote = -3;
    pending.transactionTimestamp = 77;
    pending.remoteClientId = QStringLiteral("c1");
    pending.transactionIndex = 4;
    status.pendingChanges[QStringLiteral("u2")].push_back(pending);
    t.writeStatus(status);
    const std::optional<SyncStatus> back = readSyncStatus(t.statusUrl(), thisMachine);
    ASSERT_TRUE(back);
    // The status in memory keeps its old time, so both stamped fields are adjusted before
    // comparing.
    status.lastSync = back->lastSync;
    status.machineId = thisMachine;
    EXPECT_EQ(back->toJson(), status.toJson());
}

TEST(SyncStatusFileTest, FailedWriteLeavesTheOldStatus)
{
    LocalFolder t;
    t.writeStatus(t.trustedStatus());
    QFile before(t.statusUrl().toLocalFile());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();

    // A file-size limit makes the write of the replacement fail even for a privileged user.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error that the code can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Sixteen bytes are far less than any status needs. Only the soft limit is lowered, so the
    // process may raise it again afterwards.
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    SyncStatus changed = t.trustedStatus();
    changed.localIndex = 99;
    ZqLogRecorder recorder;
    const bool written = writeSyncStatus(t.statusUrl(), changed);
    // The limit and the signal handler are restored before any check, because they apply to the
    // whole process: a failed assertion would otherwise leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(anyLineStartsWith(recorder.messages(),
                                  QStringLiteral("writeSyncStatusData: Error writing file ")
                                      + t.statusUrl().toString()));
    QFile after(t.statusUrl().toLocalFile());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    // Hidden files are listed too, so a leftover partial replacement would show up even under a
    // dotted name.
    EXPECT_EQ(QDir(t.localFolder().toLocalFile()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("status-20.json")});
}

TEST(SyncStatusFileTest, FolderThatCannotBeMadeFailsTheWrite)
{
    LocalFolder t;
    // A plain file stands where a folder is needed, so no folder can be made below it. Unlike
    // missing permissions, this also stops a privileged user.
    QFile blocker(t.dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QUrl url = QUrl::fromLocalFile(t.dir.filePath(QStringLiteral("blocker/local/status-20.json")));
    ZqLogRecorder recorder;
    EXPECT_FALSE(writeSyncStatus(url, t.trustedStatus()));
    EXPECT_TRUE(
        anyLineStartsWith(recorder.messages(),
                          QStringLiteral("writeSyncStatusData: Error writing file ") + url.toString()));
}

TEST(SyncStatusFileTest, StatusWithoutJsonFormIsNotWritten)
{
    LocalFolder t;
    t.writeStatus(t.trustedStatus());
    SyncStatus status = t.trustedStatus();
    PendingChangeData pending;
    // JSON has no way to write NaN, so a single such value makes the whole status impossible to
    // encode.
    pending.change = {{QStringLiteral("x"), ZqJsonValue(std::numeric_limits<double>::quiet_NaN())}};
    status.pendingChanges[QStringLiteral("u")].push_back(pending);
    ZqLogRecorder recorder;
    EXPECT_FALSE(encodeSyncStatus(status));
    EXPECT_FALSE(writeSyncStatus(t.statusUrl(), status));
    EXPECT_TRUE(anyLineStartsWith(recorder.messages(), QStringLiteral("encodeSyncStatus: error ")));
    // Encoding fails before the file is touched, so the status written at the start can still be
    // read.
    EXPECT_EQ(readSyncStatus(t.statusUrl(), thisMachine)->localIndex, 3);
}

TEST(SyncStatusFileTest, RebuildKeepsTheWriterLockAndNothingElse)
{
    LocalFolder t;
    t.createDatabase();
    // The lock lies in the same folder as the database, so a rebuild that simply deleted the
    // folder would take the lock with it.
    const QString lock = localWriterLockUrl(t.localFolder()).toLocalFile();
    EXPECT_EQ(QFileInfo(lock).absolutePath(), QFileInfo(t.databasePath()).absolutePath());
    QFile lockFile(lock);
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write("123\n");
    lockFile.close();
    // A folder is used as the leftover because clearing out only plain files would miss it.
    ASSERT_TRUE(QDir().mkpath(t.dir.filePath(QStringLiteral("local/leftover"))));

    EXPECT_TRUE(t.load(true).freshBuild);
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_FALSE(QFile::exists(t.databasePath()));
    EXPECT_FALSE(QFileInfo::exists(t.dir.filePath(QStringLiteral("local/leftover"))));
}
