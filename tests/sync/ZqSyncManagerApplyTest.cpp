// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncReadFixture.h"
#include "sync/SyncValueHelpers.h"

#include <QTimeZone>

namespace
{

// Applies single remote changes to records and reads the outcome back from the same context. Each
// test builds a change object, apply() hands it to the manager under one foreign client id, and
// value() fetches the attribute from the pass context. The tests cover creation, value conversion,
// merging of object-valued keys, the contest between versions, and the caches the manager holds.
// Changes stay in the pass context until it is saved, and main has to be saved after it before
// they reach the store.
const QString remoteClient = QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZZ");
// Seconds since the epoch, in UTC. The tests shift it by 50 or 100 seconds to get older and newer
// transactions.
constexpr qint64 transactionTime = 1700000000;

struct ZqSyncManagerApplyTest : SyncReadFixture {
    // Lasts for the whole test, because a tax value arrives in one change and is used by a later
    // change of a document.
    SyncTaxValueCache taxValues;

    void SetUp() override
    {
        SyncReadFixture::SetUp();
        // Has to follow the base SetUp, which prepares what the reader is opened on.
        openReader();
    }

    // Splits uid and version out of the change as the manager expects them beside it. The change
    // must have an _id; a missing _v counts as version 0. The result is false when the change set
    // nothing on a record, even if it raised a version, moved a date or filled the tax cache. The
    // affected uids are dropped, as no test looks at them.
    bool apply(const ZqJsonValue::Object &change, qint64 time = transactionTime)
    {
        QSet<QString> affected;
        const QString uid = change.at(QStringLiteral("_id")).toString();
        const qint64 version =
            change.count(QStringLiteral("_v")) ? *change.at(QStringLiteral("_v")).toInt64() : 0;
        return manager
            ->applySingleChange(change, uid, version, time, remoteClient, *pass, taxValues, affected);
    }

    // Reads inside performAndWait, since the objects belong to the pass context. A null result
    // stands for an empty attribute as well as for a missing record, so tests that care about the
    // record itself ask record().
    StoreValue value(const QString &uid, const QString &key)
    {
        StoreValue result;
        pass->performAndWait([&] {
            if (ManagedObject *object = record(uid))
                result = object->value(key);
        });
        return result;
    }
};

} // namespace

TEST_F(ZqSyncManagerApplyTest, NewDocumentIsMadeWithTheTransactionTimeAsBothDates)
{
    const QString uid = zqNewUID();
    EXPECT_TRUE(apply(change(uid, 3, "doc", {{QStringLiteral("title"), QStringLiteral("Receipt")}})));
    const QDateTime time = QDateTime::fromSecsSinceEpoch(transactionTime, QTimeZone::utc());
    EXPECT_EQ(value(uid, QStringLiteral("title")), StoreValue(QStringLiteral("Receipt")));
    EXPECT_EQ(value(uid, QStringLiteral("dateCreated")), StoreValue(time));
    EXPECT_EQ(value(uid, QStringLiteral("dateUpdated")), StoreValue(time));
    // syncTime_ holds the change version, here 3, and not a time.
    EXPECT_EQ(value(uid, QStringLiteral("syncTime_")), StoreValue(qint64(3)));
    // The short kind "doc" must have been mapped to the model's entity name.
    pass->performAndWait([&] { EXPECT_EQ(record(uid)->entity().name(), QStringLiteral("DocumentSchema")); });

    // An older transaction moves the creation back, a newer one the update forward; "created" is no key.
    EXPECT_TRUE(
        apply(change(uid,
                     4,
                     nullptr,
                     {{QStringLiteral("notes"), QStringLiteral("n")}, {QStringLiteral("created"), 5}}),
              transactionTime - 100));
    // Versions rise from 3 to 4 to 5 while the times go back by 100 and then forward by 100, so
    // the dates follow the transaction time and not the version. Each date moves in one direction
    // only: the older transaction leaves dateUpdated alone, the newer one leaves dateCreated
    // alone.
    EXPECT_TRUE(apply(change(uid, 5, nullptr, {{QStringLiteral("notes"), QStringLiteral("m")}}),
                      transactionTime + 100));
    EXPECT_EQ(value(uid, QStringLiteral("dateCreated")), StoreValue(time.addSecs(-100)));
    EXPECT_EQ(value(uid, QStringLiteral("dateUpdated")), StoreValue(time.addSecs(100)));
}

