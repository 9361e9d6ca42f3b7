// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/MigrateLibraryToNG.h"

#include "OldLibraryFixture.h"
#include "create/migration/MigrationError.h"
#include "foundation/ZqJSONString.h"
#include "library/DuplicateCache.h"
#include "library/ZqStorageError.h"
#include "library/ZqStorageSystem.h"
#include "model/AssetContent.h"
#include "model/BaseSchema.h"
#include "model/RecordLookup.h"
#include "platform/crypto/ZqSealedBox.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "support/ZqLogRecorder.h"
#include "sync/LibraryVerifier.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/ZqSyncManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <future>

using namespace Qt::StringLiterals;

namespace
{

// Builds an old library on disk with OldLibraryFixture, migrates it to a new folder and checks
// what arrived there. The usual path is to fill the old database, let migrate() close it and run
// the migration on another thread, then have recordsById() decode the written transaction into
// records by ID. Several tests take a fingerprint of the old folder before and after, as the
// migration must not change its source, and list the temporary folder to show that a failure
// leaves nothing behind. The last test hands the result to the verifier and the sync manager.
const QByteArray pdfBytes = "%PDF-1.4 receipt";
// The space after E0 matters: a hex escape takes in every hex digit that follows it.
const QByteArray jpegBytes = "\xFF\xD8\xFF\xE0 scan";

// The order of the members matters: both paths lie in the temporary folder, and the fixture is
// built from the old path. On destruction the fixture goes first and the folder last.
struct MigrateLibraryToNGTest : ::testing::Test {
    QTemporaryDir temp;
    QString oldFolder = temp.filePath(u"Old Library"_s);
    QUrl toUrl = QUrl::fromLocalFile(temp.filePath(u"New.dorvane-kestrum"_s));
    OldLibraryFixture old{oldFolder};

    // One object of every kind the migration reads, with the gaps it must fill.
    void fillEveryKind()
    {
        // add() returns a number that later objects use to refer to this one, so a document's
        // category and sender have to be added before it.
        const qint64 travel = old.add(OldLibraryFixture::categoryEntity,
                                      {{u"uid"_s, u"CAT1"_s}, {u"title"_s, u"Travel"_s}, {u"archived"_s, 1}});
        const qint64 hotel = old.add(
            OldLibraryFixture::senderEntity,
            {{u"uid"_s, u"SND1"_s}, {u"title"_s, u"Hotel"_s}, {u"iban"_s, u"DE02120300000000202051"_s}});
        // A bank without a uid or a title. It serves to pass its IBAN on to the document.
        const qint64 bank =
            old.add(OldLibraryFixture::bankEntity, {{u"iban"_s, u"DE89370400440532013000"_s}});
        const qint64 trip =
            old.add(OldLibraryFixture::tagEntity, {{u"uid"_s, u"TAG1"_s}, {u"title"_s, u"Trip"_s}});
        // Values chosen to show conversions: a flag of 2, amounts with no exact binary form, a
        // calendar date beside a point in time, and old type identifiers for the files.
        const qint64 document =
            old.add(OldLibraryFixture::documentEntity,
                    {{u"uid"_s, u"DOC1"_s},
                     {u"title"_s, u"Hotel bill"_s},
                     {u"inbox"_s, 1},
                     {u"credit"_s, 2},
                     {u"gross"_s, 119.0},
                     {u"amount"_s, 100.1},
                     {u"tax"_s, 19.0},
                     {u"exchangeRate"_s, 1.1},
                     {u"currencyCode"_s, u"EUR"_s},
                     {u"date"_s, QDateTime(QDate(2024, 3, 5), QTime(12, 0))},
                     {u"dateCreated"_s, QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc())},
                     {u"category"_s, travel},
                     {u"sender"_s, hotel},
                     {u"documentFile"_s, old.addStoredFile(u"F1"_s, pdfBytes, u"pdf"_s, u"com.adobe.pdf"_s)},
                     {u"originalFile"_s, old.addStoredFile(u"F2"_s, jpegBytes, u"jpg"_s, u"public.jpeg"_s)}});
        // Tags and banks are linked in a separate step, once both ends exist.
        old.addTag(document, trip);
        old.addBank(document, bank);
        old.add(OldLibraryFixture::taxValueEntity,
                {{u"percent"_s, 19.0}, {u"amount"_s, 1.9}, {u"document"_s, document}});
        old.add(OldLibraryFixture::taxValueEntity,
                {{u"percent"_s, 7.0}, {u"amount"_s, 0.7}, {u"document"_s, document}});
        // No amount here, so this rate must be missing from the document's tax details.
        old.add(OldLibraryFixture::taxValueEntity, {{u"percent"_s, 16.0}, {u"document"_s, document}});
        // Too small, then missing: both skipped without a gap in the asset numbers.
        old.add(OldLibraryFixture::documentEntity,
                {{u"uid"_s, u"DOC2"_s},
                 {u"documentFile"_s, old.addStoredFile(u"F3"_s, "1234")},
                 {u"originalFile"_s, old.addStoredFile(u"F4"_s, QByteArray())}});
        // Five bytes are enough to be migrated; the four bytes above are not.
        old.add(OldLibraryFixture::documentEntity,
                {{u"uid"_s, u"DOC3"_s}, {u"documentFile"_s, old.addStoredFile(u"F5"_s, "12345")}});
    }

