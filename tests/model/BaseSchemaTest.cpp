// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/BaseSchema.h"

#include "ModelTestSupport.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/DocumentTypeSchema.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"
#include "model/SourceSchema.h"
#include "model/TagSchema.h"
#include "model/ZqDevice.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ModelDescription.h"
#include "support/ZqLogRecorder.h"

#include <QSettings>
#include <QSignalSpy>

#include <limits>

namespace
{

using BaseSchemaTest = ModelFixture;

// Kept by hand: a new entity gets its insert defaults checked only once its name is added here.
const QStringList allEntities = {QStringLiteral("CategorySchema"),
                                 QStringLiteral("ContactSchema"),
                                 QStringLiteral("DocumentSchema"),
                                 QStringLiteral("DocumentTypeSchema"),
                                 QStringLiteral("LocalSchema"),
                                 QStringLiteral("SettingsSchema"),
                                 QStringLiteral("SourceSchema"),
                                 QStringLiteral("TagSchema")};

TEST_F(BaseSchemaTest, EveryEntityGetsTheCommonInsertDefaults)
{
    for (const QString &entity : allEntities) {
        SCOPED_TRACE(entity.toStdString());
        // Read before the insert, so that the creation time can be held between two clock readings
        // without a fixed clock.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        // Inserting by entity name and wrapping the object in the base type lets one loop cover
        // every kind in the list.
        BaseSchema record(main->insertObject(entity));
        EXPECT_EQ(record.uid().size(), 26);
        EXPECT_GE(record.dateCreated(), before);
        EXPECT_LE(record.dateCreated(), QDateTime::currentDateTimeUtc());
        // The update time starts at the epoch, not at the creation time and not as an unset date.
        EXPECT_EQ(record.dateUpdated().toMSecsSinceEpoch(), 0);
        // The flags must be stored as false. Comparing with an optional keeps an unset flag from
        // passing, which zqIsDeleted() would also report as false.
        EXPECT_EQ(record.deleted_(), std::optional<bool>(false));
        EXPECT_EQ(record.archived(), std::optional<bool>(false));
        // QString treats a null and an empty string as equal, so the comparison below would accept
        // a null title. This line is what demands an empty but present one.
        EXPECT_FALSE(record.title().isNull());
        EXPECT_EQ(record.title(), QString());
    }
}

TEST_F(BaseSchemaTest, UidsOfNewRecordsDiffer)
{
    EXPECT_NE(insert<TagSchema>().uid(), insert<TagSchema>().uid());
}

TEST_F(BaseSchemaTest, KindDefaults)
{
    SettingsSchema settings = insert<SettingsSchema>();
    EXPECT_TRUE(settings.sDuplicateDetection());
    EXPECT_TRUE(settings.sExchangeRate());
    EXPECT_TRUE(settings.sFeatureClassification());
    EXPECT_TRUE(settings.sFeatureCurrency());
    // Of the settings switches checked here, this is the one that starts off.
    EXPECT_FALSE(settings.sFeatureIdentifier());

    LocalSchema local = insert<LocalSchema>();
    // Read through the underlying object by key name, so a further flag needs just its name in
    // this list.
    for (const char *key : {"lExportCSV",
                            "lExportDATEV",
                            "lExportJSON",
                            "lExportOriginal",
                            "lExportPDF",
                            "lExportPDFDuplex",
                            "lExportPDFFormatted",
                            "lExportSign",
                            "lExportXLS",
                            "lExportXLSGrouped",
                            "lExportZIP",
                            "lReportAttach",
                            "lReportAttachFormatted",
                            "lReportLandscape",
                            "lReportSign",
                            "lReportSum"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(local.object()->value(QString::fromLatin1(key)), StoreValue(false));
    }

    DocumentSchema document = insert<DocumentSchema>();
    for (const char *key : {"confirmed", "credit", "ocr", "star"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(document.object()->value(QString::fromLatin1(key)), StoreValue(false));
    }

    // A new source record is stamped with the id of the device it was made on.
    EXPECT_EQ(insert<SourceSchema>().did(), zqCurrentDeviceId());
    // Not every text gets a default: the email stays null, whereas the title of a new record is an
    // empty string.
    EXPECT_TRUE(insert<ContactSchema>().object()->value(QStringLiteral("email")).isNull());
}

TEST_F(BaseSchemaTest, DeletedImpliesArchived)
{
    // Applied in order to one record.
    struct Step {
        const char *what;
        // A pointer to the setter, so that a row can choose between the deleted and the archived
        // flag.
        void (BaseSchema::*setter)(bool);
        bool value;
        bool expectDeleted;
        bool expectArchived;
    };

    // A row starts from the state the row before it left, so the order matters. Deleting sets both
    // flags and undeleting clears both, but the last row ends with deleted true and archived
    // false. Deleting therefore archives at the moment of the call; it is no lasting tie between
    // the two flags.
    const Step steps[] = {
        {"delete also archives", &BaseSchema::setZqIsDeleted, true, true, true},
        {"undelete clears both", &BaseSchema::setZqIsDeleted, false, false, false},
        {"archive alone", &BaseSchema::setZqIsArchived, true, false, true},
        {"delete an archived record", &BaseSchema::setZqIsDeleted, true, true, true},
        {"unarchive leaves it deleted", &BaseSchema::setZqIsArchived, false, true, false},
    };
    DocumentSchema document = insert<DocumentSchema>();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        (document.*step.setter)(step.value);
        EXPECT_EQ(document.zqIsDeleted(), step.expectDeleted);
        EXPECT_EQ(document.zqIsArchived(), step.expectArchived);
        // The stored optionals are checked beside the plain getters, because the getters cannot
        // tell an unset flag from false.
        EXPECT_EQ(document.deleted_(), std::optional<bool>(step.expectDeleted));
        EXPECT_EQ(document.archived(), std::optional<bool>(step.expectArchived));
    }
}

TEST_F(BaseSchemaTest, NilFlagsCountAsFalse)
{
    TagSchema tag = insert<TagSchema>();
    // Overwrites the false that the insert stored, so that the getters meet flags without a value.
    tag.setDeleted_(std::nullopt);
    tag.setArchived(std::nullopt);
    EXPECT_FALSE(tag.zqIsDeleted());
    EXPECT_FALSE(tag.zqIsArchived());
}

TEST_F(BaseSchemaTest, CheckedSettersLeaveNoChangeForEqualValuesOrUnknownKeys)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setTitle(QStringLiteral("Lunch"));
    document.setGross(Decimal::fromString(u"19.99"));
    document.setDate(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));
    document.setStar(true);
    // A new record counts as changed until it is saved. From this clean state on, any change
    // reported below comes from the checked setters.
    ASSERT_TRUE(main->save());
    ASSERT_FALSE(document.object()->hasChanges());