TEST_F(ZqSyncManagerApplyTest, KindsOutsideTheModelTableAreRefused)
{
    struct Case {
        const char *name;
        // Without a value, change() gets a null pointer and the change names no kind. That is
        // normal for a record that exists, but here there is none to fall back on.
        std::optional<const char *> type;
        QString warning;
    };

    // The base kind is refused although it is a schema name, because no record may be of it alone.
    // A missing kind is reported as "unknown".
    const std::vector<Case> cases = {
        {"Base", "BaseSchema", QStringLiteral("Could not create object for BaseSchema")},
        {"Unknown", "gadget", QStringLiteral("Could not create object for gadget")},
        {"UnknownSchema", "GadgetSchema", QStringLiteral("Could not create object for GadgetSchema")},
        {"NoType", std::nullopt, QStringLiteral("Could not create object for unknown")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZqLogRecorder log;
        const QString uid = zqNewUID();
        EXPECT_FALSE(apply(
            change(uid, 1, c.type.value_or(nullptr), {{QStringLiteral("title"), QStringLiteral("x")}})));
        EXPECT_EQ(log.messages(ZqLogLevel_warning, c.warning).size(), 1);
        EXPECT_EQ(record(uid), nullptr);
    }
    // One more kind outside the table. Only the refusal is checked here, not the wording of a
    // warning.
    EXPECT_FALSE(apply(change(zqNewUID(), 1, "bank", {{QStringLiteral("title"), QStringLiteral("x")}})));
    // Five refusals must leave no trace: a record inserted before its kind was rejected would show
    // up as a change of the context.
    pass->performAndWait([&] { EXPECT_FALSE(pass->hasChanges()); });
}

TEST_F(ZqSyncManagerApplyTest, ValuesAreConvertedByTheirKeyAndDeclaredType)
{
    const QString uid = zqNewUID();
    // These are the starting values the rows below build on. The amount is made from number text,
    // so that it stays decimal and does not pass through a double.
    ASSERT_TRUE(apply(change(uid,
                             1,
                             "doc",
                             {{QStringLiteral("gross"), *ZqJsonValue::fromNumberText(u"5.00")},
                              {QStringLiteral("notes"), QStringLiteral("old")},
                              {QStringLiteral("star"), true},
                              {QStringLiteral("date"), 20240101}})));

    struct Case {
        const char *name;
        const char *key;
        const char *valueJson;
        QString attribute;
        StoreValue expected;
        QString warning; // beginning of the one warning expected, if any
    };

    // Order matters, because rows share one document. DateText expects the day that DayNumber set,
    // since a refused date leaves the old value. Amounts behave differently: text that is no
    // number clears gross silently, an array clears it with a warning. Null is ignored for star
    // but clears notes. The long amount has 22 decimal places, more than a double can hold. For
    // the keys never set before, statusCode stays null and confirmed stays false after a value of
    // the wrong type.
    const std::vector<Case> cases = {
        {"AmountText", "gross", "\"12.50\"", QStringLiteral("gross"), *Decimal::fromString(u"12.50"), {}},
        {"AmountExactDigits",
         "gross",
         "0.1000000000000000000001",
         QStringLiteral("gross"),
         *Decimal::fromString(u"0.1000000000000000000001"),
         {}},
        {"AmountNoNumberText", "gross", "\"abc\"", QStringLiteral("gross"), StoreValue(), {}},
        {"AmountArray",
         "gross",
         "[1]",
         QStringLiteral("gross"),
         StoreValue(),
         QStringLiteral("Invalid amount: ")},
        {"DayNumber",
         "date",
         "20240315",
         QStringLiteral("date"),
         *syncDateFromDayNumber(ZqJsonValue(20240315)),
         {}},
        {"DateText",
         "date",
         "\"2024-03-15\"",
         QStringLiteral("date"),
         *syncDateFromDayNumber(ZqJsonValue(20240315)),
         QStringLiteral("Invalid date: ")},
        {"NullIgnored", "star", "null", QStringLiteral("star"), true, {}},
        {"NullClears", "notes", "null", QStringLiteral("notes"), StoreValue(), {}},
        {"HideIsArchived", "hide", "true", QStringLiteral("archived"), true, {}},
        {"TextIntoNumber",
         "statusCode",
         "\"many\"",
         QStringLiteral("statusCode"),
         StoreValue(),
         QStringLiteral("#sync #read Skipped DocumentSchema.statusCode")},
        {"NumberIntoText",
         "notes",
         "5",
         QStringLiteral("notes"),
         QStringLiteral("old"),
         QStringLiteral("#sync #read Skipped DocumentSchema.notes")},
        {"ObjectIntoBoolean",
         "confirmed",
         "{}",
         QStringLiteral("confirmed"),
         false,
         QStringLiteral("#sync #read Skipped DocumentSchema.confirmed")},
        {"UidNeverOverwritten",
         "uid",
         "\"other\"",
         QStringLiteral("uid"),
         uid,
         QStringLiteral("#sync #read Refused a change of DocumentSchema.uid")},
        {"UnknownKey",
         "colour",
         "\"red\"",
         QStringLiteral("title"),
         QString(),
         QStringLiteral("#sync #read No attribute DocumentSchema.colour")},
    };
    // Each row starts from what the rows before it left.
    qint64 version = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each row, so that the warnings counted below belong to this row
        // alone.
        ZqLogRecorder log;
        // Each row needs a higher version than the one before, or its key would lose against the
        // value already there. The result of apply is not checked, as several rows set nothing.
        apply(change(uid, ++version, nullptr, {{QString::fromLatin1(c.key), json(c.valueJson)}}));
        EXPECT_EQ(value(uid, c.attribute), c.expected) << value(uid, c.attribute).description().toStdString();
        const QStringList warnings = log.messages(ZqLogLevel_warning);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
        } else {
            // Fatal, because the next line indexes the first warning.
            ASSERT_EQ(warnings.size(), 1) << warnings.join(u'|').toStdString();
            EXPECT_TRUE(warnings[0].startsWith(c.warning)) << warnings[0].toStdString();
        }
        // Puts the text back that NullClears removed; NumberIntoText expects to find "old"
        // unchanged. This extra change uses up a version of its own.
        if (QLatin1String(c.name) == QLatin1String("NullClears"))
            apply(change(uid, ++version, nullptr, {{QStringLiteral("notes"), QStringLiteral("old")}}));
    }
    // The record's version follows the largest change version, also for changes that set nothing, and
    // no change sets the version or the history itself.
    EXPECT_EQ(value(uid, QStringLiteral("syncTime_")), StoreValue(version));
    ZqLogRecorder log;
    apply(change(
        uid,
        ++version,
        nullptr,
        {{QStringLiteral("syncTime_"), 999}, {QStringLiteral("syncHistory_"), QStringLiteral("e30")}}));
    // The version becomes 17 from the change's own _v; the 999 given as a key is refused.
    EXPECT_EQ(value(uid, QStringLiteral("syncTime_")), StoreValue(version));
    // One refusal for each of the two internal keys.
    EXPECT_EQ(
        log.messages(ZqLogLevel_warning, QStringLiteral("#sync #read Refused a change of DocumentSchema."))
            .size(),
        2);
    // The history stores, per key, the version that last wrote it. Four rows touch gross, with
    // versions 2 to 5, so it ends at 5: the invalid array counts too, because it cleared the
    // amount.
    pass->performAndWait(
        [&] { EXPECT_EQ(BaseSchema(record(uid)).syncHistory().at(QStringLiteral("gross")).toInt64(), 5); });
}