    // Reads the destination when called, so a test may point toUrl elsewhere first. An exception
    // of the migration reaches the caller through get().
    MigrationSummary migrate(const std::optional<QString> &password = std::nullopt,
                             const MigrationProgress &progress = {})
    {
        // The fixture must let go of its database before the migration opens it. Several tests
        // have closed it already by then in order to take a fingerprint.
        old.close();
        // The key derivation refuses the main thread, as it would in the application.
        return std::async(
                   std::launch::async,
                   [&] {
                       return migrateLibraryToNG(QUrl::fromLocalFile(oldFolder), toUrl, password, progress);
                   })
            .get();
    }

    // Reads the client's first transaction straight from its file and opens it with the key if one
    // is given. The map is keyed by record ID, and at() throws for a record that didn't arrive,
    // which fails the test.
    std::map<QString, ZqJsonValue> recordsById(const QString &clientId,
                                               const std::optional<ZqSymmetricKey> &key = {})
    {
        ZqStorageSystem storage(toUrl);
        storage.setFileExtension(u".dat"_s);
        QFile file(storage.fileURL(*storage.transactionFilePath(clientId, 0)).toLocalFile());
        // ASSERT_TRUE can't be used here, because it returns without a value and this function has
        // to return one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        const SyncTransactionDescription transaction =
            decodeSyncTransaction(key ? ZqSealedBox::open(stored, *key) : stored);
        std::map<QString, ZqJsonValue> records;
        for (const ZqJsonValue &line : transaction.lines)
            records.emplace(line.value(u"_id"_s).toString(), line);
        return records;
    }

    // Builds the expected reference from the bytes, the file name and the type, so one comparison
    // covers the content, both descriptions, the client and the number.
    QString asset(const QString &clientId,
                  qint64 index,
                  const QByteArray &bytes,
                  const QString &name,
                  const QString &type)
    {
        return AssetContent::fromData(bytes, name, type).assetUrl(clientId, index);
    }
};

