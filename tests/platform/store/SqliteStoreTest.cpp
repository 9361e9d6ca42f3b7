// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SqliteStore.h"

#include "StoreTestModel.h"
#include "platform/store/CoreDataError.h"
#include "platform/store/DeferredRecordIndexesPrivate.h"
#include "platform/store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Tests SqliteStore on real files in temporary folders: records built from a model go in through
// save and come back through fetch, count and the value fetches. Where a test needs to see what
// the file itself holds, or to play another program that writes to it, it opens the same path
// through the plain SQLite API. Many tests end the store's scope and open a second store on the
// path, so that what they read comes from the file and not from memory. The fixture gives each
// test its own folder and the shipped model; the damaged-file cases build theirs themselves.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A fatal assertion needs a function that returns void, so a failed open is only recorded here
    // and the result is then empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Replaces the whole file: Truncate drops what a longer former content would leave behind. The
// bytes are flushed when the QFile goes out of scope, so they are on the path once the function
// returns. A failed assertion leaves only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Runs the statement on the file through a connection of another writer.
void executeElsewhere(const QString &path, const QByteArray &sql)
{
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // Not fatal, so that the connection is closed even when the statement fails.
    EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

// Another writer's trigger refuses to insert the record of the uid, failing the save that does.
void refuseInsertOf(const QString &path, const QByteArray &uid)
{
    // A trigger is part of the file's schema, so it also acts on a store that already has the file
    // open. RAISE(ABORT) undoes only the statement that fired it; taking back the earlier rows of
    // the same save is left to the store's transaction, which is what the tests look at.
    executeElsewhere(path,
                     "CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.uid = '" + uid
                         + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

// Saves the records as new ones and returns their keys in the order of the records. StoreChanges
// holds pointers to the records, not copies, so they have to live until save returns; a temporary
// vector in the call does.
std::vector<std::int64_t> insert(SqliteStore &store, const std::vector<StoreRecord> &records)
{
    StoreChanges changes;
    for (const StoreRecord &record : records)
        changes.inserted.push_back(&record);
    return store.save(changes);
}

// Gives each test an empty folder of its own, removed with the fixture, and the model its records
// are made from. The store is not opened here, because many tests need to choose when it opens and
// closes.
class SqliteStoreTest : public testing::Test
{
protected:
    QString path() const { return m_dir.path() + u"/library/store.sqlite"_s; }

    // The store creates its file but not the folder around it, as MissingFolderGivesTheStoreError
    // shows, so the folder has to exist first.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_dir.path() + u"/library"_s)); }

    // Documents "D0", "D1", ... whose gross another writer set to the SQL values given.
    void storeGrossWrittenElsewhere(const QByteArrayList &sqlValues)
    {
        {
            // The inner scope closes the store before the other connection changes its rows.
            SqliteStore store(path(), m_model);
            std::vector<StoreRecord> records;
            for (qsizetype i = 0; i < sqlValues.size(); ++i)
                records.push_back(makeRecord(m_model, u"DocumentSchema"_s, {{"uid", u"D%1"_s.arg(i)}}));
            insert(store, records);
        }
        sqlite3 *other = nullptr;
        // A fatal failure here returns from this helper only; callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
        for (qsizetype i = 0; i < sqlValues.size(); ++i) {
            // The value is spliced in as SQL source and not bound, so the caller chooses the
            // literal's type: '12.50' in quotes is a text, 2.25 without them a number. The uid
            // ties value i to document "D" followed by i.
            const QByteArray sql = "UPDATE records SET gross = " + sqlValues[i] + " WHERE uid = 'D"
                                   + QByteArray::number(i) + "'";
            EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sql.constData();
        }
        sqlite3_close(other);
    }

    QTemporaryDir m_dir;
    std::shared_ptr<const ModelDescription> m_model = loadShippedModel();
};

TEST_F(SqliteStoreTest, EveryAttributeTypeSurvivesTheRoundTrip)
{
    {
        SqliteStore store(path(), m_model);
        // Some attributes are left out on purpose, among them star, tax and sDuplicateDetection:
        // the checks below tell a default from a nil. archived is set to nil explicitly and must
        // come back as nil too.
        insert(store,
               {makeRecord(m_model,
                           u"DocumentSchema"_s,
                           {{"uid", u"D1"_s},
                            {"title", u"Quittung «Bäckerei»"_s},
                            {"date", utc(2024, 2, 29, 13, 5)},
                            {"gross", dec("-1234567890123456789.123456789")},
                            {"credit", true},
                            {"statusCode", 333},
                            {"linksJson", QByteArray("{\"a\":1}")},
                            {"syncTime_", std::int64_t{9007199254740993}},
                            {"archived", StoreValue()},
                            {"content", u"long text"_s},
                            {"metaData", u"sig"_s}}),
                makeRecord(m_model,
                           u"SettingsSchema"_s,
                           {{"uid", u"00000000000000000000000001"_s},
                            {"sImportDateRecent", 1.5},
                            {"sFeaturePages", 3},
                            {"sTaxRatesJson", QByteArray()}})});
    }
    // A second store on the same path, so every value below was read from the file. Fetching the
    // base entity returns the records of both sub-entities in one list.
    SqliteStore store(path(), m_model);
    const std::vector<StoreRecord> records = store.fetch({u"BaseSchema"_s, std::nullopt, {{u"uid"_s}}});
    ASSERT_EQ(records.size(), 2u);
    const StoreRecord &document = records[1]; // uids sort "0000…" before "D1"
    EXPECT_EQ(document.entity().name(), u"DocumentSchema"_s);
    EXPECT_GT(document.primaryKey(), 0);
    EXPECT_EQ(document.value(u"title"_s), StoreValue(u"Quittung «Bäckerei»"_s));
    EXPECT_EQ(document.value(u"date"_s), StoreValue(utc(2024, 2, 29, 13, 5)));
    // 28 significant digits, far more than a double can carry, so the amount must not pass through
    // floating point on its way to the file or back.
    EXPECT_EQ(document.value(u"gross"_s), StoreValue(dec("-1234567890123456789.123456789")));
    EXPECT_EQ(document.value(u"credit"_s), StoreValue(true));
    EXPECT_EQ(document.value(u"star"_s), StoreValue(false)); // scalar default
    EXPECT_EQ(document.value(u"statusCode"_s), StoreValue(333));
    EXPECT_EQ(document.value(u"linksJson"_s), StoreValue(QByteArray("{\"a\":1}")));
    // This is 2 to the power 53 plus 1, the first whole number a double cannot hold; through a
    // double it would come back as 9007199254740992.
    EXPECT_EQ(document.value(u"syncTime_"_s), StoreValue(std::int64_t{9007199254740993}));
    EXPECT_TRUE(document.value(u"archived"_s).isNull());
    EXPECT_TRUE(document.value(u"tax"_s).isNull());
    const StoreRecord &settings = records[0];
    EXPECT_EQ(settings.entity().name(), u"SettingsSchema"_s);
    EXPECT_EQ(settings.value(u"sImportDateRecent"_s), StoreValue(1.5));
    EXPECT_EQ(settings.value(u"sFeaturePages"_s), StoreValue(3));
    EXPECT_EQ(settings.value(u"sDuplicateDetection"_s), StoreValue(true));   // model default
    EXPECT_EQ(settings.value(u"sTaxRatesJson"_s), StoreValue(QByteArray())); // empty, not nil
}

TEST_F(SqliteStoreTest, LargeTextsLoadOnlyWhenRead)
{
    SqliteStore store(path(), m_model);
    insert(store, {makeRecord(m_model, u"DocumentSchema"_s, {{"uid", u"D1"_s}, {"content", u"the text"_s}})});
    std::vector<StoreRecord> records = store.fetch({u"DocumentSchema"_s});
    ASSERT_EQ(records.size(), 1u);
    const StoreRecord &record = records[0];
    const int content = record.entity().attributeIndex(u"content"_s);
    const int metaData = record.entity().attributeIndex(u"metaData"_s);
    EXPECT_FALSE(record.isLoaded(content));
    EXPECT_FALSE(record.isLoaded(metaData));
    EXPECT_TRUE(record.isLoaded(record.entity().attributeIndex(u"title"_s)));
    // Reading is what loads the text: the record is const, yet after this call it counts as loaded
    // and need not ask the store again.
    EXPECT_EQ(record.value(content), StoreValue(u"the text"_s));
    EXPECT_TRUE(record.isLoaded(content));
    // A nil large value starts out as not loaded as well; only reading it shows that there is
    // nothing.
    EXPECT_TRUE(record.value(metaData).isNull());
}

TEST_F(SqliteStoreTest, LargeTextOfAClosedStoreReportsIt)
{
    // Declared outside the scope below, so the records outlive the store they were fetched from.
    std::vector<StoreRecord> records;
    {
        SqliteStore store(path(), m_model);
        insert(store, {makeRecord(m_model, u"DocumentSchema"_s, {{"content", u"the text"_s}})});
        records = store.fetch({u"DocumentSchema"_s});
    }
    ASSERT_EQ(records.size(), 1u);
    // Values that came with the fetch stay readable without the store; this one is nil because the
    // record was made without a uid.
    EXPECT_EQ(records[0].value(u"uid"_s), StoreValue());
    try {
        // The text was not loaded before the store closed, so this first read has to go back to it
        // and fails.
        records[0].value(u"content"_s);
        FAIL() << "read from a closed store";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.errorCase(), StoreError::Case::storeClosed);
    }
}

TEST_F(SqliteStoreTest, FetchSortsLimitsCountsAndSeparatesEntities)
{
    SqliteStore store(path(), m_model);
    insert(store,
           {makeRecord(m_model,
                       u"DocumentSchema"_s,
                       {{"uid", u"D1"_s}, {"gross", dec("9.5")}, {"title", u"banana"_s}}),
            makeRecord(m_model,
                       u"DocumentSchema"_s,
                       {{"uid", u"D2"_s}, {"gross", dec("10")}, {"title", u"Apple"_s}}),
            makeRecord(m_model,
                       u"DocumentSchema"_s,
                       {{"uid", u"D3"_s}, {"gross", dec("-2")}, {"title", u"cherry"_s}}),
            makeRecord(m_model, u"TagSchema"_s, {{"uid", u"T1"_s}, {"title", u"apple"_s}})});
    const auto uids = [](const std::vector<StoreRecord> &records) {
        QStringList result;
        for (const StoreRecord &record : records)
            result.append(record.value(u"uid"_s).toText());
        return result;
    };
    // Decimals sort by value, not as texts ("10" < "9.5").
    EXPECT_EQ(uids(store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"gross"_s}}})),
              (QStringList{u"D3"_s, u"D1"_s, u"D2"_s}));
    // The false asks for descending order and the 2 is the limit. The limit applies after sorting:
    // of 10, 9.5 and -2 the two highest remain.
    EXPECT_EQ(uids(store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"gross"_s, false}}, 2})),
              (QStringList{u"D2"_s, u"D1"_s}));
    const SortDescriptor byTitle{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive};
    EXPECT_EQ(uids(store.fetch({u"DocumentSchema"_s, std::nullopt, {byTitle}})),
              (QStringList{u"D2"_s, u"D1"_s, u"D3"_s}));
    // No record is of the base entity itself: the 4 are three documents and one tag, counted
    // through their parent.
    EXPECT_EQ(store.count({u"BaseSchema"_s}), 4);
    EXPECT_EQ(store.count({u"BaseSchema"_s, std::nullopt, {}, 0, false}), 0); // sub-entities excluded
    EXPECT_EQ(store.count({u"TagSchema"_s, Predicate::fromFormat(u"title ==[c] 'APPLE'"_s)}), 1);
    EXPECT_THROW(store.fetch({u"NoSuchSchema"_s}), StoreError);
    // Sorting by an attribute of another entity is an error, not an ignored sort: gross belongs to
    // documents, not to tags.
    EXPECT_THROW(store.fetch({u"TagSchema"_s, std::nullopt, {{u"gross"_s}}}), StoreError);
}