TEST_F(ZqSyncManagerApplyTest, JsonObjectKeysApplyEntryByEntry)
{
    const QString uid = zqNewUID();
    const QString tax = zqNewUID();
    // A tax value is no record of its own. It goes into the cache under its uid, which is why
    // apply returns false and record() finds nothing afterwards.
    EXPECT_FALSE(apply(change(tax,
                              1,
                              "taxValue",
                              {{QStringLiteral("percent"), 19},
                               {QStringLiteral("amount"), *ZqJsonValue::fromNumberText(u"3.8")}})));
    ASSERT_EQ(taxValues.count(tax), 1u);
    EXPECT_EQ(taxValues.at(tax).amount(), *Decimal::fromString(u"3.8"));
    EXPECT_EQ(record(tax), nullptr);

    // The two tax keys fill the same list in different ways: taxValues names a cached entry by uid
    // and yields 19 percent with 3.8, while taxDetails carries rate and amount itself and yields 7
    // percent with 1.4.
    ASSERT_TRUE(apply(change(uid,
                             2,
                             "doc",
                             {{QStringLiteral("tags"), json(R"({"T1":true,"T2":true})")},
                              {QStringLiteral("taxValues"), ZqJsonValue::Object{{tax, true}}},
                              {QStringLiteral("taxDetails"), json(R"({"7":1.4})")}})));
    // Reads the lines afresh on each call, keyed by rate. Two lines with the same rate would fall
    // together, so the size counts distinct rates.
    const auto taxLines = [&] {
        QMap<double, Decimal> lines;
        pass->performAndWait([&] {
            for (const TaxDetail &detail : DocumentSchema(record(uid)).zqTaxDetailsList())
                lines.insert(detail.percent(), detail.amount());
        });
        return lines;
    };
    EXPECT_EQ(taxLines().value(19), *Decimal::fromString(u"3.8"));
    EXPECT_EQ(taxLines().value(7), *Decimal::fromString(u"1.4"));
    EXPECT_EQ(decodeJSONObjectString(value(uid, QStringLiteral("tagsJson")).toText()),
              (SyncTagSet{{QStringLiteral("T1"), true}, {QStringLiteral("T2"), true}}));

    // Only the named entries change. T2 goes because of false and T1 stays unmentioned; the 19
    // line gets a new amount, and null removes the 7 line.
    apply(change(uid,
                 3,
                 nullptr,
                 {{QStringLiteral("tags"), json(R"({"T2":false})")},
                  {QStringLiteral("taxDetails"), json(R"({"19":3.9,"7":null})")}}));
    EXPECT_EQ(decodeJSONObjectString(value(uid, QStringLiteral("tagsJson")).toText()),
              (SyncTagSet{{QStringLiteral("T1"), true}}));
    EXPECT_EQ(taxLines().size(), 1);
    EXPECT_EQ(taxLines().value(19), *Decimal::fromString(u"3.9"));
    // The line now says 3.9 while the cached tax value still says 3.8. It is removed all the same,
    // so the match does not depend on the amount.
    apply(change(uid, 4, nullptr, {{QStringLiteral("taxValues"), ZqJsonValue::Object{{tax, false}}}}));
    EXPECT_TRUE(taxLines().isEmpty());

    // On a contact the tag object changes nothing; on the settings the rates are kept by rate text.
    const QString contact = zqNewUID();
    apply(change(contact, 1, "contact", {{QStringLiteral("tags"), json(R"({"T1":true})")}}));
    EXPECT_TRUE(value(contact, QStringLiteral("tagsJson")).isNull());
    const QString settings = zqNewUID();
    // The outer key is the rate as text, and it is what later changes refer to.
    apply(change(settings,
                 1,
                 "settings",
                 {{QStringLiteral("sTaxRates"), json(R"({"19":{"rate":19},"7":{"rate":7}})")}}));
    apply(change(settings,
                 2,
                 nullptr,
                 {{QStringLiteral("sTaxRates"), json(R"({"7":null,"16":{"rate":16}})")}}));
    pass->performAndWait([&] {
        const TaxRates rates = SettingsSchema(record(settings)).zqTaxRates();
        // Of 19 and 7, null drops 7, the new entry adds 16, and 19 stays because the second change
        // does not mention it.
        EXPECT_EQ(rates.size(), 2u);
        EXPECT_TRUE(rates.count(QStringLiteral("19")) && rates.count(QStringLiteral("16")));
    });
}