TEST_F(MigrateLibraryToNGTest, MigratesEveryKindAndLeavesTheOldFolderAsItWas)
{
    fillEveryKind();
    // Closed before the fingerprint, so that closing the database isn't mistaken for a change made
    // by the migration.
    old.close();
    const QStringList before = OldLibraryFixture::fingerprint(oldFolder);
    const MigrationSummary summary = migrate();
    EXPECT_EQ(OldLibraryFixture::fingerprint(oldFolder), before);
    // F1, F2 and F5. F3 is too small and F4 has no content.
    EXPECT_EQ(summary.assets, 3);
    // Three documents, the category, the sender and the tag. The bank and the tax values don't
    // become records; their data goes into the document.
    EXPECT_EQ(summary.records, 6);
    const std::map<QString, ZqJsonValue> records = recordsById(summary.clientId);

    const ZqJsonValue &document = records.at(u"DOC1"_s);
    EXPECT_EQ(document.value(u"_type"_s).toString(), u"doc"_s);
    // Comes from the old inbox flag.
    EXPECT_EQ(document.value(u"star"_s).toBool(), true);
    EXPECT_EQ(document.value(u"credit"_s).toBool(), false); // only 1 is true
    EXPECT_EQ(document.value(u"busy"_s).toBool(), false);
    // The day is stored as a number: 2024 * 10000 + 3 * 100 + 5. The time of day is dropped,
    // whereas the creation time below keeps its seconds.
    EXPECT_EQ(document.value(u"date"_s).toInt64(), 20240305);
    EXPECT_EQ(document.value(u"created"_s).toInt64(), 1700000000);
    // The old document was given no time of change, so the creation time is used.
    EXPECT_EQ(document.value(u"updated"_s).toInt64(), 1700000000);
    // Compares the written digits, since a detour through an inexact conversion could leave
    // something like 100.09999999999999.
    EXPECT_EQ(document.value(u"amount"_s).numberText(), u"100.1"_s);
    EXPECT_EQ(document.value(u"exchangeRate"_s).numberText(), u"1.1"_s);
    EXPECT_EQ(document.value(u"category"_s).toString(), u"CAT1"_s);
    EXPECT_EQ(document.value(u"contact"_s).toString(), u"SND1"_s);
    // Taken from the linked bank, not from the sender, whose IBAN differs.
    EXPECT_EQ(document.value(u"iban"_s).toString(), u"DE89370400440532013000"_s);
    // Tags as the current model keeps them: the uid mapped to true.
    EXPECT_EQ(zqJSONString(document.value(u"tags"_s), false), u"{\"TAG1\":true}"_s);
    // Keys are the rates as text and stand in text order, 19 before 7. The rate of 16 had no
    // amount and is left out.
    EXPECT_EQ(zqJSONString(document.value(u"taxDetails"_s), false), u"{\"19\":1.9,\"7\":0.7}"_s);
    // Dense asset numbers, the document file before the original, MIME types for the old identifiers.
    EXPECT_EQ(document.value(u"asset"_s).toString(),
              asset(summary.clientId, 0, pdfBytes, u"file.pdf"_s, u"application/pdf"_s));
    EXPECT_EQ(document.value(u"assetOriginal"_s).toString(),
              asset(summary.clientId, 1, jpegBytes, u"file.jpg"_s, u"image/jpeg"_s));

    const ZqJsonValue &small = records.at(u"DOC2"_s);
    EXPECT_TRUE(small.value(u"asset"_s).isNil());
    EXPECT_TRUE(small.value(u"assetOriginal"_s).isNil());
    // A missing date stays empty, while a missing creation time becomes 0.
    EXPECT_TRUE(small.value(u"date"_s).isNil());
    EXPECT_EQ(small.value(u"created"_s).toInt64(), 0);
    EXPECT_EQ(zqJSONString(small.value(u"tags"_s), false), u"{}"_s);
    // Number 2 follows directly on the two files of the first document. A stored file without
    // extension and type gets the general name and type.
    EXPECT_EQ(records.at(u"DOC3"_s).value(u"asset"_s).toString(),
              asset(summary.clientId, 2, "12345", u"file.bin"_s, u"application/octet-stream"_s));

    EXPECT_EQ(records.at(u"CAT1"_s).value(u"hide"_s).toBool(), true);
    // The sender's IBAN lives in a column of its own beside the bank's.
    EXPECT_EQ(records.at(u"SND1"_s).value(u"iban"_s).toString(), u"DE02120300000000202051"_s);
    EXPECT_EQ(records.at(u"TAG1"_s).value(u"title"_s).toString(), u"Trip"_s);
}

