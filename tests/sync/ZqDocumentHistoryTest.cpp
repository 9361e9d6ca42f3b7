// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/ZqDocumentHistory.h"

#include "SyncLibraryFixture.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJsonParser.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncTransactionCache.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Loads the change history of single documents from transaction files in a temporary library and
// compares the result with written-out JSON. SetUp stores the records, writes the files and then
// enters in the sync status which client indexes belong to which document; the history() helpers
// pass that status, the storage and the main context to the service. The status decides which
// files are opened, the records supply titles and references, and a byte-bounded cache keeps
// decoded files between requests. The last test drives that cache alone, without a library.
const QString clientA = u"ca000000000000000000000001"_s; // its device has a titled record
const QString clientB = u"cb000000000000000000000002"_s; // its device has no record
const QString clientC = u"cc000000000000000000000003"_s; // no device known
const QString deviceA = u"da000000000000000000000001"_s;
// No LocalSchema record has this uid, so the history titles the device with the first eight
// characters of its id: DEVICEB-1234-5678 is shown as DEVICEB-.
const QString deviceB = u"DEVICEB-1234-5678"_s;
const QString documentUid = u"d0000000000000000000000001"_s;
const QString deletedUid = u"d0000000000000000000000002"_s;
const QString otherUid = u"d0000000000000000000000003"_s;
const QString contactUid = u"c0000000000000000000000001"_s;
const QString categoryUid = u"k0000000000000000000000001"_s;
const QString unversionedCategoryUid = u"k0000000000000000000000002"_s;
const QString tagUid = u"t0000000000000000000000001"_s;
const QString unknownContactUid = u"c0000000000000000000000009"_s;

ZqJsonValue parsed(const QString &json)
{
    return ZqJsonParser::parse(json.toUtf8()).value();
}

QString compact(const ZqJsonValue &value)
{
    // Both sides of a comparison pass through this one writer, so spacing in the expected text
    // does not matter. A value that cannot be written shows up as the placeholder in the failure
    // message.
    return zqJSONText(value).value_or(u"<no JSON>"_s);
}

} // namespace

// Two clients and a third without a device, a missing and a corrupt transaction, a deleted document and
// a device without a per-machine record, in a library whose manager captures nothing.
class ZqDocumentHistoryTest : public SyncLibraryFixture
{
protected:
    void SetUp() override
    {
        SyncLibraryFixture::SetUp();
        writeInfo(false);
        // The base SetUp has to run first, because the manager is built from its libraryUrl and
        // storage.
        manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, false, &duplicates);
        record(u"DocumentSchema"_s, documentUid, {{u"title"_s, u"Invoice"_s}});
        ManagedObject *deleted = record(u"DocumentSchema"_s, deletedUid, {{u"title"_s, u"Gone"_s}});
        // The flag leaves the record in the store. The loader can still find it, yet must not
        // offer it as the current state.
        deleted->setValue(u"deleted_"_s, true);
        record(u"ContactSchema"_s, contactUid, {{u"name"_s, u"Hardware Store"_s}});
        record(u"CategorySchema"_s, categoryUid, {{u"title"_s, u"Office"_s}});
        record(u"CategorySchema"_s, unversionedCategoryUid, {{u"title"_s, u"Travel"_s}});
        record(u"TagSchema"_s, tagUid, {{u"title"_s, u"urgent"_s}});
        record(u"LocalSchema"_s, deviceA, {{u"title"_s, u"Office Workstation"_s}});
        ASSERT_TRUE(main->save());