// The writer's empty tag set arrives as an empty object: the document holds the same empty set, not none;
// a document whose writer had no tags at all gets no key and keeps none.
TEST_F(ZqSyncManagerApplyTest, EmptyTagObjectLeavesTheEmptySetTheWriterHad)
{
    const QString tagged = zqNewUID();
    const QString untagged = zqNewUID();
    // The result is left unchecked; what counts is the stored text, which must be an empty object
    // and not null.
    apply(change(tagged, 1, "doc", {{QStringLiteral("tags"), json("{}")}}));
    ASSERT_TRUE(apply(change(untagged, 1, "doc", {{QStringLiteral("title"), QStringLiteral("t")}})));
    EXPECT_EQ(value(tagged, QStringLiteral("tagsJson")), StoreValue(QStringLiteral("{}")));
    EXPECT_TRUE(value(untagged, QStringLiteral("tagsJson")).isNull());

    // An empty object over a set that has tags changes nothing.
    ASSERT_TRUE(apply(change(tagged, 2, nullptr, {{QStringLiteral("tags"), json(R"({"T1":true})")}})));
    // Tags are merged entry by entry, so an object without entries removes nothing. Treating it as
    // a replacement would lose T1 here.
    apply(change(tagged, 3, nullptr, {{QStringLiteral("tags"), json("{}")}}));
    EXPECT_EQ(decodeJSONObjectString(value(tagged, QStringLiteral("tagsJson")).toText()),
              (SyncTagSet{{QStringLiteral("T1"), true}}));
}