TEST_F(MigrateLibraryToNGTest, StoredFileNamesThatLeaveTheDocumentsFolderAreNotFollowed)
{
    // Files the unsafe names could reach, so that following them would copy something.
    QFile outside(QDir(oldFolder).filePath(u"escape"_s));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret bytes");
    outside.close();
    // With this folder in place the name a/b leads to a real file, so it must be turned down for
    // its separator and not because nothing is found.
    ASSERT_TRUE(QDir().mkpath(QDir(oldFolder).filePath(u"Documents/a"_s)));
    old.writeDocumentFile(u"a/b"_s, "nested bytes");
    // A step upwards, a nested path, the parent folder itself, and a name with a null character,
    // at which C functions would cut the name short.
    const QStringList unsafe = {u"../escape"_s, u"a/b"_s, u".."_s, u"x"_s + QChar(0) + u"y"_s};
    // The position in the list becomes part of the document's ID, which lets the checks below
    // match each name to its record.
    for (const QString &uid : unsafe)
        old.add(OldLibraryFixture::documentEntity,
                {{u"uid"_s, QString(u"DOC-"_s + QString::number(unsafe.indexOf(uid)))},
                 {u"documentFile"_s, old.addStoredFile(uid, QByteArray())}});
    ZqLogRecorder log;
    const MigrationSummary summary = migrate();
    EXPECT_EQ(summary.assets, 0);
    const std::map<QString, ZqJsonValue> records = recordsById(summary.clientId);
    for (qsizetype i = 0; i < unsafe.size(); ++i) {
        SCOPED_TRACE(i);
        // The document itself is migrated; it just has no file.
        EXPECT_TRUE(records.at(u"DOC-"_s + QString::number(i)).value(u"asset"_s).isNil());
    }
    // One warning for each of the four names, so none is skipped silently.
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, u"#migration stored file with an unusable name skipped"_s).size(),
        unsafe.size());
}

TEST_F(MigrateLibraryToNGTest, RefusesTheOldFolderAPlaceInsideItAndItsParentsAndTrashesNothing)
{
    fillEveryKind();
    old.close();
    const QStringList before = OldLibraryFixture::fingerprint(oldFolder);
    // The folder itself, a folder that exists inside it, one that doesn't exist yet, and the
    // parent. Writing to the parent would mean replacing a folder that holds the source.
    const QStringList destinations = {oldFolder,
                                      oldFolder + u"/Documents"_s,
                                      oldFolder + u"/New"_s,
                                      temp.path()};
    for (const QString &destination : destinations) {
        SCOPED_TRACE(destination.toStdString());
        toUrl = QUrl::fromLocalFile(destination);
        try {
            // Returning normally is the failure here, so the line after it reports one.
            migrate();
            ADD_FAILURE() << "migrated into " << destination.toStdString();
        } catch (const MigrationError &error) {
            EXPECT_EQ(error.errorCase(), MigrationError::Case::destinationIsSource);
        }
        // Checked for each destination, so the damage of one can't be blamed on a later one.
        EXPECT_EQ(OldLibraryFixture::fingerprint(oldFolder), before);
    }
    // Also shows that the parent is still there and that no working folder was left in it.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"Old Library"_s});
}

TEST_F(MigrateLibraryToNGTest, AnExistingItemAtTheDestinationIsKept)
{
    ASSERT_TRUE(QDir().mkpath(toUrl.toLocalFile()));
    QFile kept(QDir(toUrl.toLocalFile()).filePath(u"kept.txt"_s));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mine");
    kept.close();
    // This comes from the storage and not as a MigrationError, unlike the refusals that concern
    // the source.
    EXPECT_THROW(migrate(), ZqStorageError);
    EXPECT_TRUE(QFileInfo::exists(kept.fileName()));
}