TEST_F(SqliteStoreTest, EachFetchedRowHasOnlyItsOwnValues)
{
    // Rows are read one after another, of two entities mixed, with texts that repeat (shared between
    // the records), texts that never repeat (more of them than are ever looked up) and long texts.
    constexpr int rowCount = 4200;
    const QString longText = QString(u'x').repeated(70);
    std::vector<StoreRecord> records;
    for (int i = 0; i < rowCount; ++i) {
        // Every seventh record is a tag, 600 of the 4200, so rows of the two entities alternate
        // while they are read.
        if (i % 7 == 3) {
            records.push_back(makeRecord(m_model, u"TagSchema"_s, {{"uid", u"T%1"_s.arg(i)}}));
            continue;
        }
        StoreRecord record = makeRecord(m_model, u"DocumentSchema"_s, {{"uid", u"D%1"_s.arg(i)}});
        record.setValue(u"contact"_s, u"C%1"_s.arg(i % 3));
        // Many texts that repeat, some alike but for their last byte, some empty, some not ASCII.
        const QString categories[] = {u""_s, u"Büro"_s, u"Büro "_s, u"Category %1"_s.arg(i % 500)};
        record.setValue(u"category"_s, categories[i % 4]);
        // Only even rows get these values. A value left over from the row read before would
        // therefore show up in an odd row, where nil is expected.
        if (i % 2 == 0) {
            record.setValue(u"notes"_s, i % 4 == 0 ? longText : u"even"_s);
            record.setValue(u"gross"_s, Decimal::fromInt64(i));
            // One amount is short and negative, the other has 29 digits, so neighbouring rows
            // differ in length and sign as well.
            record.setValue(u"tax"_s, i % 3 == 0 ? dec("-0.05") : dec("123456789012345678901234567.89"));
            record.setValue(u"date"_s, utc(2024, 1, 1).addSecs(i));
        }
        records.push_back(std::move(record));
    }
    SqliteStore store(path(), m_model);
    insert(store, records);

    const std::vector<StoreRecord> fetched = store.fetch({u"BaseSchema"_s});
    ASSERT_EQ(fetched.size(), records.size());
    for (size_t i = 0; i < fetched.size(); ++i) {
        SCOPED_TRACE(i);
        const StoreRecord &row = fetched[i];
        // Entities are compared by address: both records must point to the one description in the
        // shared model.
        ASSERT_EQ(&row.entity(), &records[i].entity());
        // A new store numbers its records from 1 in the order they were inserted, and a fetch
        // without sorting returns them in that order, which is why row i can be held against
        // records[i].
        EXPECT_EQ(row.primaryKey(), static_cast<std::int64_t>(i) + 1);
        for (const AttributeDescription &attribute : row.entity().attributes()) {
            // Attributes that load on read are left out, so the comparison does not trigger one
            // query per row.
            if (!attribute.loadsOnRead) {
                EXPECT_EQ(row.value(attribute.name), records[i].value(attribute.name))
                    << attribute.name.toStdString();
            }
        }
    }
    EXPECT_TRUE(fetched[1].value(u"notes"_s).isNull()) << "an odd row has no notes after an even one";
    const QString contact = fetched[0].value(u"contact"_s).toText();
    // Records 0 and 6 are both documents of contact C0. Equal addresses show that they share one
    // buffer and not just equal characters; the local copy keeps that buffer alive, so the address
    // cannot have been reused.
    EXPECT_EQ(fetched[6].value(u"contact"_s).toText().constData(), contact.constData())
        << "a repeated text is shared";
}