        // One file with lines for two documents. The history of documentUid may list only the
        // first line, but the category named by the second line is still expected among its
        // references.
        transaction(clientA,
                    1,
                    1700000001,
                    u"[{\"_id\":\"%1\",\"_v\":1,\"title\":\"Invoice\",\"contact\":\"%2\"},"
                    "{\"_id\":\"%3\",\"_v\":1,\"category\":\"%4\"}]"_s
                        .arg(documentUid, contactUid, otherUid, categoryUid));
        // Index 2 is skipped on purpose: the status below lists it for documentUid, which makes it
        // the missing file.
        transaction(clientA,
                    3,
                    1700000003,
                    u"[{\"_id\":\"%1\",\"_v\":4,\"title\":\"Gone\"}]"_s.arg(deletedUid));
        // Both lines concern the same document, but the second has no _v. It must not appear as a
        // change, while its category is still resolved; its contact has no record and resolves to
        // nothing.
        transaction(clientB,
                    1,
                    1700000100,
                    u"[{\"_id\":\"%1\",\"_v\":2,\"tags\":{\"%2\":true}},"
                    "{\"_id\":\"%1\",\"category\":\"%3\",\"contact\":\"%4\"}]"_s
                        .arg(documentUid, tagUid, unversionedCategoryUid, unknownContactUid));
        // Written directly instead of through encodeSyncTransaction, since the content must fail
        // to decode. The file exists, so this takes another path and another warning than the
        // missing A/2.
        storage->zqWriteExclusive(*storage->transactionFilePath(clientB, 2), "not a transaction\n{}");
        transaction(clientC,
                    1005,
                    1700000200,
                    u"[{\"_id\":\"%1\",\"_v\":3,\"gross\":\"12.50\"}]"_s.arg(documentUid));

        // The indexes here must match the files written above, apart from the two intended gaps.
        // For documentUid that makes five listed files, of which three can be read.
        manager->modifyStatus([](SyncStatus &status) {
            status.entryTransactionHistory = std::map<QString, SyncStatus::ClientIndexes>{
                // A/2 was never written; B/2 is damaged.
                {documentUid, {{clientA, {1, 2}}, {clientB, {1, 2}}, {clientC, {1005}}}},
                {deletedUid, {{clientA, {3}}}},
            };
            // clientC is left out, so its entry carries neither did nor didTitle.
            status.clientToDeviceId = std::map<QString, QString>{{clientA, deviceA}, {clientB, deviceB}};
        });
    }

    // Inserts into the main context without saving; the caller saves once all its records are
    // made. The values are text only, so flags and numbers are set on the returned object.
    ManagedObject *record(const QString &entity, const QString &uid, const std::map<QString, QString> &values)
    {
        ManagedObject *object = main->insertObject(entity);
        object->setValue(u"uid"_s, uid);
        for (const auto &[key, value] : values)
            object->setValue(key, value);
        return object;
    }

    void transaction(const QString &client, qint64 index, qint64 timestamp, const QString &lines)
    {
        const std::optional<QStringList> path = storage->transactionFilePath(client, index);
        // A failed assertion leaves only this helper and SetUp goes on, but GoogleTest does not
        // run the test body once SetUp has recorded a fatal failure.
        ASSERT_TRUE(path);
        ASSERT_TRUE(
            storage->zqWriteExclusive(*path, encodeSyncTransaction(parsed(lines).array(), timestamp)));
    }

    // The service is a parameter so that a test can bring one with another cache bound. The status
    // reader is made anew for each request.
    SyncHistoryInfo history(const QString &uid, const ZqDocumentHistory &service)
    {
        return service.loadRawHistory(uid, ZqDocumentHistory::statusReaderOf(*manager), storage, main.get());
    }

    SyncHistoryInfo history(const QString &uid) { return history(uid, m_service); }

    // GoogleTest builds a new fixture object for each test, so the cache starts empty there and
    // lasts over all requests within that test.
    ZqDocumentHistory m_service;
};