TEST_F(MigrateLibraryToNGTest, AnUnusableDatabaseFailsAndLeavesNothingAtTheDestination)
{
    struct Case {
        const char *name;
        // Receives the path of a fresh, closed database and damages it in its own way.
        std::function<void(const QString &database)> spoil;
        MigrationError::Case expected;
    };

    const Case cases[] = {
        {"missing",
         [](const QString &database) { QFile::remove(database); },
         MigrationError::Case::sqliteFileNotFound},
        {"a folder",
         [](const QString &database) {
             QFile::remove(database);
             QDir().mkpath(database);
         },
         MigrationError::Case::sqliteFileNotFound},
        {"not a database",
         [](const QString &database) {
             QFile file(database);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write("this is no database at all, only text");
         },
         MigrationError::Case::coreDataStackSetupFailed},
        {"another database",
         [](const QString &database) {
             QFile::remove(database);
             QFile::copy(QStringLiteral(DK_MODEL_FILE), database);
         },
         MigrationError::Case::coreDataStackSetupFailed},
    };
    // The fixture of the test must release its database before the loop deletes the file.
    old.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left. The second case leaves a folder at this path, which
        // QFile::remove doesn't delete, hence both calls.
        QDir(old.databasePath()).removeRecursively();
        QFile::remove(old.databasePath());
        OldLibraryFixture fresh(oldFolder);
        // Closed before it is spoiled, so that nothing is written back over the damage.
        fresh.close();
        c.spoil(old.databasePath());
        // A new recorder for each case keeps the count of one message free of earlier cases.
        ZqLogRecorder log;
        try {
            migrate();
            ADD_FAILURE() << "migrated";
        } catch (const MigrationError &error) {
            EXPECT_EQ(error.errorCase(), c.expected);
        }
        EXPECT_FALSE(QFileInfo::exists(toUrl.toLocalFile()));
        // Nothing may be left under another name beside the old library either.
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{u"Old Library"_s});
        EXPECT_EQ(log.messages(ZqLogLevel_error, u"Error migrating library: "_s).size(), 1);
    }
}

TEST_F(MigrateLibraryToNGTest, ADatabaseWithAWriteAheadLogIsReadWithItsLogAndNotChanged)
{
    fillEveryKind();
    old.close();
    // A store left in write-ahead mode with its last changes still in the log.
    {
        OldLibraryFixture::Entity tag = OldLibraryFixture::tagEntity;
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(old.databasePath().toUtf8().constData(), &db), SQLITE_OK);
        // With automatic checkpoints off, SQLite doesn't move the logged changes into the database
        // by itself, so the insert below stays in the log.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr);
        const QByteArray insert =
            u"INSERT INTO ZBASEENTITY (Z_ENT, ZUID, ZTITLE) VALUES (%1, 'TAG2', 'Logged')"_s.arg(int(tag))
                .toUtf8();
        ASSERT_EQ(sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Copies of the files as a crash would leave them: the log not yet folded into the database.
        for (const char *suffix : {"", "-wal"})
            QFile::copy(old.databasePath() + QString::fromLatin1(suffix),
                        temp.filePath(u"crashed"_s) + QString::fromLatin1(suffix));
        // Has to come after the copies: closing the last connection folds the log into the
        // database and deletes it.
        sqlite3_close(db);
    }
    // The database goes together with its companion files, since rename doesn't overwrite and a
    // leftover log wouldn't belong to the copy put in its place. The shared memory file isn't
    // restored, because SQLite can rebuild it from the log.
    QFile::remove(old.databasePath());
    QFile::remove(old.databasePath() + u"-shm"_s);
    QFile::remove(old.databasePath() + u"-wal"_s);
    ASSERT_TRUE(QFile::rename(temp.filePath(u"crashed"_s), old.databasePath()));
    ASSERT_TRUE(QFile::rename(temp.filePath(u"crashed-wal"_s), old.databasePath() + u"-wal"_s));
    // Taken with the log in place, so folding it into the old database would show as a change.
    const QStringList before = OldLibraryFixture::fingerprint(oldFolder);
    const MigrationSummary summary = migrate();
    EXPECT_EQ(OldLibraryFixture::fingerprint(oldFolder), before);
    // This tag exists in the log alone; reading just the database file would miss it.
    EXPECT_EQ(recordsById(summary.clientId).at(u"TAG2"_s).value(u"title"_s).toString(), u"Logged"_s);
}