TEST_F(SqliteStoreTest, ValuesOfAnotherWriterReadByTheirAttributesTypeAndTakeChanges)
{
    // Another program may store any SQLite type in a column: each reads as its attribute's type, and the
    // record read takes later changes of every kind.
    {
        SqliteStore store(path(), m_model);
        insert(store, {makeRecord(m_model, u"DocumentSchema"_s, {{"uid", u"D1"_s}})});
    }
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    // Each column gets a value of a type the store would not have written there itself: a whole
    // number and a text as dates, a text and a 7 as booleans, a number as a title.
    ASSERT_EQ(sqlite3_exec(other,
                           "UPDATE records SET date = 1700000000, dueDate = '1700000000.25', credit = 'yes', "
                           "confirmed = 7, star = NULL, statusCode = 'busy', gross = 12, title = 5 "
                           "WHERE uid = 'D1'",
                           nullptr,
                           nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    SqliteStore store(path(), m_model);
    std::vector<StoreRecord> fetched = store.fetch({u"DocumentSchema"_s});
    ASSERT_EQ(fetched.size(), 1u);
    StoreRecord &row = fetched[0];
    // Dates are kept as seconds since 1970: 1700000000 in the column is 1700000000000 milliseconds
    // here, and the .25 of dueDate below becomes 250 milliseconds.
    EXPECT_EQ(row.value(u"date"_s), StoreValue(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)));
    EXPECT_EQ(row.value(u"dueDate"_s),
              StoreValue(QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC)));
    // A text that is no number reads as false, while any number but zero, such as the 7 in
    // confirmed, reads as true.
    EXPECT_EQ(row.value(u"credit"_s), StoreValue(false));
    EXPECT_EQ(row.value(u"confirmed"_s), StoreValue(true));
    EXPECT_EQ(row.value(u"star"_s), StoreValue(false)); // nil reads as the default
    // statusCode hands a text back as a text instead of turning it into a number or nil.
    EXPECT_EQ(row.value(u"statusCode"_s), StoreValue(u"busy"_s));
    EXPECT_EQ(row.value(u"gross"_s), StoreValue(dec("12")));
    EXPECT_EQ(row.value(u"title"_s), StoreValue(u"5"_s));
    EXPECT_TRUE(row.value(u"tax"_s).isNull());

    const std::vector<std::pair<const char *, StoreValue>> changes = {
        {"tax", dec("1.5")},
        {"date", StoreValue()},
        {"statusCode", 4},
        {"title", StoreValue()},
        {"credit", true},
        {"uid", u"D2"_s},
    };
    // The changes go from nil to a value, from a value to nil and from one type to another, all on
    // a record still in the form in which it was read.
    for (const auto &[key, value] : changes)
        row.setValue(QString::fromLatin1(key), value);
    EXPECT_EQ(row.value(u"tax"_s), StoreValue(dec("1.5")));
    EXPECT_TRUE(row.value(u"date"_s).isNull());
    EXPECT_EQ(row.value(u"statusCode"_s), StoreValue(4));
    EXPECT_TRUE(row.value(u"title"_s).isNull());
    EXPECT_EQ(row.value(u"credit"_s), StoreValue(true));
    EXPECT_EQ(row.value(u"uid"_s), StoreValue(u"D2"_s));
    // Attributes that were not changed must keep the values read from the row after their
    // neighbours were replaced.
    EXPECT_EQ(row.value(u"dueDate"_s),
              StoreValue(QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC)));
    EXPECT_EQ(row.value(u"gross"_s), StoreValue(dec("12")));
    EXPECT_EQ(row.value(u"confirmed"_s), StoreValue(true));
}

TEST_F(SqliteStoreTest, DecimalTextsOfAnotherWriterReadAsTheirNumberOrNil)
{
    const std::vector<std::pair<const char *, StoreValue>> cases = {
        {"'12.50'", dec("12.50")},
        {"' -7 '", dec("-7")},
        {"'1e3'", dec("1e3")},
        {"'0.000000000000000000000000000000000000000000000000000000000001'", dec("1e-60")},
        {"'12\u00a0'", dec("12")}, // a space beyond ASCII is a space too
        {"'zw\u00f6lf'", StoreValue()},
        {"'abc'", StoreValue()},
        {"''", StoreValue()},
        {"2.25", dec("2.25")},
    };
    QByteArrayList texts;
    for (const auto &[text, value] : cases)
        texts.append(text);
    // The macro ends the test when the helper stopped at a fatal failure, which would otherwise
    // leave the rows unprepared.
    ASSERT_NO_FATAL_FAILURE(storeGrossWrittenElsewhere(texts));

    SqliteStore store(path(), m_model);
    const std::vector<StoreRecord> fetched = store.fetch({u"DocumentSchema"_s});
    ASSERT_EQ(fetched.size(), cases.size());
    // The fetch returns the documents in the order they were inserted, so index i belongs to case
    // i. A text that is no number, the empty one included, must read as nil and not as zero.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(fetched[i].value(u"gross"_s), cases[i].second) << cases[i].first;
}

