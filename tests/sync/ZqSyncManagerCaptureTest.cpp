// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONString.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqUid.h"
#include "model/AssetContent.h"
#include "model/BaseSchema.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncLibraryFixture.h"
#include "sync/ZqSyncManager.h"

#include <QTimeZone>

#include <functional>
#include <limits>

namespace
{

// Edits to managed objects are made in a main context, and the tests check what the sync manager
// collects from them: outgoing records, version numbers, history, log lines, refresh notices and
// duplicate cache entries. CaptureFixture detaches the manager and calls collectLocalChanges
// itself whenever the context reports a change, keeping the result for the test to read. A test
// therefore sets values, calls processPendingChanges, and only then looks at the result. Tests
// that look at transaction files or the file index must also call waitUntilWritten first, because
// writing goes on after the capture.
const QString document = QStringLiteral("DocumentSchema");

// Leaves one saved document whose tags are {"a":true}, with the recorders emptied. The tag cases
// below are differences against exactly that value, so changing it here changes what they expect.
struct CaptureFixture : SyncLibraryFixture {
    ManagedObject *saved = nullptr;
    // Replaced on every change event, so it describes the latest pass alone. A test whose values
    // may arrive over several events has to read the accumulated list instead.
    ChangeCollectionContext last;
    std::vector<ZqJsonValue> written; // every record since the set-up, in order

    void SetUp() override
    {
        SyncLibraryFixture::SetUp();
        openManager();
        manager->detach(); // the tests read what each pass collected
        // Connected before the document is inserted, so the insert itself goes through
        // collectLocalChanges and gets its version and transaction file like any later edit. The
        // manager has to be open by then, as the handler calls it.
        QObject::connect(
            main.get(),
            &ManagedObjectContext::objectsDidChange,
            main.get(),
            [this](const ObjectsDidChangeEvent &event) {
                last = manager->collectLocalChanges(event);
                written.insert(written.end(), last.outgoingChanges.begin(), last.outgoingChanges.end());
            });
        saved = insertDocument(QStringLiteral("Receipt"));
        saved->setValue(QStringLiteral("tagsJson"), QStringLiteral(R"({"a":true})"));
        main->processPendingChanges();
        ASSERT_TRUE(main->save());
        // Lets the set-up's records reach their own file before a test starts. Otherwise a test's
        // records could share that file, and the tests that count on file indexes would fail.
        manager->waitUntilWritten();
        // Drops the insert's record. Without this, a case that expects no record would see the old
        // one if its edit raised no event.
        last = {};
        written.clear();
    }

    // Also called after deleteObject in the RemovedFromTheStore case, which relies on the deleted
    // object still giving its uid.
    QString uid() const { return saved->value(QStringLiteral("uid")).toText(); }