TEST_F(MigrateLibraryToNGTest, ADatabaseLeftWithinAWriteIsReadAsBeforeItAndNotChanged)
{
    fillEveryKind();
    old.close();
    QFile clean(old.databasePath());
    ASSERT_TRUE(clean.open(QIODevice::ReadOnly));
    // Kept to prove later that the copied database really differs from its state before the write.
    const QByteArray cleanBytes = clean.readAll();
    clean.close();
    // The old application stopped within a write: pages of the database already hold half the change,
    // and the rollback journal beside it holds what they were.
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(old.databasePath().toUtf8().constData(), &db), SQLITE_OK);
        // In this mode the rollback journal exists while a transaction is open and is deleted at
        // its end. The cache of ten pages forces SQLite to write changed pages to the database
        // before the commit.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=10;", nullptr, nullptr, nullptr);
        // The transaction is left open on purpose. 400 rows of 4000 bytes make 1.6 million bytes,
        // far more than the cache holds, so part of the change reaches the file.
        ASSERT_EQ(sqlite3_exec(db,
                               "BEGIN; UPDATE ZBASEENTITY SET ZTITLE = 'Half written';"
                               "CREATE TABLE ZFILLER (ZDATA BLOB);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                               " INSERT INTO ZFILLER SELECT zeroblob(4000) FROM n;",
                               nullptr,
                               nullptr,
                               nullptr),
                  SQLITE_OK);
        for (const char *suffix : {"", "-journal"})
            QFile::copy(old.databasePath() + QString::fromLatin1(suffix),
                        temp.filePath(u"crashed"_s) + QString::fromLatin1(suffix));
        // Only now may the transaction end, as the rollback restores the pages and removes the
        // journal that the copies needed.
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QFile::remove(old.databasePath());
    ASSERT_TRUE(QFile::rename(temp.filePath(u"crashed"_s), old.databasePath()));
    // SQLite finds a journal by its name, so it must be the name of the database with this suffix.
    ASSERT_TRUE(QFile::rename(temp.filePath(u"crashed-journal"_s), old.databasePath() + u"-journal"_s));
    QFile crashed(old.databasePath());
    ASSERT_TRUE(crashed.open(QIODevice::ReadOnly));
    ASSERT_NE(crashed.readAll(), cleanBytes) << "the crash must have left half-written pages";
    crashed.close();
    const QStringList before = OldLibraryFixture::fingerprint(oldFolder);

    const MigrationSummary summary = migrate();

    EXPECT_EQ(OldLibraryFixture::fingerprint(oldFolder), before);
    const std::map<QString, ZqJsonValue> records = recordsById(summary.clientId);
    // The update had changed every title to the same text. Seeing the old ones shows that the
    // journal was taken into account, while the fingerprint shows that this didn't happen in the
    // old folder.
    EXPECT_EQ(records.at(u"TAG1"_s).value(u"title"_s).toString(), u"Trip"_s);
    EXPECT_EQ(records.at(u"DOC1"_s).value(u"title"_s).toString(), u"Hotel bill"_s);
}

TEST_F(MigrateLibraryToNGTest, WithAPasswordEveryFileButTheInfoFileIsSealed)
{
    fillEveryKind();
    // The currency serves as a marker to look for in the migrated settings file.
    old.writeSettings({{u"ZRDefaultCurrency"_s, u"CHF"_s}}, false);
    const MigrationSummary summary = migrate(u"secret"_s);
    ZqStorageSystem storage(toUrl);
    storage.setFileExtension(u".dat"_s);
    const SyncInfoFile info = storage.loadInfoFile();
    // Both this and the restored key are dereferenced below, so the test stops without them.
    ASSERT_TRUE(info.encryption.has_value());
    // Derives the key from the password and the info file alone, as another machine would have to.
    // The derivation needs a thread other than the main one.
    const std::optional<ZqSymmetricKey> key = std::async(std::launch::async, [&] {
                                                  return storage.zqRestoreKey(u"secret"_s, *info.encryption);
                                              }).get();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(recordsById(summary.clientId, key).at(u"DOC1"_s).value(u"title"_s).toString(), u"Hotel bill"_s);
    QFile settings(QDir(toUrl.toLocalFile()).filePath(u"Settings.plist"_s));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray sealed = settings.readAll();
    EXPECT_FALSE(sealed.contains("CHF"));
    // One key opens both the transaction and the settings file. Finding the marker here also shows
    // that its absence above is due to the sealing and not to lost settings.
    EXPECT_TRUE(ZqSealedBox::open(sealed, *key).contains("CHF"));
}