// Amounts sort and compare by their numbers, whatever their texts: the store's own ("0.10", "-0"),
// long ones, and those of another writer (spaces, an exponent), also against each other.
TEST_F(SqliteStoreTest, AmountsSortAndCompareByTheirNumbers)
{
    const QByteArrayList texts = {"'10'",
                                  "'9.99'",
                                  "'-12.5'",
                                  "'-12.50'",
                                  "'-0'",
                                  "'0'",
                                  "'0.001'",
                                  "'0.1'",
                                  "'0.10'",
                                  "'00.09'",
                                  "'-1000'",
                                  "'-999.999'",
                                  "'123456789012345678901234.5678'",
                                  "'123456789012345678901234.56781'",
                                  "'1234567890123456789012345678901234.5'",
                                  "' 9.995 '",
                                  "'1e1'",
                                  "'-1e-3'"};
    ASSERT_NO_FATAL_FAILURE(storeGrossWrittenElsewhere(texts));

    SqliteStore store(path(), m_model);
    FetchRequest sorted{u"DocumentSchema"_s};
    sorted.sortDescriptors = {SortDescriptor{u"gross"_s, true}};
    const std::vector<StoreRecord> fetched = store.fetch(sorted);
    ASSERT_EQ(fetched.size(), size_t(texts.size()));
    // Neighbours may be equal, since several amounts are written in two ways: 10 and 1e1, 0.1 and
    // 0.10, -12.5 and -12.50, -0 and 0.
    for (size_t i = 1; i < fetched.size(); ++i)
        EXPECT_LE(fetched[i - 1].value(u"gross"_s).toDecimal(), fetched[i].value(u"gross"_s).toDecimal())
            << "row " << i;
    for (const char *bound : {"-12.5", "-0", "0.1", "9.995", "10", "123456789012345678901234.5678"}) {
        const Decimal limit = dec(bound);
        // Counts the expected matches with Decimal's own comparison, so the SQL side is checked
        // against it. For the bound 10, 13 of the 18 amounts lie below and 2 are equal, "10" and
        // "1e1".
        const auto count = [&](bool below) {
            return std::ranges::count_if(fetched, [&](const StoreRecord &record) {
                const Decimal amount = record.value(u"gross"_s).toDecimal();
                return below ? amount < limit : amount == limit;
            });
        };
        EXPECT_EQ(
            store.count({u"DocumentSchema"_s, Predicate::fromFormat(u"gross < %@"_s, {StoreValue(limit)})}),
            count(true))
            << bound;
        EXPECT_EQ(
            store.count({u"DocumentSchema"_s, Predicate::fromFormat(u"gross == %@"_s, {StoreValue(limit)})}),
            count(false))
            << bound;
    }
}

TEST_F(SqliteStoreTest, ValueFetchesGroupCountAndDistinct)
{
    SqliteStore store(path(), m_model);
    insert(store,
           {makeRecord(m_model,
                       u"DocumentSchema"_s,
                       {{"contact", u"C1"_s}, {"category", u"K1"_s}, {"currencyCode", u"USD"_s}}),
            makeRecord(m_model,
                       u"DocumentSchema"_s,
                       {{"contact", u"C1"_s}, {"category", u"K1"_s}, {"currencyCode", u"USD"_s}}),
            makeRecord(m_model,
                       u"DocumentSchema"_s,
                       {{"contact", u"C1"_s}, {"category", u"K2"_s}, {"currencyCode", u"CHF"_s}}),
            makeRecord(m_model, u"DocumentSchema"_s, {{"contact", u"C2"_s}, {"category", u"K3"_s}})});
    const FetchRequest ofContact{u"DocumentSchema"_s,
                                 Predicate::fromFormat(u"contact == %@ AND category != nil"_s, {u"C1"_s}),
                                 {{u"category"_s}}};
    // The flags after the attribute list are distinct and count: here the rows are grouped by
    // category, each with its number of documents. C1 has K1 twice and K2 once; K3 belongs to C2
    // and is filtered out.
    const auto groups = store.fetchValues(ofContact, {{u"category"_s}, false, true});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].value(u"category"_s), StoreValue(u"K1"_s));
    EXPECT_EQ(groups[0].value(u"count"_s), StoreValue(2));
    EXPECT_EQ(groups[1].value(u"count"_s), StoreValue(1));
    // The same groups as plain rows: the values stand in the order of the attributes asked for,
    // with the count last.
    EXPECT_EQ(store.fetchValueRows(ofContact, {{u"category"_s}, false, true}),
              (QList<QList<StoreValue>>{{StoreValue(u"K1"_s), StoreValue(2)},
                                        {StoreValue(u"K2"_s), StoreValue(1)}}));

    // The fourth document has no currency, and the predicate keeps it from adding a nil to the
    // list.
    const FetchRequest foreign{u"DocumentSchema"_s,
                               Predicate::fromFormat(u"currencyCode != nil"_s),
                               {{u"currencyCode"_s}}};
    // Now distinct without a count: USD occurs twice and must be returned once, in the order of
    // the sort.
    const auto currencies = store.fetchValues(foreign, {{u"currencyCode"_s}, true, false});
    ASSERT_EQ(currencies.size(), 2);
    EXPECT_EQ(currencies[0].value(u"currencyCode"_s), StoreValue(u"CHF"_s));
    EXPECT_EQ(currencies[1].value(u"currencyCode"_s), StoreValue(u"USD"_s));
    EXPECT_THROW(store.fetchValues(foreign, {{u"vatId"_s}}), StoreError);
}

TEST_F(SqliteStoreTest, UpdatesAndDeletesChangeOnlyTheirRows)
{
    SqliteStore store(path(), m_model);
    const std::vector<std::int64_t> keys =
        insert(store,
               {makeRecord(m_model,
                           u"ContactSchema"_s,
                           {{"uid", u"C1"_s}, {"title", u"Old"_s}, {"email", u"a@b"_s}}),
                makeRecord(m_model, u"ContactSchema"_s, {{"uid", u"C2"_s}, {"title", u"Other"_s}})});
    ASSERT_EQ(keys.size(), 2u);
    // Records come back in the order of the keys asked for, not in that of the table, and a key
    // without a record is skipped without an error: three keys give two records, with C1 second.
    std::vector<StoreRecord> records = store.fetchByPrimaryKeys({keys[1], keys[0], 999999});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].value(u"uid"_s), StoreValue(u"C1"_s));
    StoreRecord &first = records[1];
    first.setValue(u"title"_s, u"New"_s);
    first.setValue(u"email"_s, u"changed elsewhere"_s); // not listed as changed: not written
    StoreChanges changes;
    // An update names the record and the indexes of its changed attributes. Only those columns are
    // written, which is why the new email above must not reach the file.
    changes.updated.push_back({&first, {first.entity().attributeIndex(u"title"_s)}});
    changes.deleted.push_back(keys[1]);
    store.save(changes);

    const std::vector<StoreRecord> after = store.fetch({u"ContactSchema"_s});
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].value(u"title"_s), StoreValue(u"New"_s));
    EXPECT_EQ(after[0].value(u"email"_s), StoreValue(u"a@b"_s));
}