    struct Case {
        const char *key;
        StoreValue value;
    };

    // Values are compared by meaning: 19.990 equals the stored 19.99 despite the extra digit, and
    // a null for the unset contact is no change either. The last two keys do not exist on a
    // document and have to be ignored without an exception.
    const Case cases[] = {
        {"title", StoreValue(QStringLiteral("Lunch"))},
        {"gross", StoreValue(*Decimal::fromString(u"19.990"))},
        {"date", StoreValue(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC))},
        {"star", StoreValue(true)},
        {"contact", StoreValue()},
        {"noSuchKey", StoreValue(QStringLiteral("x"))},
        {"sCurrency", StoreValue(QStringLiteral("EUR"))}, // a settings key, not a document's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_NO_THROW(document.zqSetValueChecked(c.value, QString::fromLatin1(c.key)));
        EXPECT_FALSE(document.object()->hasChanges());
        // The context is asked as well as the record, so a change that landed on another object
        // would show up too.
        EXPECT_FALSE(main->hasChanges());
    }

    // The primitive setter has to ignore the same unknown keys.
    for (const char *key : {"noSuchKey", "sCurrency"}) {
        SCOPED_TRACE(key);
        EXPECT_NO_THROW(
            document.zqSetPrimitiveValueChecked(StoreValue(QStringLiteral("x")), QString::fromLatin1(key)));
        EXPECT_FALSE(main->hasChanges());
    }

    // The counterpart to the loops above: a setter that wrote nothing at all would pass them, so a
    // different value must get through and mark the record as changed.
    document.zqSetValueChecked(StoreValue(QStringLiteral("Dinner")), QStringLiteral("title"));
    EXPECT_EQ(document.title(), QStringLiteral("Dinner"));
    EXPECT_TRUE(document.object()->hasChanges());
}