TEST_F(ZqSyncManagerApplyTest, LosingEveryKeyStillRaisesTheVersionAndMovesTheDates)
{
    const QString uid = zqNewUID();
    ASSERT_TRUE(apply(change(uid, 9, "tag", {{QStringLiteral("title"), QStringLiteral("new")}})));
    // Version 5 is below the 9 that title was last written with, so the old title loses and apply
    // returns false.
    EXPECT_FALSE(apply(change(uid, 5, nullptr, {{QStringLiteral("title"), QStringLiteral("old")}}),
                       transactionTime + 50));
    EXPECT_EQ(value(uid, QStringLiteral("title")), StoreValue(QStringLiteral("new")));
    // The record keeps the larger of 9 and 5. The update date below still moves by 50 seconds, as
    // it depends on the transaction time and not on which keys won.
    EXPECT_EQ(value(uid, QStringLiteral("syncTime_")), StoreValue(qint64(9)));
    EXPECT_EQ(value(uid, QStringLiteral("dateUpdated")),
              StoreValue(QDateTime::fromSecsSinceEpoch(transactionTime + 50, QTimeZone::utc())));
}

TEST_F(ZqSyncManagerApplyTest, ValuesSetDuringARebuildAreSaved)
{
    ManagedObject *document = insertDocument(QStringLiteral("Local"));
    const QString uid = document->value(QStringLiteral("uid")).toText();
    // The record must be in the store before the rebuild begins, so that the change meets an
    // existing object.
    ASSERT_TRUE(main->save());
    manager->setFreshBuild(true);
    pass->performAndWait([&] { EXPECT_TRUE(manager->uidExistsInDatabase(uid, *pass)); });
    ZqLogRecorder log;
    ASSERT_TRUE(apply(change(uid, 50, "doc", {{QStringLiteral("title"), QStringLiteral("Remote")}})));
    // A rebuild expects to make its records itself. Finding one is reported once, and the change
    // is then applied to that record instead of a second one with the same uid.
    EXPECT_EQ(log.messages(ZqLogLevel_warning,
                           QStringLiteral("#sync #read Object already exists for DocumentSchema"))
                  .size(),
              1);
    // The order is fixed: saving the child hands its changes to main, and saving main writes them
    // to the store. A failed assertion inside the lambda leaves only the lambda.
    pass->performAndWait([&] { ASSERT_TRUE(pass->save()); });
    ASSERT_TRUE(main->save());
    // A child made after both saves holds no objects from the pass, so the title it reads must
    // have come through the saves.
    auto fresh = main->makePrivateChild();
    fresh->performAndWait([&] {
        ManagedObject *object = zqGetRecordObject(fresh.get(), QStringLiteral("DocumentSchema"), uid);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->value(QStringLiteral("title")), StoreValue(QStringLiteral("Remote")));
    });
    fresh.reset();
}