TEST_F(SqliteStoreTest, FailedSaveWritesNothing)
{
    SqliteStore store(path(), m_model);
    const std::vector<std::int64_t> keys =
        insert(store, {makeRecord(m_model, u"TagSchema"_s, {{"uid", u"T1"_s}})});
    // A trigger refuses the second insert of the save, after the first went in.
    refuseInsertOf(path(), "T3");
    // Both records are locals of the test because the changes below point to them until save
    // returns.
    const StoreRecord accepted = makeRecord(m_model, u"TagSchema"_s, {{"uid", u"T2"_s}});
    const StoreRecord refused = makeRecord(m_model, u"TagSchema"_s, {{"uid", u"T3"_s}});
    StoreChanges changes;
    changes.inserted = {&accepted, &refused};
    changes.deleted.push_back(keys[0]);
    try {
        store.save(changes);
        FAIL() << "the save reported success";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.errorCase(), StoreError::Case::databaseFailure);
    }
    // All or nothing: T2, which had been accepted, is gone again, and T1, which the same save was
    // to delete, is still there.
    const std::vector<StoreRecord> tags = store.fetch({u"TagSchema"_s});
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].value(u"uid"_s), StoreValue(u"T1"_s));
}

// The indexes of the records table as the file holds them: name and statement.
QStringList recordIndexes(const QString &path)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    // The statement is read along with the name, so an index rebuilt on other columns would differ
    // even under the same name. Sorting by name makes the list independent of the order in which
    // the indexes were created.
    sqlite3_prepare_v2(db,
                       "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                       "'records' ORDER BY name",
                       -1,
                       &statement,
                       nullptr);
    QStringList indexes;
    while (sqlite3_step(statement) == SQLITE_ROW)
        indexes.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return indexes;
}

// A save of many records into an empty store (a rebuild's) builds the indexes after its rows; a file
// holds every index it had, its own and another writer's, whether the save went in or failed.
class LargeFirstSaveTest : public SqliteStoreTest, public testing::WithParamInterface<bool>
{
};

TEST_P(LargeFirstSaveTest, KeepsEveryIndexOfTheFile)
{
    const bool fails = GetParam();
    {
        // Opening and closing once creates the file with its tables and indexes, so the other
        // writer has a records table to work on.
        SqliteStore store(path(), m_model);
    }
    executeElsewhere(path(), "CREATE INDEX other_title ON records (title)");
    // The refused record is the last of the save, so the failure comes after all other rows went
    // in.
    if (fails)
        refuseInsertOf(path(), "last");
    const QStringList before = recordIndexes(path());
    // The ten indexes of a new file, as NewFileIsPrivateAndInWalMode lists them, and other_title.
    ASSERT_EQ(before.size(), 11);

    // The smallest number of records for which the indexes are deferred. The loop makes one record
    // fewer, and the last one with its own uid completes the count.
    const std::size_t count = DeferredRecordIndexes::fewestRecords;
    std::vector<StoreRecord> records;
    records.reserve(count);
    for (std::size_t i = 0; i + 1 < count; ++i)
        records.push_back(makeRecord(m_model,
                                     u"TagSchema"_s,
                                     {{"uid", u"T%1"_s.arg(i)}, {"title", u"Tag %1"_s.arg(i % 97)}}));
    records.push_back(makeRecord(m_model, u"TagSchema"_s, {{"uid", u"last"_s}}));
    SqliteStore store(path(), m_model);
    if (fails) {
        EXPECT_THROW(insert(store, records), StoreError);
        EXPECT_EQ(store.count({u"TagSchema"_s}), 0);
    } else {
        EXPECT_EQ(insert(store, records).size(), count);
        // Looks up one row by its uid to show that queries still find rows after the indexes were
        // built. T4321 exists only while fewestRecords is at least 4323; its title is "Tag 53", as
        // 4321 % 97 is 53.
        const std::vector<StoreRecord> found =
            store.fetch({u"TagSchema"_s, Predicate::fromFormat(u"uid == %@"_s, {StoreValue(u"T4321"_s)})});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].value(u"title"_s), StoreValue(u"Tag %1"_s.arg(4321 % 97)));
    }
    // Names and statements must be the same as before in both cases: built again after a save that
    // went in, restored after one that failed.
    EXPECT_EQ(recordIndexes(path()), before);
}

INSTANTIATE_TEST_SUITE_P(SavedOrFailed, LargeFirstSaveTest, testing::Bool(), [](const auto &info) {
    return info.param ? "Failed" : "Saved";
});

// Every row of the records table, each column as SQLite holds it (its type and quoted value).
QStringList recordRows(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM records ORDER BY pk", -1, &statement, nullptr);
    QStringList rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // The type has to be asked before the bytes: reading a number as a blob converts it,
            // after which SQLite no longer vouches for the type.
            const int type = sqlite3_column_type(statement, column);
            const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column));
            // The text "a" becomes "3:61" and the whole number 5 becomes "1:35". The type in front
            // tells a NULL (5) from an empty text (3) or blob (4), which all have no bytes.
            columns.append(u"%1:%2"_s.arg(type).arg(QString::fromLatin1(bytes.toHex())));
        }
        rows.append(columns.join(u' '));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The rows of a save of many records are made on several threads, in batches, ahead of their inserting;