TEST_F(BaseSchemaTest, SupportedKeysAreTheEntityAttributes)
{
    // The keys depend on the record's own entity: dueDays belongs to a contact, gross to a
    // document.
    const QSet<QString> keys = insert<ContactSchema>().zqSupportedKeys();
    EXPECT_TRUE(keys.contains(QStringLiteral("uid")));
    EXPECT_TRUE(keys.contains(QStringLiteral("dueDays")));
    EXPECT_FALSE(keys.contains(QStringLiteral("gross")));
}

TEST_F(BaseSchemaTest, UnreadableSyncHistoryIsEmptyWithAWarning)
{
    struct Case {
        const char *bytes;   // nullptr: no history stored
        const char *warning; // nullptr: none
    };

    // Text that does not parse and JSON that is no object get different messages; the second one
    // quotes the value found. A missing history and an empty object are both valid, so they give
    // an empty result without a warning.
    const Case cases[] = {
        {nullptr, nullptr},
        {"not json", "#sync Error syncHistory.get: "},
        {"{\"title\":", "#sync Error syncHistory.get: "},
        {"[1,2]", "#sync syncHistory.get: expected [String: Any], got [1,2]"},
        {"7", "#sync syncHistory.get: expected [String: Any], got 7"},
        {"{}", nullptr},
    };
    TagSchema tag = insert<TagSchema>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes ? c.bytes : "nil");
        tag.setSyncHistory_(c.bytes ? QByteArray(c.bytes) : QByteArray());
        // Created after the setter and anew for each case, so that only the warnings of this one
        // reading are counted.
        const ZqLogRecorder log;
        EXPECT_TRUE(tag.syncHistory().empty());
        const QStringList warnings = log.messages(ZqLogLevel_warning);
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1);
            // Only the start is compared. For text that does not parse, further wording follows
            // the prefix, and the test does not depend on it.
            EXPECT_TRUE(warnings.front().startsWith(QString::fromLatin1(c.warning)))
                << warnings.front().toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty());
        }
    }
}

TEST_F(BaseSchemaTest, SyncHistoryIsStoredAsAPlainJsonObjectWithoutChangingTheRecord)
{
    TagSchema tag = insert<TagSchema>();
    // Saved before the spy is attached, so that the insert cannot be mistaken for a change made by
    // writing the history.
    ASSERT_TRUE(main->save());
    const QSignalSpy changes(main.get(), &ManagedObjectContext::objectValueChanged);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; passing through one would turn it
    // into 9007199254740992. The expected bytes show that it stays exact, and that "notes" comes
    // before "title" although it was given second.
    tag.setSyncHistory({{QStringLiteral("title"), ZqJsonValue(7)},
                        {QStringLiteral("notes"), ZqJsonValue(9007199254740993LL)}});
    EXPECT_EQ(tag.syncHistory_(), QByteArray(R"({"notes":9007199254740993,"title":7})"));
    EXPECT_EQ(changes.count(), 0) << "writing the history is no change of the record";

    // Bytes another machine's build wrote, with spaces and other value kinds, read back in full.
    tag.setSyncHistory_(QByteArray(R"({ "title" : 12, "x" : [1, "a"], "y" : 1.5 })"));
    // Entries that are no whole numbers are kept too. The fraction is compared through its number
    // text, so no rounding enters into it.
    const ZqJsonValue::Object history = tag.syncHistory();
    ASSERT_EQ(history.size(), 3U);
    EXPECT_EQ(history.at(QStringLiteral("title")).toInt64(), std::optional<qint64>(12));
    EXPECT_EQ(history.at(QStringLiteral("y")).numberText(), QStringLiteral("1.5"));
    EXPECT_EQ(history.at(QStringLiteral("x")).array().size(), 2U);
}