TEST_F(ZqDocumentHistoryTest, FixtureGivesTheExpectedHistory)
{
    ZqLogRecorder log;
    const ZqJsonValue json = history(documentUid).toJson();

    // The change's _v and the entry's v are different numbers: the changes have _v 1, 2 and 3,
    // while v is 1 in all three entries. The eight arguments are replaced in one step, so a
    // replaced text is not searched for placeholders again.
    const QString expected =
        u"[{\"change\":{\"_id\":\"%1\",\"_v\":1,\"contact\":\"%2\",\"title\":\"Invoice\"},\"cid\":\"%3\","
        "\"did\":\"%4\",\"didTitle\":\"Office Workstation\",\"idx\":1,\"ts\":1700000001,\"v\":1},"
        "{\"change\":{\"_id\":\"%1\",\"_v\":2,\"tags\":{\"%5\":true}},\"cid\":\"%6\",\"did\":\"%7\","
        "\"didTitle\":\"DEVICEB-\",\"idx\":1,\"ts\":1700000100,\"v\":1},"
        "{\"change\":{\"_id\":\"%1\",\"_v\":3,\"gross\":\"12.50\"},\"cid\":\"%8\",\"idx\":1005,"
        "\"ts\":1700000200,\"v\":1}]"_s
            .arg(documentUid, contactUid, clientA, deviceA, tagUid, clientB, deviceB, clientC);
    EXPECT_EQ(compact(json.value(u"transactions"_s)), compact(parsed(expected)));

    // Every line of a listed file names its records, those of other documents and unversioned ones too;
    // a uid without a record names nothing.
    QStringList references;
    for (const auto &[uid, record] : json.value(u"references"_s).object())
        references << uid;
    // The order follows the sorted keys of the JSON object: c, then the two k uids, then t.
    // unknownContactUid is absent although B/1 names it.
    EXPECT_EQ(references, (QStringList{contactUid, categoryUid, unversionedCategoryUid, tagUid}));
    EXPECT_EQ(json.value(u"references"_s).value(contactUid).value(u"name"_s).toString(), u"Hardware Store"_s);
    EXPECT_EQ(json.value(u"_id"_s).toString(), documentUid);
    EXPECT_EQ(json.value(u"current"_s).value(u"title"_s).toString(), u"Invoice"_s);
    // The library has no shared settings record yet: nothing to tell of them.
    EXPECT_EQ(json.find(u"isRevisionSafety"_s), nullptr);

    // The whole message is compared, so exactly one missing file is reported for the single
    // request made so far. The second request comes only after these log checks.
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#history Could not read transaction "_s),
              QStringList{u"#history Could not read transaction "_s + clientA + u".2"_s});
    // Only the beginning and the number of messages are checked, because the text after the colon
    // describes the decoding error.
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#history Error reading transaction "_s + clientB + u".2: "_s)
                  .size(),
              1);

    // The missing and the damaged file are counted, so that the page can say the history is incomplete;
    // a second request, from the cache, counts them again.
    EXPECT_EQ(json.value(u"passedOver"_s).toInt64(), 2);
    EXPECT_EQ(history(documentUid).passedOver, std::optional<qint64>(2));
    // A history without gaps leaves the count unset instead of giving zero.
    EXPECT_EQ(history(deletedUid).passedOver, std::nullopt);
}

TEST_F(ZqDocumentHistoryTest, DeletedDocumentKeepsItsHistoryWithoutCurrent)
{
    const ZqJsonValue json = history(deletedUid).toJson();
    EXPECT_EQ(json.find(u"current"_s), nullptr);
    // Fatal on purpose, as the next line indexes the first entry.
    ASSERT_EQ(json.value(u"transactions"_s).array().size(), 1u);
    EXPECT_EQ(json.value(u"transactions"_s).array()[0].value(u"idx"_s).toInt64(), 3);
}