// those of values still to load (records fetched elsewhere) on the saving thread. Each row is the one a
// save of a few records writes.
TEST_F(SqliteStoreTest, RowsOfALargeSaveAreThoseOfSavesOfAFewRecordsEach)
{
    std::vector<StoreRecord> records;
    for (int i = 0; i < 2600; ++i) {
        if (i % 3 == 2) {
            records.push_back(makeRecord(m_model,
                                         u"TagSchema"_s,
                                         {{"uid", u"T%1"_s.arg(i)}, {"title", u"Étiquette %1 ✓"_s.arg(i)}}));
            continue;
        }
        // The values vary with i so that a row mixed up with another would be noticed: titles are
        // nil for even i, the links are empty bytes for each i divisible by 4, and amounts have
        // both signs, -1994.6 for i = 6 and 5.5 for i = 2005.
        records.push_back(makeRecord(m_model,
                                     u"DocumentSchema"_s,
                                     {{"uid", u"D%1"_s.arg(i)},
                                      {"title", i % 2 ? StoreValue(u"Quittung «%1»"_s.arg(i)) : StoreValue()},
                                      {"date", utc(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60)},
                                      {"gross", *Decimal::fromString(u"%1.%2"_s.arg(i - 2000).arg(i % 100))},
                                      {"credit", i % 2 == 0},
                                      {"statusCode", i},
                                      {"linksJson", i % 4 ? QByteArray("{\"a\":1}") : QByteArray()},
                                      {"syncTime_", std::int64_t{9007199254740993} + i},
                                      {"content", u"long text %1"_s.arg(i)}}));
    }
    const QString fewPath = m_dir.path() + u"/few.sqlite"_s;
    const QString copiedPath = m_dir.path() + u"/copied.sqlite"_s;
    {
        SqliteStore store(path(), m_model);
        insert(store, records);
        SqliteStore few(fewPath, m_model);
        // The same records in 26 saves of 100, each into the store the previous one left, so the
        // keys run on from 1 to 2600 as in the one large save.
        for (size_t first = 0; first < records.size(); first += 100)
            insert(few,
                   {records.begin() + qsizetype(first),
                    records.begin() + qsizetype(std::min(first + 100, records.size()))});
        // Fetched, their large texts still to load: made by the saving thread, from this store.
        std::vector<StoreRecord> fetched = store.fetch({u"BaseSchema"_s});
        ASSERT_EQ(fetched.size(), records.size());
        // Guards the purpose of the copy: if the large texts were already loaded, the save below
        // would no longer take the path of values still to load.
        ASSERT_FALSE(fetched[0].isLoaded(fetched[0].entity().attributeIndex(u"content"_s)));
        fetched.erase(fetched.begin() + 600, fetched.end());
        // The source store has to stay open while the copy is saved, because the missing texts are
        // read from it during that save. The first 600 records get the keys 1 to 600 in the new
        // file, so its rows can be compared with the first 600 of the original.
        SqliteStore copy(copiedPath, m_model);
        insert(copy, fetched);
    }
    // Read after the scope has closed all three stores, so each file is complete.
    const QStringList rows = recordRows(path());
    ASSERT_EQ(rows.size(), qsizetype(records.size()));
    EXPECT_EQ(rows, recordRows(fewPath));
    EXPECT_EQ(rows.mid(0, 600), recordRows(copiedPath));
}

TEST_F(SqliteStoreTest, AFileFromBeforeTheKeyTableGivesKeysAboveItsHighest)
{
    std::vector<std::int64_t> keys;
    {
        SqliteStore store(path(), m_model);
        keys = insert(store,
                      {makeRecord(m_model, u"TagSchema"_s, {{"title", u"a"_s}}),
                       makeRecord(m_model, u"TagSchema"_s, {{"title", u"b"_s}})});
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    // Without this table the file has no record of the keys it gave, and the store has to work
    // them out from the rows when it opens.
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE record_keys", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    SqliteStore store(path(), m_model);
    // The keys are 1 and 2, and 2 is deleted before the next insert. Taking the highest key left
    // plus one would give 2 a second time; the new record must get 3.
    StoreChanges deletion;
    deletion.deleted = {keys.back()};
    store.save(deletion);
    const auto next = insert(store, {makeRecord(m_model, u"TagSchema"_s, {{"title", u"c"_s}})});
    EXPECT_EQ(next.front(), keys.back() + 1) << "the highest key in use when the file was opened stays given";
}

// The planner's statistics follow the library's growth, so that the documents of one contact are found
// through the contact's index and not by reading every document in category order.
TEST_F(SqliteStoreTest, ClosingAGrownStoreRefreshesThePlannersStatistics)
{
    // Each call opens a store, adds the documents and closes it again, and the closing is what may
    // refresh the statistics.
    const auto addDocuments = [&](int count) {
        SqliteStore store(path(), m_model);
        std::vector<StoreRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(
                makeRecord(m_model,
                           u"DocumentSchema"_s,
                           {{"contact", u"C%1"_s.arg(i % 100)}, {"category", u"K%1"_s.arg(i % 7)}}));
        insert(store, records);
    };
    const auto query = [&](const char *sql) {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        QStringList rows; // the last column of each row: a plan's detail
        // While no statistics were ever gathered, sqlite_stat1 does not exist and preparing fails.
        // The rows then stay empty, which is the answer the first check expects, and finalizing
        // the null statement does nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                rows.append(QString::fromUtf8(reinterpret_cast<const char *>(
                    sqlite3_column_text(statement, sqlite3_column_count(statement) - 1))));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows.join(u'|');
    };
    const char *rowsAnalysed =
        "SELECT stat FROM sqlite_stat1 WHERE tbl = 'records' AND idx = 'records_entity'";

    addDocuments(10);
    EXPECT_EQ(query(rowsAnalysed), QString()) << "a few rows are read quickly by any plan";
    addDocuments(2990);
    // The first number of a stat entry is the number of rows counted: the 10 from before and the
    // 2990 new ones.
    EXPECT_TRUE(query(rowsAnalysed).startsWith(u"3000 "_s)) << query(rowsAnalysed).toStdString();
    // About 30 documents belong to a contact but over 400 to a category, so with statistics the
    // planner should pick the contact's index although the query groups by category.
    EXPECT_TRUE(query("EXPLAIN QUERY PLAN SELECT category, count(*) FROM records WHERE entity IN "
                      "('DocumentSchema') AND (contact IS 'C1' AND category IS NOT NULL) GROUP BY category")
                    .contains(u"records_entity_contact"_s));
    addDocuments(1000);
    EXPECT_TRUE(query(rowsAnalysed).startsWith(u"3000 "_s)) << "grown by a third: the statistics still hold";
    // 6000 rows are twice the 3000 last counted, enough for a new count, whereas the 4000 before
    // were not.
    addDocuments(2000);
    EXPECT_TRUE(query(rowsAnalysed).startsWith(u"6000 "_s)) << query(rowsAnalysed).toStdString();
}

TEST_F(SqliteStoreTest, NewFileIsPrivateAndInWalMode)
{
    {
        SqliteStore store(path(), m_model);
    }
    // Masks the permissions down to reading by the group and by others; neither bit may be left.
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    // The WAL mode is stored in the file itself, so this separate connection reports it without
    // setting it.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The file carries the version of the model that wrote it.
    EXPECT_EQ(sqlite3_column_int(statement, 0), m_model->version());
    sqlite3_finalize(statement);
    // Each index with its columns in order: the entity leads every attribute's index.
    QStringList indexed;
    sqlite3_prepare_v2(
        db,
        "SELECT m.name, ii.name FROM sqlite_master AS m, pragma_index_info(m.name) AS ii WHERE "
        "m.type = 'index' ORDER BY m.name, ii.seqno",
        -1,
        &statement,
        nullptr);
    QMap<QString, QStringList> columnsByIndex;
    while (sqlite3_step(statement) == SQLITE_ROW)
        columnsByIndex[QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))]
            .append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // QMap keeps its keys sorted, so the column lists come out in the order of the index names,
    // and within each list the query's seqno gives the order of the columns.
    for (auto entry = columnsByIndex.cbegin(); entry != columnsByIndex.cend(); ++entry)
        indexed.append(entry.value().join(u','));
    EXPECT_EQ(indexed,
              (QStringList{u"entity"_s,
                           u"entity,busy"_s,
                           u"entity,category"_s,
                           u"entity,contact"_s,
                           u"entity,currencyCode"_s,
                           u"entity,date"_s,
                           u"entity,importGroupDate"_s,
                           u"entity,metaData"_s,
                           u"entity,paymentDate"_s,
                           u"entity,uid"_s}));
}