// The rules of a key name are remembered for a few thousand names; the names after those (a file of made-up
// keys, here sorted before the real ones) are worked out each time and apply as well, in a rebuild and
// in a normal pass alike.
TEST_F(ZqSyncManagerApplyTest, KeysPastTheRememberedNamesStillApply)
{
    for (const bool rebuild : {true, false}) {
        manager->setFreshBuild(rebuild);
        // A new uid for each round, or the second change with version 3 would meet keys already
        // written with version 3.
        const QString uid = zqNewUID();
        ZqJsonValue::Object fields{{QStringLiteral("title"), QStringLiteral("Receipt")},
                                   {QStringLiteral("gross"), QStringLiteral("12.50")},
                                   {QStringLiteral("date"), ZqJsonValue(20240315)}};
        // Padding to four digits gives a0000 to a4999, and all of them sort before date, gross and
        // title. The real keys are therefore reached only after 5000 other names.
        for (int n = 0; n < 5000; ++n)
            fields[QStringLiteral("a%1").arg(n, 4, 10, QLatin1Char('0'))] = ZqJsonValue(n);
        const ZqLogRecorder log; // the made-up keys' warnings
        // The made-up keys set nothing, so a true result comes from the three real ones. The
        // streamed flag tells which round failed.
        ASSERT_TRUE(apply(change(uid, 3, "doc", std::move(fields)))) << rebuild;
        EXPECT_EQ(value(uid, QStringLiteral("title")), StoreValue(QStringLiteral("Receipt"))) << rebuild;
        EXPECT_EQ(value(uid, QStringLiteral("gross")), StoreValue(*Decimal::fromString(u"12.50"))) << rebuild;
        EXPECT_EQ(value(uid, QStringLiteral("date")),
                  StoreValue(*syncDateFromDayNumber(ZqJsonValue(20240315))))
            << rebuild;
        EXPECT_EQ(value(uid, QStringLiteral("syncTime_")), StoreValue(qint64(3))) << rebuild;
    }
}

TEST_F(ZqSyncManagerApplyTest, DeletionFromTheSecondPassOnUpdatesTheDuplicateCache)
{
    // Two full passes have to be over first: only then does a single change keep the duplicate
    // cache up to date.
    readPass();
    readPass();
    const QString uid = zqNewUID();
    // The document needs an asset to be entered in the duplicate cache; a title alone would not do
    // for the counts below.
    const QString asset = zqAssetUrl(zqNewUID(),
                                     0,
                                     QStringLiteral("a.pdf"),
                                     QStringLiteral("application/pdf"),
                                     10,
                                     QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopq"));
    ASSERT_TRUE(apply(change(uid, 1, "doc", {{QStringLiteral("asset"), asset}})));
    const std::size_t held = duplicates.count();
    EXPECT_TRUE(apply(change(uid, 2, nullptr, {{QStringLiteral("_deleted"), true}})));
    EXPECT_EQ(value(uid, QStringLiteral("deleted_")), StoreValue(true));
    // The document is the only one held, so its deletion empties the cache. The record itself
    // stays in the store with deleted_ set.
    EXPECT_EQ(duplicates.count(), 0u);
    EXPECT_TRUE(apply(change(uid, 3, nullptr, {{QStringLiteral("_deleted"), false}})));
    // Taking the deletion back must enter the document again, giving the same count as before it
    // was deleted.
    EXPECT_EQ(duplicates.count(), held);
}

TEST_F(ZqSyncManagerApplyTest, RecordsOfAnEarlierContextAreNeverHandedOut)
{
    manager->setFreshBuild(false);
    const QString uid = zqNewUID();
    ASSERT_TRUE(apply(change(uid, 1, "tag", {{QStringLiteral("title"), QStringLiteral("first")}})));
    // Both saves have to come before the context is replaced: the pass's unsaved changes would go
    // with it, and the next context could not find the record.
    pass->performAndWait([&] { ASSERT_TRUE(pass->save()); });
    ASSERT_TRUE(main->save());
    // The next change comes in another context; the record is fetched there, not taken from the cache.
    pass = main->makePrivateChild();
    // The change names no kind, so it can only apply if the existing record is found through the
    // new context.
    EXPECT_TRUE(apply(change(uid, 2, nullptr, {{QStringLiteral("title"), QStringLiteral("second")}})));
    EXPECT_EQ(value(uid, QStringLiteral("title")), StoreValue(QStringLiteral("second")));
    // The manager remembers entities by uid. An object belongs to the context it was fetched in,
    // so an entry of the replaced context must not be returned; the remembered object has to
    // belong to the current pass.
    pass->performAndWait([&] { EXPECT_EQ(manager->cachedEntity(uid, *pass)->context(), pass.get()); });
}