TEST_F(BaseSchemaTest, SyncHistoryThatIsNoJsonIsRefusedAndTheStoredOneKept)
{
    TagSchema tag = insert<TagSchema>();
    // A history has to be stored first. With an empty one, keeping the old bytes and clearing them
    // would look the same.
    tag.setSyncHistory({{QStringLiteral("title"), ZqJsonValue(3)}});
    const QByteArray stored = tag.syncHistory_();

    // JSON has no form for NaN or infinity, nor for binary data. The binary value sits inside an
    // array, so a check of the top-level values alone would let it through.
    const ZqJsonValue::Object refused[] = {
        {{QStringLiteral("title"), ZqJsonValue(std::numeric_limits<double>::quiet_NaN())}},
        {{QStringLiteral("title"), ZqJsonValue(std::numeric_limits<double>::infinity())}},
        {{QStringLiteral("a"), ZqJsonValue(ZqJsonValue::Array{ZqJsonValue::fromBinary(QByteArray("x"))})}},
    };
    for (const ZqJsonValue::Object &history : refused) {
        SCOPED_TRACE(ZqJsonValue(history).description().toStdString());
        const ZqLogRecorder log;
        tag.setSyncHistory(history);
        // A refusal must leave the old bytes whole, neither emptied nor partly replaced.
        EXPECT_EQ(tag.syncHistory_(), stored);
        EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("#sync Error syncHistory.set: ")).size(),
                  1);
    }
}

TEST_F(BaseSchemaTest, DeviceIdIsMadeOnceAndReplacesAnEmptyOne)
{
    // An empty stored id counts as missing. The first call therefore makes a new one and saves it,
    // and the second call must return that same id instead of making another.
    QSettings().setValue(QStringLiteral("did"), QString());
    const QString did = zqCurrentDeviceId();
    EXPECT_EQ(did.size(), 26);
    EXPECT_EQ(zqCurrentDeviceId(), did);
    EXPECT_EQ(QSettings().value(QStringLiteral("did")).toString(), did);
}

TEST_F(BaseSchemaTest, DeviceDisplayNameJoinsUserAndHost)
{
    const QString name = zqDeviceDisplayName();
    EXPECT_TRUE(name.contains(u'@'));
    // An empty host part would leave the text ending in "@".
    EXPECT_FALSE(name.endsWith(u'@'));
}

TEST_F(BaseSchemaTest, FetchOnBaseFindsAnyEntityByUid)
{
    const QString uid = insert<ContactSchema>().uid();
    ASSERT_TRUE(main->save());
    // The request is made on the base type but finds a contact, and the object it returns keeps
    // its own entity, so a caller can learn the real kind from it.
    FetchRequest request = BaseSchema::fetchRequest();
    // The uid is passed as an argument for %@ and not pasted into the format text, so its
    // characters cannot be read as part of the predicate.
    request.predicate = Predicate::fromFormat(QStringLiteral("uid = %@"), {StoreValue(uid)});
    const QList<ManagedObject *> found = main->fetch(request);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front()->entity().name(), QStringLiteral("ContactSchema"));
}