// Two versions of a small model: the second adds an attribute with a default, a plain one and an index.
QByteArray versionedModel(int version)
{
    // The text stops inside the attribute list of NoteSchema, so version 2 can append its
    // attributes before the closing brackets are added.
    QByteArray json = R"({"name": "model", "version": )" + QByteArray::number(version) + R"(, "entities": [
        {"name": "BaseSchema", "attributes": [{"name": "uid", "type": "text", "indexed": true}]},
        {"name": "NoteSchema", "parent": "BaseSchema", "attributes": [
            {"name": "text", "type": "text"})";
    if (version >= 2)
        json += R"(, {"name": "pinned", "type": "boolean", "default": true},
            {"name": "amount", "type": "decimal", "indexed": true})";
    json += "]}]}";
    return json;
}

TEST_F(SqliteStoreTest, StoreOfVersionOneOpensUnderVersionTwoWithTheAddedColumns)
{
    const std::shared_ptr<const ModelDescription> v1 = ModelDescription::fromJson(versionedModel(1), u"v1"_s);
    const std::shared_ptr<const ModelDescription> v2 = ModelDescription::fromJson(versionedModel(2), u"v2"_s);
    {
        SqliteStore store(path(), v1);
        insert(store, {makeRecord(v1, u"NoteSchema"_s, {{"uid", u"N1"_s}, {"text", u"kept"_s}})});
    }
    {
        // Opening under the newer model is what adds the columns; the row written before must keep
        // its text and show the default of pinned and a nil amount.
        SqliteStore store(path(), v2);
        std::vector<StoreRecord> records = store.fetch({u"NoteSchema"_s});
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].value(u"text"_s), StoreValue(u"kept"_s));
        EXPECT_EQ(records[0].value(u"pinned"_s), StoreValue(true));
        EXPECT_TRUE(records[0].value(u"amount"_s).isNull());
        // The default is in the rows themselves, so SQL sees it too.
        EXPECT_EQ(store.count({u"NoteSchema"_s, Predicate::fromFormat(u"pinned == TRUE"_s)}), 1);
        // 10 against 9.5 shows that the added column compares by number, since as texts "10" sorts
        // before "9.5". The old record has no amount and does not count.
        insert(store, {makeRecord(v2, u"NoteSchema"_s, {{"uid", u"N2"_s}, {"amount", dec("10")}})});
        EXPECT_EQ(store.count({u"NoteSchema"_s, Predicate::fromFormat(u"amount > 9.5"_s)}), 1);
    }
    // The newer file is refused by the older model, and left as it is.
    const QByteArray before = readAll(path());
    EXPECT_THROW(SqliteStore(path(), v1), CoreDataError);
    EXPECT_EQ(readAll(path()), before);
}

// One way to damage a store file: contents receives the bytes of a good database and returns those
// of the file to open. Cases that need no good database ignore the argument.
struct DamagedCase {
    const char *name;
    std::function<QByteArray(const QByteArray &goodDatabase)> contents;
};

// GoogleTest finds this overload by the type of its argument and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const DamagedCase &c, std::ostream *os)
{
    *os << c.name;
}

class DamagedStoreTest : public testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedStoreTest, GivesTheStoreErrorAndLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    const QString good = dir.path() + u"/good.sqlite"_s;
    {
        SqliteStore store(good, model);
        std::vector<StoreRecord> records;
        // Enough long records to spread the database over many pages, so that cutting it in half
        // removes pages of data.
        for (int i = 0; i < 500; ++i)
            records.push_back(makeRecord(model,
                                         u"DocumentSchema"_s,
                                         {{"title", u"Document number %1 with a longer title"_s.arg(i)},
                                          {"content", QString(200, u'x')}}));
        // The scope ends right after the save: SQLite moves the log into the file when the last
        // connection closes, so the bytes read next are the whole database.
        insert(store, records);
    }
    const QString path = dir.path() + u"/store.sqlite"_s;
    const QByteArray contents = GetParam().contents(readAll(good));
    writeFile(path, contents);

    try {
        SqliteStore store(path, model);
        FAIL() << "a damaged file was opened";
    } catch (const CoreDataError &error) {
        EXPECT_EQ(error.errorCase(), CoreDataError::Case::problemsWithStore);
    }
    // Byte for byte as written: refusing a file must not repair, empty or initialise it. The log
    // beside it may exist but has to be empty.
    EXPECT_EQ(readAll(path), contents);
    EXPECT_FALSE(QFile::exists(path + u"-wal"_s) && QFileInfo(path + u"-wal"_s).size() > 0);
}