TEST_F(MigrateLibraryToNGTest, ACancelledMigrationLeavesNothingAtTheDestination)
{
    fillEveryKind();
    // Set from the report, which runs during the migration on its thread, and read by the
    // migration through the pointer.
    std::atomic<bool> cancel = false;
    qint64 reported = 0;
    MigrationProgress progress;
    progress.cancel = &cancel;
    // The total equals the six records of the filled library. Cancelling at the third stops the
    // work when some of it is already done.
    progress.report = [&](qint64 done, qint64 total) {
        reported = done;
        EXPECT_EQ(total, 6);
        if (done == 3)
            cancel = true;
    };
    try {
        migrate(std::nullopt, progress);
        ADD_FAILURE() << "not cancelled";
    } catch (const MigrationError &error) {
        EXPECT_EQ(error.errorCase(), MigrationError::Case::cancelled);
    }
    // No further report came after the cancel. Reading the plain number is fine here, because
    // migrate() has waited for the other thread to end.
    EXPECT_EQ(reported, 3);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"Old Library"_s});
}

TEST_F(MigrateLibraryToNGTest, TheMigratedLibraryPassesTheVerifierAndReadsBack)
{
    fillEveryKind();
    const MigrationSummary summary = migrate();
    // Shared, because the sync manager below gets the same storage as the verifier.
    auto storage = std::make_shared<ZqStorageSystem>(toUrl);
    storage->setFileExtension(u".dat"_s);
    LibraryVerificationResult result;
    // The order matters: the first two calls collect what the transactions and the assets folder
    // contain into the shared result, and the third compares them.
    std::async(std::launch::async, [&] {
        verifyTransactions(*storage, result);
        enumerateAssetFiles(*storage, result);
        compareAssetSets(result);
    }).get();
    EXPECT_TRUE(result.passed());
    EXPECT_EQ(result.transactionsChecked, 1);
    EXPECT_EQ(result.assetsFound.size(), 3);

    // What another machine's sync engine makes of the library.
    auto store = std::make_shared<SqliteStore>(temp.filePath(u"cache.sqlite"_s),
                                               ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
    // Installed before the sync manager inserts any record into the contexts.
    BaseSchema::installInsertDefaults(*main);
    DuplicateCache duplicates;
    {
        // Lives in a block of its own, so it is gone before the context it is attached to is
        // released.
        ZqSyncManager manager(toUrl, storage, false, &duplicates);
        manager.attach(*main);
        std::unique_ptr<ManagedObjectContext> pass = main->makePrivateChild();
        // Set before the changes are applied, so that the context treats them as coming from
        // elsewhere.
        pass->setRemoteChangeMode(true);
        manager.applyRemoteChanges(*pass);
        // Saving the child hands its changes to the main context, and the main context's own save
        // below writes them to the store. The assertion leaves just the lambda when it fails, not
        // the test.
        pass->performAndWait([&] { ASSERT_TRUE(pass->save()); });
        main->processPendingChanges();
        ASSERT_TRUE(main->save());
        // Looks up by the base entity, which covers records of every kind. The entity name checked
        // below then shows that the type in the transaction led to the right one.
        ManagedObject *document =
            zqGetRecordObjectIncludingDeleted(main.get(),
                                              QString::fromLatin1(BaseSchema::entityName),
                                              u"DOC1"_s);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->entity().name(), u"DocumentSchema"_s);
        EXPECT_EQ(document->value(u"tagsJson"_s).toText(), u"{\"TAG1\":true}"_s);
        EXPECT_EQ(document->value(u"category"_s).toText(), u"CAT1"_s);
        EXPECT_TRUE(document->value(u"star"_s).toBool());
    }
    // Releases the context while the duplicate cache still exists. Left to the end of the scope,
    // the cache would go first, as it was declared later.
    main.reset();
}

} // namespace