    // The records of the last pass, without "_id" and "_v", as compact JSON joined by line feeds.
    QString recordsText() const
    {
        QStringList texts;
        // Works on a copy of the fields, so the collected records stay whole for further checks.
        // The uid and version differ from case to case, so "_id" is compared here and then both
        // are dropped, which leaves text that can be written as a constant. A pass without records
        // gives an empty string.
        for (const ZqJsonValue &record : last.outgoingChanges) {
            ZqJsonValue::Object fields = record.object();
            EXPECT_EQ(fields[QStringLiteral("_id")].toString(), uid());
            fields.erase(QStringLiteral("_id"));
            fields.erase(QStringLiteral("_v"));
            texts.append(zqJSONString(ZqJsonValue(fields), false));
        }
        return texts.join(u'\n');
    }
};

// The change function only edits; the test processes the changes afterwards. The context is passed
// along for the case that deletes the object, and the others ignore it.
struct ChangeCase {
    const char *name;
    std::function<void(ManagedObjectContext &, ManagedObject *)> change;
    const char *records;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of ChangeCase. Without it a failure would show the struct's raw bytes.
void PrintTo(const ChangeCase &change, std::ostream *out)
{
    *out << change.name;
}

// Adds the parameter to the fixture in a class of its own, so that the unparameterised tests can
// use CaptureFixture directly.
class ZqSyncManagerCaptureTest : public CaptureFixture, public ::testing::WithParamInterface<ChangeCase>
{
};

// Takes a StoreValue so that the case lambdas can hand over strings, booleans, numbers, dates and
// decimals without converting them.
void set(ManagedObject *object, const char *key, const StoreValue &value)
{
    object->setValue(QString::fromLatin1(key), value);
}

} // namespace

TEST_P(ZqSyncManagerCaptureTest, WritesTheChangeLine)
{
    // Nothing is saved here: processing the pending changes is enough to have them captured.
    GetParam().change(*main, saved);
    main->processPendingChanges();
    EXPECT_EQ(recordsText(), QString::fromUtf8(GetParam().records));
}

// Tags are compared key by key with the saved {"a":true}: adding b sends only b, removing a sends
// a as null, and the same object with other spacing sends nothing. Dates become year * 10000 +
// month * 100 + day, so 5 March 2024 at 23:30 gives 20240305 and the time is lost. The case names
// become test names, so they may hold only letters and digits, and each must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZqSyncManagerCaptureTest,
    testing::Values(
        ChangeCase{
            "TagAdded",
            [](auto &, ManagedObject *o) { set(o, "tagsJson", QStringLiteral(R"({"a":true,"b":true})")); },
            R"({"_type":"doc","tags":{"b":true}})"},
        ChangeCase{"TagRemoved",
                   [](auto &, ManagedObject *o) { set(o, "tagsJson", QStringLiteral("{}")); },
                   R"({"_type":"doc","tags":{"a":null}})"},
        ChangeCase{"EqualTagsRewritten",
                   [](auto &, ManagedObject *o) { set(o, "tagsJson", QStringLiteral(R"({ "a" : true })")); },
                   ""},
        ChangeCase{"TagsNotAnObject",
                   [](auto &, ManagedObject *o) { set(o, "tagsJson", QStringLiteral("[1]")); },
                   ""},
        ChangeCase{"RemovedFromTheStore",
                   [](ManagedObjectContext &c, ManagedObject *o) { c.deleteObject(o); },
                   R"({"_deleted":true,"_type":"doc"})"},
        ChangeCase{"MarkedDeleted",
                   [](auto &, ManagedObject *o) { set(o, "deleted_", true); },
                   R"({"_deleted":true,"_type":"doc"})"},
        ChangeCase{"ArchivedTravelsAsHide",
                   [](auto &, ManagedObject *o) { set(o, "archived", true); },
                   R"({"_type":"doc","hide":true})"},
        ChangeCase{"NeverWrittenKeysOnly",
                   [](auto &, ManagedObject *o) {
                       set(o, "busy", true);
                       set(o, "statusCode", 3);
                       set(o, "dateCreated", QDateTime::fromSecsSinceEpoch(5));
                   },
                   ""},
        ChangeCase{"DateAsDayNumber",
                   [](auto &, ManagedObject *o) {
                       set(o, "paymentDate", QDateTime(QDate(2024, 3, 5), QTime(23, 30)));
                   },
                   R"({"_type":"doc","paymentDate":20240305})"},
        ChangeCase{
            "AmountAsExactDecimalText",
            [](auto &, ManagedObject *o) { set(o, "gross", *Decimal::fromString(u"1234567890123.45")); },
            R"({"_type":"doc","gross":1234567890123.45})"},
        ChangeCase{"ClearedTitleIsNull",
                   [](auto &, ManagedObject *o) { set(o, "title", StoreValue()); },
                   R"({"_type":"doc","title":null})"},
        ChangeCase{"IbanUnderItsOwnName",
                   [](auto &, ManagedObject *o) { set(o, "iban", QStringLiteral("DE02120300000000202051")); },
                   R"({"_type":"doc","iban":"DE02120300000000202051"})"},
        ChangeCase{"UrlAndCurrencyMapped",
                   [](auto &, ManagedObject *o) {
                       set(o, "urlString", QStringLiteral("https://example.org/a\"b"));
                       set(o, "currencyCode", QStringLiteral("EUR"));
                   },
                   R"({"_type":"doc","currency":"EUR","url":"https://example.org/a\"b"})"}),
    [](const auto &info) { return std::string(info.param.name); });

using ZqSyncManagerCaptureRulesTest = CaptureFixture;

// The set-up gives notes no value, so there is no difference to send. ClearedTitleIsNull is the
// counterpart, where clearing an attribute does write a null.
TEST_F(ZqSyncManagerCaptureRulesTest, NewlyEmptyAttributeSetToNilWritesNothing)
{
    set(saved, "notes", StoreValue());
    main->processPendingChanges();
    EXPECT_TRUE(last.outgoingChanges.empty());
}

TEST_F(ZqSyncManagerCaptureRulesTest, VersionsCountUpBeforeTheFilesAreWrittenAndHistoryNamesAttributes)
{
    // The starting point for both passes. If it is 1, archiving gets version 2 and the added tag
    // version 3, although nothing waits for a file in between.
    const qint64 before = saved->value(QStringLiteral("syncTime_")).toInt64();
    set(saved, "archived", true);
    main->processPendingChanges();
    set(saved, "tagsJson", QStringLiteral(R"({"a":true,"t2":true})"));
    main->processPendingChanges();
    // Comes from the second pass, since the first pass's result has been replaced by now.
    EXPECT_EQ(last.outgoingChanges.at(0).value(QStringLiteral("_v")).toInt64(), before + 2);
    EXPECT_EQ(saved->value(QStringLiteral("syncTime_")).toInt64(), before + 2);
    const ZqJsonValue::Object history = BaseSchema(saved).syncHistory();
    EXPECT_EQ(history.at(QStringLiteral("archived")).toInt64(), before + 1);
    // Tags have their history per tag, under the attribute name, a dot and the tag's key, so only
    // the tag that changed takes the new version.
    EXPECT_EQ(history.at(QStringLiteral("tagsJson.t2")).toInt64(), before + 2);
    // The keys "hide" and "tags" exist in the outgoing records only; history under those names
    // would not match the attributes.
    EXPECT_FALSE(history.contains(QStringLiteral("hide")));
    EXPECT_FALSE(history.contains(QStringLiteral("tags")));
}

TEST_F(ZqSyncManagerCaptureRulesTest, LogNamesKindUidAndKeysButNoValues)
{
    // Created after the set-up, so the log line of the insert is not counted below.
    ZqLogRecorder log;
    set(saved, "content", QStringLiteral("secret text of the receipt"));
    main->processPendingChanges();
    const QStringList lines = log.messages(ZqLogLevel_info, QStringLiteral("Changed object: "));
    ASSERT_EQ(lines.size(), 1);
    // The whole line is compared, so any part of the content's text in it would fail the test.
    EXPECT_EQ(lines[0], QStringLiteral("Changed object: doc ") + uid() + QStringLiteral(" keys: content"));
}

TEST_F(ZqSyncManagerCaptureRulesTest, RefreshNotificationsComeInOrder)
{
    QStringList posted;
    QVariantMap tableCells;
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    // The empty name and null sender match notices of every kind, so an additional or repeated
    // notice fails the comparison as well as a wrong order.
    const auto token = center.addObserver(QString(), nullptr, nullptr, [&](const ZqNotification &n) {
        posted.append(n.name);
        if (n.name == zq_shouldUpdateTableCell)
            tableCells = n.userInfo;
    });
    set(saved, "paymentDate", QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    set(saved, "confirmed", true);
    set(saved, "currencyCode", QStringLiteral("USD"));
    main->processPendingChanges();
    // The default center outlives the test and the observer refers to local variables, so it has
    // to go before they do.
    center.removeObserver(token);
    EXPECT_EQ(posted,
              (QStringList{zq_didUpdateRecords,
                           zq_shouldUpdateTree,
                           zq_shouldUpdateBadge,
                           zq_didChangeRevisionSafetyMode,
                           zq_didChangeCurrencyUsed,
                           zq_shouldUpdateTableCell}));
    // The uid list keeps duplicates: the single document appears three times after a pass in which
    // three attributes were set.
    EXPECT_EQ(tableCells.value(QStringLiteral("uids")).toStringList().count(uid()), 3);
}

// The changed records' notice names the main context they changed in, so that a view of one library can
// pass over the saves of another.
using ZqSyncManagerCaptureNoticeTest = SyncLibraryFixture;

TEST_F(ZqSyncManagerCaptureNoticeTest, TheChangedRecordsNoticeNamesTheMainContext)
{
    // The manager stays attached here, unlike in CaptureFixture, so it handles the insert's change
    // event by itself.
    openManager();
    std::vector<const void *> senders;
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    const auto token =
        center.addObserver(zq_didUpdateRecords, nullptr, nullptr, [&](const ZqNotification &n) {
            senders.push_back(n.object);
        });
    insertDocument(QStringLiteral("Receipt"));
    main->processPendingChanges();
    center.removeObserver(token);
    // Compares the number of notices too: one insert must give exactly one, sent for this context.
    EXPECT_EQ(senders, std::vector<const void *>{main.get()});
}

TEST_F(ZqSyncManagerCaptureRulesTest, RemoteChangesRefreshButWriteNothing)
{
    std::unique_ptr<ManagedObjectContext> child = main->makePrivateChild();
    // Set before the edit, since this mode is what marks the child's changes as coming from
    // elsewhere. The same edit made locally does write a record, as ArchivedTravelsAsHide shows.
    child->setRemoteChangeMode(true);
    // Managed objects belong to their context, so the child looks up its own copy by this id
    // instead of touching the main context's object.
    const ObjectID id = saved->objectID();
    child->performAndWait([&] {
        ManagedObject *copy = child->existingObject(id);
        copy->setValue(QStringLiteral("archived"), StoreValue(true));
        ASSERT_TRUE(child->save());
    });
    main->processPendingChanges();
    EXPECT_TRUE(last.outgoingChanges.empty());
    EXPECT_TRUE(last.updateTree);
    EXPECT_EQ(last.changedItems, QStringList{uid()});
    // A record queued by mistake would raise the index only once written, so the check has to wait
    // for the writer.
    manager->waitUntilWritten();
    // The set-up's file took index 0, so 1 means that no file has followed it.
    EXPECT_EQ(manager->status().localIndex, 1);
}

TEST_F(ZqSyncManagerCaptureRulesTest, InsertedRecordCarriesItsSetValues)
{
    ManagedObject *tag = main->insertObject(QStringLiteral("TagSchema"));
    tag->setValue(QStringLiteral("title"), QStringLiteral("Travel"));
    main->processPendingChanges();
    ASSERT_EQ(last.outgoingChanges.size(), 1u);
    const ZqJsonValue &record = last.outgoingChanges[0];
    EXPECT_EQ(record.value(QStringLiteral("_type")).toString(), QStringLiteral("tag"));
    EXPECT_EQ(record.value(QStringLiteral("title")).toString(), QStringLiteral("Travel"));
    // A new record starts at version 1, even though its title was set after the insert, because
    // both fall into one pass.
    EXPECT_EQ(record.value(QStringLiteral("_v")).toInt64(), 1);
    // Bookkeeping attributes stay out of the record under their own names; the uid travels as
    // "_id" and the version as "_v".
    for (const char *never : {"uid", "created", "updated", "syncTime_", "syncHistory_"})
        EXPECT_FALSE(record.find(QString::fromLatin1(never))) << never;
    EXPECT_EQ(last.updateTreeCells, QStringList{tag->value(QStringLiteral("uid")).toText()});
}

TEST_F(ZqSyncManagerCaptureRulesTest, NonFiniteNumberIsWrittenAsNull)
{
    ManagedObject *settings = main->insertObject(QStringLiteral("SettingsSchema"));
    main->processPendingChanges();
    // Written before the change below is captured: captures queued at the same time share a file.
    manager->waitUntilWritten();
    settings->setValue(QStringLiteral("sImportDateRecent"), std::numeric_limits<double>::infinity());
    main->processPendingChanges();
    ASSERT_EQ(last.outgoingChanges.size(), 1u);
    EXPECT_EQ(last.outgoingChanges[0].value(QStringLiteral("_type")).toString(), QStringLiteral("settings"));
    EXPECT_TRUE(last.updateTree);
    manager->waitUntilWritten();
    // Index 0 is the set-up's file, 1 the insert of the settings and 2 the infinite value, which
    // JSON cannot express as a number.
    const SyncTransactionDescription written = transaction(2);
    ASSERT_EQ(written.lines.size(), 1u);
    EXPECT_TRUE(written.lines[0].value(QStringLiteral("sImportDateRecent")).isNull());
}

TEST_F(ZqSyncManagerCaptureRulesTest, DuplicateCacheFollowsAssetsAndRemovals)
{
    // Builds the text an asset attribute holds for the given bytes. The uid is new on every call,
    // while the lookups below are given the bytes alone.
    const auto reference = [](const QByteArray &bytes, qint64 index) {
        return AssetContent::fromData(bytes, QStringLiteral("r.pdf"), QStringLiteral("application/pdf"))
            .assetUrl(zqNewUID(), index);
    };
    const QByteArray first("%PDF first");
    const QByteArray second("%PDF second");
    set(saved, "asset", reference(first, 1));
    main->processPendingChanges();
    EXPECT_EQ(duplicates.findDuplicate(first), std::optional<QString>(uid()));
    set(saved, "asset", reference(second, 2));
    main->processPendingChanges();
    EXPECT_EQ(duplicates.findDuplicate(second), std::optional<QString>(uid()));
    // Replacing the asset must also drop the entry for the old bytes, or a later import of them
    // would be matched to a document that no longer holds them.
    EXPECT_NE(duplicates.findDuplicate(first), std::optional<QString>(uid()));

    set(saved, "deleted_", true);
    main->processPendingChanges();
    EXPECT_NE(duplicates.findDuplicate(second), std::optional<QString>(uid()));
    set(saved, "deleted_", false);
    main->processPendingChanges();
    // Taking back the deletion restores the entry, although the asset attribute itself was not set
    // again.
    EXPECT_EQ(duplicates.findDuplicate(second), std::optional<QString>(uid()));

    ManagedObject *tag = main->insertObject(QStringLiteral("TagSchema"));
    main->processPendingChanges();
    // The entry is put in by hand, so that the removal below is tested on a record that is not a
    // document.
    duplicates.setDuplicate(reference("%PDF tag", 3), tag->value(QStringLiteral("uid")).toText());
    const std::size_t before = duplicates.count();
    main->deleteObject(tag);
    main->processPendingChanges();
    EXPECT_EQ(duplicates.count(), before - 1) << "a removed record's entries go whatever its kind";
}

namespace
{

// Holds the attribute's name beside the record's key because the two can differ, as with
// currencyCode and "currency". The last member selects setPrimitiveValue over setValue, and rows
// that leave it out use setValue.
struct InsertedValue {
    const char *attribute;
    StoreValue value;
    const char *recordKey;
    const char *json; // the value as the record holds it
    bool primitive = false;
};

struct InsertCase {
    const char *entity;
    std::vector<InsertedValue> values; // set in the child before its first save
    std::vector<InsertedValue> later;  // set in the child and saved again before the parent saves
};

} // namespace

// An import makes its record in a private child and saves it into the main context more than once: the
// values of every save, set through either setter, belong in what the insert writes, for every kind.
TEST_F(ZqSyncManagerCaptureRulesTest, RecordInsertedInAChildCarriesEveryValue)
{
    // The time of day is there to be dropped: the record must hold 20240305.
    const QDateTime importDate(QDate(2024, 3, 5), QTime(10, 15));
    const std::vector<InsertCase> cases = {
        {"DocumentSchema",
         {{"title", QStringLiteral("Invoice"), "title", R"("Invoice")"},
          {"currencyCode", QStringLiteral("EUR"), "currency", R"("EUR")"},
          {"importGroupDate", importDate, "importGroupDate", "20240305"},
          {"tagsJson", QStringLiteral("{}"), "tags", "{}"},
          {"gross", *Decimal::fromString(u"119.5"), "gross", "119.5"},
          {"notes", QStringLiteral("From the scanner"), "notes", R"("From the scanner")", true}},
         {{"urlString", QStringLiteral("file:///in/a.pdf"), "url", R"("file:///in/a.pdf")"},
          {"content", QStringLiteral("Total 119.50"), "content", R"("Total 119.50")", true}}},
        {"ContactSchema",
         {{"title", QStringLiteral("Shop"), "title", R"("Shop")"},
          {"tagsJson", QStringLiteral(R"({"t":true})"), "tags", R"({"t":true})"},
          {"linksJson",
           QByteArray(R"({"web":"https://example.org"})"),
           "linksJson",
           R"({"web":"https://example.org"})"}},
         {{"dueDays", 14, "dueDays", "14", true}}},
        {"TagSchema", {{"title", QStringLiteral("Travel"), "title", R"("Travel")"}}, {}},
        {"CategorySchema",
         {{"title", QStringLiteral("Office"), "title", R"("Office")"}},
         {{"notes", QStringLiteral("Paper"), "notes", R"("Paper")"}}},
        {"DocumentTypeSchema", {{"mode", QStringLiteral("in"), "mode", R"("in")", true}}, {}},
        {"SettingsSchema",
         {{"sCurrency", QStringLiteral("CHF"), "sCurrency", R"("CHF")"},
          {"sShowTag", true, "sShowTag", "true"}},
         {}},
        {"LocalSchema",
         {{"lExportFileName", QStringLiteral("{date}"), "lExportFileName", R"("{date}")"}},
         {}},
        {"SourceSchema",
         {{"folderPath", QStringLiteral("/in"), "folderPath", R"("/in")"},
          {"active", true, "active", "true", true}},
         {}},
    };
    for (const InsertCase &kind : cases) {
        SCOPED_TRACE(kind.entity);
        // Leaves only the records of the current kind to be merged below.
        written.clear();
        const auto setAll = [](ManagedObject *object, const std::vector<InsertedValue> &values) {
            for (const InsertedValue &value : values) {
                if (value.primitive)
                    object->setPrimitiveValue(QString::fromLatin1(value.attribute), value.value);
                else
                    object->setValue(QString::fromLatin1(value.attribute), value.value);
            }
        };
        std::unique_ptr<ManagedObjectContext> child = main->makePrivateChild();
        QString uid;
        // Carries the result out of the lambda, where a failed ASSERT would leave just the lambda
        // and let the test go on. This local hides the fixture's document of the same name.
        bool saved = false;
        child->performAndWait([&] {
            ManagedObject *object = child->insertObject(QString::fromLatin1(kind.entity));
            uid = object->value(QStringLiteral("uid")).toText();
            setAll(object, kind.values);
            saved = child->save();
            setAll(object, kind.later);
            // Joined with the first result, so a failed first save is not covered up by a second
            // one that succeeds.
            saved = saved && child->save();
        });
        ASSERT_TRUE(saved);
        main->processPendingChanges();

        // What the records of the uid say, later keys over earlier ones.
        ZqJsonValue::Object merged;
        // Reads every record since the clearing, as the two saves may reach the main context in
        // one pass or in several. Merging in order gives what a reader of the records would end up
        // with.
        for (const ZqJsonValue &record : written)
            if (record.value(QStringLiteral("_id")).toString() == uid)
                for (const auto &[key, value] : record.object())
                    merged[key] = value;
        std::vector<InsertedValue> expected = kind.values;
        expected.insert(expected.end(), kind.later.begin(), kind.later.end());
        for (const InsertedValue &value : expected) {
            const auto found = merged.find(QString::fromLatin1(value.recordKey));
            // Must stop the test, since the next check dereferences the iterator.
            ASSERT_NE(found, merged.end()) << value.recordKey;
            // Comparing JSON text tells types apart as well: 14 passes for dueDays, while "14" in
            // quotes would not.
            EXPECT_EQ(zqJSONString(found->second, false), QString::fromLatin1(value.json)) << value.recordKey;
        }
        // Saves this kind's record, so the next round does not begin with it still unsaved in the
        // main context.
        ASSERT_TRUE(main->save());
    }
}