TEST_F(ZqDocumentHistoryTest, RecordsWithoutHistoryOrLibraryParts)
{
    struct Case {
        const char *name;
        QString uid;
        bool withManager;
        QStringList keys;
    };

    // The key lists are in sorted order, as the JSON object yields them. With a manager an unknown
    // or empty uid still gets an empty references object; without one that key is missing too, and
    // no current is given even though documentUid has a record.
    const std::vector<Case> cases{
        {"UnknownUid", u"x0000000000000000000000001"_s, true, {u"_id"_s, u"references"_s, u"transactions"_s}},
        {"EmptyUid", QString(), true, {u"_id"_s, u"references"_s, u"transactions"_s}},
        {"NoSyncManager", documentUid, false, {u"_id"_s, u"transactions"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The empty braces stand for a library without a sync manager: there is no status to ask,
        // so no files are listed.
        const SyncHistoryInfo info =
            c.withManager ? history(c.uid) : m_service.loadRawHistory(c.uid, {}, storage, main.get());
        const ZqJsonValue json = info.toJson();
        QStringList keys;
        for (const auto &[key, value] : json.object())
            keys << key;
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(json.value(u"_id"_s).toString(), c.uid);
        EXPECT_TRUE(json.value(u"transactions"_s).array().empty());
    }
}

TEST_F(ZqDocumentHistoryTest, ReadsTheSettingsWithoutMakingThem)
{
    // Makes sure the settings record is really absent beforehand, deleted ones included; otherwise
    // the same check after the request would prove nothing.
    ASSERT_FALSE(
        zqGetRecordIncludingDeleted<SettingsSchema>(main.get(),
                                                    QString::fromLatin1(SettingsSchema::singletonUid)));
    const SyncHistoryInfo info = history(documentUid);
    EXPECT_FALSE(info.isRevisionSafety);
    // Loading a history is a read. A settings record created on demand would leave an unsaved
    // change in the main context.
    EXPECT_FALSE(main->hasChanges());
    EXPECT_FALSE(
        zqGetRecordIncludingDeleted<SettingsSchema>(main.get(),
                                                    QString::fromLatin1(SettingsSchema::singletonUid)));

    // The loader looks the settings up by this fixed uid, so a record with another uid would not
    // be found.
    ManagedObject *settings = record(u"SettingsSchema"_s,
                                     QString::fromLatin1(SettingsSchema::singletonUid),
                                     {{u"sCurrency"_s, u"EUR"_s}});
    // The mode is stored as a number and reported as a flag: 1 becomes true.
    settings->setValue(u"sRevisionSafetyMode"_s, 1);
    ASSERT_TRUE(main->save());
    const SyncHistoryInfo withSettings = history(documentUid);
    EXPECT_EQ(withSettings.defaultCurrency, std::optional<QString>(u"EUR"_s));
    EXPECT_EQ(withSettings.isRevisionSafety, std::optional<bool>(true));
}

TEST_F(ZqDocumentHistoryTest, ReadsTheStatusOnceForAllChanges)
{
    int reads = 0;
    const ZqDocumentHistory::StatusReader status = ZqDocumentHistory::statusReaderOf(*manager);
    // Wraps the real reader in a counter. Five files are listed and three changes come back, yet
    // the status may be asked only once.
    const SyncHistoryInfo info = m_service.loadRawHistory(
        documentUid,
        [&](const QString &uid) {
            ++reads;
            return status(uid);
        },
        storage,
        main.get());
    EXPECT_EQ(info.transactions.size(), 3u);
    EXPECT_EQ(reads, 1);
}

TEST_F(ZqDocumentHistoryTest, KeepsDecodedFilesBetweenRequestsWithinItsBound)
{
    // Sixteen bytes are less than any of the decoded files takes, so none is kept and each request
    // reads from disk.
    ZqDocumentHistory tooSmall(16);
    history(documentUid, tooSmall);
    EXPECT_EQ(tooSmall.cache().keptFiles(), 0);

    const ZqJsonValue first = history(documentUid).toJson();
    EXPECT_EQ(m_service.cache().keptFiles(), 3); // the missing and the damaged file are not kept
    EXPECT_GT(m_service.cache().keptBytes(), 0);
    // A kept file is not read again: the history stays the same with the files gone from the disk.
    ASSERT_TRUE(QDir(libraryUrl.toLocalFile() + u"/transactions"_s).removeRecursively());
    // The three readable files now come from the cache. B/2 has turned from damaged to missing and
    // A/2 is still missing, so passedOver stays 2 and the whole JSON is equal.
    EXPECT_EQ(compact(history(documentUid).toJson()), compact(first));
}

TEST(SyncTransactionCacheTest, DropsTheOldestBeyondItsBytesAndForgetsAnotherStorage)
{
    QTemporaryDir folder;
    ZqStorageSystem first(QUrl::fromLocalFile(folder.path()));
    ZqStorageSystem second(QUrl::fromLocalFile(folder.path()));
    // The sizes are given by the caller, so an empty description can stand for a file of any size.
    // Two entries of 60 make 120, above the bound of 100, and the older one goes.
    SyncTransactionCache cache(100);
    const SyncTransactionDescription transaction;
    cache.insert(first, clientA, 1, transaction, 60);
    cache.insert(first, clientA, 2, transaction, 60);
    EXPECT_FALSE(cache.find(first, clientA, 1));
    EXPECT_TRUE(cache.find(first, clientA, 2));
    // An entry of 101 is larger than the whole bound. It is refused without pushing out index 2,
    // which is why 60 bytes remain.
    cache.insert(first, clientA, 3, transaction, 101);
    EXPECT_FALSE(cache.find(first, clientA, 3));
    EXPECT_EQ(cache.keptBytes(), 60);
    // Both storages point to the same folder, so the cache tells them apart by object and not by
    // path. Asking for the other one empties the cache, hence this check has to come last.
    EXPECT_FALSE(cache.find(second, clientA, 2));
    EXPECT_EQ(cache.keptFiles(), 0);
}