TEST(BaseSchemaKeysTest, SettingsRecordsDeclareTheirComputedKeys)
{
    const std::shared_ptr<ModelDescription> model = ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE));
    // Has to run before the queries below. The model is loaded from its file directly, without the
    // fixture, so the test makes this call itself.
    BaseSchema::declareComputedKeys(*model);

    struct Case {
        const char *entity;
        const char *stored;
        const char *computed;
    };

    // A row says that a change of the stored key also changes the computed one. The tag row shows
    // that this is not limited to the settings entities: changing deleted_ affects zqIsDeleted
    // there.
    const Case cases[] = {
        {"SettingsSchema", "sTaxRatesJson", "zqTaxRatesList"},
        {"SettingsSchema", "sJournalViewPerYear", "zqJournal"},
        {"SettingsSchema", "sFinancialYearDay", "zqFinancialYearDay"},
        {"SettingsSchema", "sFinancialYearMonth", "zqFinancialYearMonth"},
        {"SettingsSchema", "sFeaturePages", "zqFeaturePages"},
        {"LocalSchema", "lReportColumns", "zqReportColumns"},
        {"LocalSchema", "lExportColumns", "zqExportColumns"},
        {"TagSchema", "deleted_", "zqIsDeleted"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.computed);
        const EntityDescription &entity = model->requireEntity(QString::fromLatin1(c.entity));
        EXPECT_TRUE(entity.isComputedKey(QString::fromLatin1(c.computed)));
        // The whole list is compared, so a second computed key hanging on the same stored key
        // would fail the row.
        EXPECT_EQ(entity.keysAffectedBy(QString::fromLatin1(c.stored)),
                  QStringList{QString::fromLatin1(c.computed)});
    }
}

// The records that hold nothing beyond the common keys: their entity and their kind in the JSON form.
template <typename Schema> struct CommonKeysOnly;

// The primary template has no body, so a type put into the test list without a specialisation like
// this one does not compile.
template <> struct CommonKeysOnly<CategorySchema> {
    static constexpr const char *entity = "CategorySchema";
    static constexpr const char *kind = "category";
};

template <> struct CommonKeysOnly<TagSchema> {
    static constexpr const char *entity = "TagSchema";
    static constexpr const char *kind = "tag";
};

template <> struct CommonKeysOnly<DocumentTypeSchema> {
    static constexpr const char *entity = "DocumentTypeSchema";
    // The kind cannot be derived from the entity name, as "doctype" shows, so it is written out
    // for each type.
    static constexpr const char *kind = "doctype";
};

// A typed test needs a class template as its fixture; everything else comes from ModelFixture.
template <typename Schema> class CommonKeysRecordTest : public ModelFixture
{
};

using CommonKeysSchemas = ::testing::Types<CategorySchema, TagSchema, DocumentTypeSchema>;
// Runs the test below once for each type in the list.
TYPED_TEST_SUITE(CommonKeysRecordTest, CommonKeysSchemas);

TYPED_TEST(CommonKeysRecordTest, RecordHasExactlyTheCommonKeys)
{
    // The base class depends on the type parameter, so insert is found only through "this", and
    // "template" makes the compiler read the "<" as the start of template arguments.
    TypeParam record = this->template insert<TypeParam>();
    record.setTitle(QStringLiteral("Travel"));
    const ZqJsonValue json = *record.toJsonRecord();
    // Compares the full set of keys, so a type that gains a field of its own fails here and no
    // longer belongs in this list.
    EXPECT_EQ(keysOf(json), commonRecordKeys());
    EXPECT_EQ(json.value(QStringLiteral("_type")).toString(),
              QString::fromLatin1(CommonKeysOnly<TypeParam>::kind));
    EXPECT_EQ(json.value(QStringLiteral("title")).toString(), QStringLiteral("Travel"));
    EXPECT_EQ(json.value(QStringLiteral("hide")).toBool(), std::optional<bool>(false));
    // Unlike the request on the base type, the one made on a concrete type names that type's own
    // entity.
    EXPECT_EQ(TypeParam::fetchRequest().entityName, QString::fromLatin1(CommonKeysOnly<TypeParam>::entity));
}

} // namespace