// The two truncations differ in where they cut. For a file of 101 pages of 4096 bytes, half is
// 206848: rounding down to whole pages leaves 204800 bytes, exactly 50 pages, while adding 7
// leaves 206855, which ends inside a page.
INSTANTIATE_TEST_SUITE_P(
    Files,
    DamagedStoreTest,
    testing::Values(
        DamagedCase{"TextFile", [](const QByteArray &) { return QByteArray("Dear library,\nhello.\n"); }},
        DamagedCase{"EmptyFile", [](const QByteArray &) { return QByteArray(); }},
        DamagedCase{"TruncatedAtPage",
                    [](const QByteArray &db) { return db.left(db.size() / 2 / 4096 * 4096); }},
        DamagedCase{"TruncatedMidPage", [](const QByteArray &db) { return db.left(db.size() / 2 + 7); }},
        DamagedCase{"HeaderOnly", [](const QByteArray &db) { return db.left(100); }},
        DamagedCase{"UnknownTables",
                    [](const QByteArray &) {
                        QTemporaryDir dir;
                        const QString other = dir.path() + u"/other.sqlite"_s;
                        sqlite3 *db = nullptr;
                        sqlite3_open(other.toUtf8().constData(), &db);
                        // This file is a valid SQLite database and would pass a check of its
                        // format; only its tables are not those of the store.
                        sqlite3_exec(db, "CREATE TABLE ZDOCUMENT (Z_PK INTEGER)", nullptr, nullptr, nullptr);
                        sqlite3_close(db);
                        return readAll(other);
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, AStoreWhoseCheckpointWasCutShortOpensWithEveryRecordOfItsLog)
{
    const auto documents = [this](int count) {
        std::vector<StoreRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(
                makeRecord(m_model,
                           u"DocumentSchema"_s,
                           {{"title", u"Document number %1"_s.arg(i)}, {"content", QString(200, u'x')}}));
        return records;
    };
    {
        SqliteStore store(path(), m_model);
        insert(store, documents(10));
    }
    // A reader that started before the next writes keeps every checkpoint from copying them into the
    // file: they stay in the log, as in a process killed before its checkpoint ended.
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &reader), SQLITE_OK);
    // BEGIN alone takes no snapshot; the SELECT makes the connection a reader of the state with 10
    // documents, and the open transaction keeps it there.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM records;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        // When this store closes, the reader is still connected, so the log is neither copied
        // completely nor removed.
        SqliteStore store(path(), m_model);
        insert(store, documents(500));
    }
    const QString copy = m_dir.path() + u"/copy.sqlite"_s;
    ASSERT_TRUE(QFile::copy(path(), copy));
    // SQLite looks for the log under the name of the database with -wal added, so the copy's log
    // has to be renamed with it. Both are copied before the reader lets go, while the log still
    // holds the writes.
    ASSERT_TRUE(QFile::copy(path() + u"-wal"_s, copy + u"-wal"_s));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    // The checkpoint cut short: the log's last first page, with the larger page count, is in the file,
    // the pages that lengthen it are not yet.
    QByteArray file = readAll(copy);
    const QByteArray log = readAll(copy + u"-wal"_s);
    // The header of the log holds the page size at byte 8, most significant byte first.
    const int pageSize = int(qFromBigEndian<quint32>(log.constData() + 8));
    QByteArray firstPage;
    // The log is a header of 32 bytes followed by frames, each a header of 24 bytes and one page.
    // With pages of 4096 bytes the frames start at 32, 4152 and 8272. A frame begins with its page
    // number, and the loop keeps overwriting the result, so the newest copy of page 1 wins.
    for (qsizetype frame = 32; frame + 24 + pageSize <= log.size(); frame += 24 + pageSize) {
        if (qFromBigEndian<quint32>(log.constData() + frame) == 1)
            firstPage = log.mid(frame + 24, pageSize);
    }
    ASSERT_EQ(firstPage.size(), pageSize);
    // Byte 28 of the first page holds the size of the database in pages. It has to promise more
    // than the file contains, or the test would not show the state it is about.
    ASSERT_GT(qFromBigEndian<quint32>(firstPage.constData() + 28) * qint64(pageSize), file.size());
    file.replace(0, pageSize, firstPage);
    writeFile(copy, file);

    // By its size alone the file looks like the truncated ones of DamagedStoreTest, but here the
    // log next to it supplies the missing pages. The store must open it and find the 10 first
    // documents and the 500 from the log.
    SqliteStore store(copy, m_model);
    EXPECT_EQ(store.count({u"DocumentSchema"_s}), 510);
}

TEST_F(SqliteStoreTest, ThreadsMayFetchAndSaveAtOnce)
{
    SqliteStore store(path(), m_model);
    // Counted by several threads at once, hence atomic; the main thread checks it after they have
    // ended.
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // An exception that left the thread's function would end the whole process, so a
            // StoreError is caught here and counted. The thread then gives up its remaining
            // rounds, which the final count would show too.
            try {
                for (int i = 0; i < 25; ++i) {
                    const StoreRecord record =
                        makeRecord(m_model,
                                   u"DocumentSchema"_s,
                                   {{"uid", u"T%1-%2"_s.arg(t).arg(i)}, {"content", u"text"_s}});
                    insert(store, {record});
                    for (const StoreRecord &fetched : store.fetch({u"DocumentSchema"_s, std::nullopt, {}, 5}))
                        fetched.value(u"content"_s); // large values load under the same lock
                }
            } catch (const StoreError &) {
                ++failures;
            }
        });
    }
    // The threads use the store and the counters by reference, so all must end before the checks
    // and before these locals go away.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // 4 threads with 25 saves of one record each: no save may be lost or repeated.
    EXPECT_EQ(store.count({u"DocumentSchema"_s}), 100);
}

TEST_F(SqliteStoreTest, MissingFolderGivesTheStoreError)
{
    // Opening fails with a CoreDataError, as for a damaged file; StoreError is what operations on
    // a store throw.
    EXPECT_THROW(SqliteStore(m_dir.path() + u"/missing/store.sqlite"_s, m_model), CoreDataError);
}

TEST_F(SqliteStoreTest, RemovedStoreRefusesEveryOperationAndReleasesTheFile)
{
    SqliteStore store(path(), m_model);
    insert(store, {makeRecord(m_model, u"DocumentSchema"_s, {{"uid", u"D1"_s}, {"content", u"the text"_s}})});
    // Fetched before the removal, with the large text not yet read, so that one of the operations
    // below can try to load it afterwards.
    std::vector<StoreRecord> records = store.fetch({u"DocumentSchema"_s});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(store.isRemoved());

    store.removeFromCoordinator();
    store.removeFromCoordinator(); // a second removal changes nothing
    EXPECT_TRUE(store.isRemoved());
    const StoreRecord record = makeRecord(m_model, u"DocumentSchema"_s, {{"uid", u"D2"_s}});
    // Each way to reach the database is tried on its own, including the delayed load of a value by
    // a record that outlived the removal.
    const std::vector<std::pair<const char *, std::function<void()>>> operations{
        {"fetch", [&] { store.fetch({u"DocumentSchema"_s}); }},
        {"count", [&] { store.count({u"DocumentSchema"_s}); }},
        {"fetchValues", [&] { store.fetchValues({u"DocumentSchema"_s}, {{u"uid"_s}}); }},
        {"fetchByPrimaryKeys", [&] { store.fetchByPrimaryKeys({1}); }},
        {"save", [&] { insert(store, {record}); }},
        {"large value", [&] { records[0].value(u"content"_s); }},
    };
    for (const auto &[name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            // Does not end the test, so the remaining operations are still tried after one was
            // served.
            ADD_FAILURE() << "the removed store served the operation";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.errorCase(), StoreError::Case::storeClosed);
        }
    }
    EXPECT_EQ(records[0].value(u"uid"_s), StoreValue(u"D1"_s)); // values read before stay

    // The database was closed: the file can be opened as a new store and holds only the first record.
    SqliteStore reopened(path(), m_model);
    // The removed store object still exists at this point, so it is the removal and not its
    // destructor that released the file. The count of 1 also shows that the refused save of D2
    // wrote nothing.
    EXPECT_EQ(reopened.count({u"DocumentSchema"_s}), 1);
}

} // namespace
