// SPDX-License-Identifier: AGPL-3.0-or-later
#include "StoreTestModel.h"
#include "platform/store/PredicateEvaluator.h"
#include "platform/store/SearchIndexPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreError.h"
#include "platform/store/WalCheckpointerPrivate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>
#include <set>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{

// Tests a store's text search index from outside: records are saved through SqliteStore, the file
// is also changed over separate SQLite connections, and search results are compared with fixed uid
// lists, with a rebuilt index or with the in-memory PredicateEvaluator. The keys listed here are
// the searched attributes and, after the prefix "search_", the index tables that the helpers read.
// Rows changed outside the index carry marks in search_stale until a save or the store's thread
// folds them in, so many tests search twice, before and after the folding. Each test works in a
// temporary directory of its own.
const QStringList searchKeys{u"content"_s, u"notes"_s, u"title"_s, u"name"_s, u"currencyCode"_s};

// The search field's form: the text in any of the searched keys, ignoring case and diacritics.
Predicate anyKeyContains(const QString &text)
{
    QList<Predicate> alternatives;
    // One comparison per key, joined by OR, so a needle has to lie whole within one attribute.
    // "beans train" finds nothing although D1's content holds "beans" and D2's title is "Train".
    for (const QString &key : searchKeys)
        alternatives.append(Predicate::comparison(key, PredicateOperator::contains, text, {true, true}));
    return Predicate::orPredicate(alternatives);
}

// Keeps the order of the records given, so a comparison with a literal list holds only if the
// fetch sorted by uid.
QStringList uids(const std::vector<StoreRecord> &records)
{
    QStringList result;
    for (const StoreRecord &record : records)
        result.append(record.value(u"uid"_s).toText());
    return result;
}

// Runs SQL on the file through a connection of its own, as another program writing the library would.
void executeElsewhere(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // ASSERT_EQ leaves this helper alone, not the test that called it. It also needs a function
    // returning void, which is why the helpers returning rows report failure in another way.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *message = nullptr;
    // One call runs a whole list of statements separated by semicolons and stops at the first that
    // fails. The message is set only on an error, and sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Takes the index's tables and triggers out of the file, as it was before the index existed.
void dropSearchIndex(const QString &path)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The names are gathered first and dropped after this connection is closed, so that no
    // statement is still reading the schema while it changes.
    QStringList statements;
    sqlite3_stmt *objects = nullptr;
    // The full-text tables are picked by their CREATE VIRTUAL statement. FTS5's own shadow tables,
    // such as search_title_config, match the name pattern too but are left out, because SQLite
    // removes them together with their virtual table.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT type, name FROM sqlite_master WHERE name LIKE 'search%' AND (type = "
                                 "'trigger' OR sql LIKE 'CREATE VIRTUAL%' OR name IN ('search_stale', "
                                 "'search_state'))",
                                 -1,
                                 &objects,
                                 nullptr),
              SQLITE_OK);
    // Type and name make up the statement: a row ('table', 'search_title') gives DROP table
    // "search_title".
    while (sqlite3_step(objects) == SQLITE_ROW)
        statements.append(
            u"DROP "_s + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(objects, 0)))
            + u" \""_s + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(objects, 1)))
            + u'"');
    sqlite3_finalize(objects);
    sqlite3_close(db);
    // Pins the 15 objects the query has to find. Adding a table or trigger to the index changes
    // this sum, and without the check a test could run on a file that still holds part of the
    // index.
    EXPECT_EQ(statements.size(), 2 + 5 + 3 + 5)
        << "two tables, five indexed texts, three triggers and five more";
    executeElsewhere(path, statements.join(u"; "_s).toUtf8().constData());
}

// Every row of the index, attribute by attribute in rowid order, and then the number of stale marks.
QStringList indexRows(const QString &path)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    // The error is returned as a row, so that the comparison in the calling test fails and shows
    // it.
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return {u"cannot open"_s};
    QStringList queries;
    // Each row starts with its key and rowid, so a line such as "title 1 the vert" tells the
    // attribute, the record's key and the stored text.
    for (const QString &key : searchKeys)
        queries.append(u"SELECT '"_s + key + u"', rowid, text FROM \"search_"_s + key
                       + u"\" ORDER BY rowid"_s);
    // The third column is an empty text to match the shape of the other queries. With no marks the
    // line is therefore "stale 0 " with a blank at its end, which the tests look for literally.
    queries.append(u"SELECT 'stale', count(*), '' FROM search_stale"_s);
    for (const QString &query : std::as_const(queries)) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
            rows.append(u"cannot read: "_s + query);
            // A table that cannot be read leaves its query in the result and the others are still
            // listed. There is nothing to finalize, since a failed prepare sets the statement to
            // null.
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.append(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) + u' '
                + QString::number(sqlite3_column_int64(statement, 1)) + u' '
                + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 2))));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Gives each test an empty directory, the shipped model and a small set of records. GoogleTest
// makes a new instance per test, so nothing in a file carries over from one test to the next.
class SearchIndexTest : public testing::Test
{
protected:
    QString path() const { return m_dir.path() + u"/library/store.sqlite"_s; }

    // Makes the directory alone; the file comes into being when a test opens its first store. A
    // failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_dir.path() + u"/library"_s)); }

    // Expects an empty file: the records then get the keys 1 to 5 in the order listed, which tests
    // rely on when they look for rows such as "title 1 the vert" or marks such as "5 title". D4
    // has no searched text at all, and T1 holds "coffee" without being a document, so it must stay
    // out of the document searches.
    void fill(SqliteStore &store)
    {
        const std::vector<StoreRecord> records{
            makeRecord(
                m_model,
                u"DocumentSchema"_s,
                {{"uid", u"D1"_s}, {"title", u"Café Müller"_s}, {"content", u"Espresso and COFFEE beans"_s}}),
            makeRecord(m_model,
                       u"DocumentSchema"_s,
                       {{"uid", u"D2"_s},
                        {"title", u"Train"_s},
                        {"notes", u"coffee with \"quotes\", 100% a_b *x; --y"_s}}),
            makeRecord(m_model,
                       u"DocumentSchema"_s,
                       {{"uid", u"D3"_s}, {"name", u"O'Brien\"s"_s}, {"currencyCode", u"EUR"_s}}),
            makeRecord(m_model, u"DocumentSchema"_s, {{"uid", u"D4"_s}}),
            makeRecord(m_model, u"TagSchema"_s, {{"uid", u"T1"_s}, {"title", u"coffee"_s}})};
        // The changes hold pointers to the records, so the vector must stay alive and unchanged
        // until the save returns.
        StoreChanges changes;
        for (const StoreRecord &record : records)
            changes.inserted.push_back(&record);
        store.save(changes);
    }

    // The index's rows once the store has rebuilt it from the records (the file closed).
    QStringList rebuiltIndexRows()
    {
        // A folding name other than the store's own makes the next opening discard the index and
        // build it again.
        executeElsewhere(path(), "UPDATE search_state SET folding = 'other'");
        {
            // Opening does all the work. The scope closes the store before the rows are read.
            SqliteStore rebuilt(path(), m_model);
        }
        return indexRows(path());
    }

    // Searches documents alone and sorts them by uid, so that the result can be compared with a
    // literal list. The negated form wraps the whole OR, and so asks for documents in which none
    // of the keys holds the text.
    QStringList search(SqliteStore &store, const QString &text, bool negated = false)
    {
        const Predicate predicate = anyKeyContains(text);
        return uids(store.fetch(
            {u"DocumentSchema"_s, negated ? Predicate::notPredicate(predicate) : predicate, {{u"uid"_s}}}));
    }

    // Deleted with its contents when the fixture goes, which is after the stores local to a test
    // body have closed their files.
    QTemporaryDir m_dir;
    std::shared_ptr<const ModelDescription> m_model = loadShippedModel();
};

// A needle and the uids of the documents it has to find, in uid order.
struct SearchCase {
    const char16_t *text;
    QStringList expected;
};

TEST_F(SearchIndexTest, FindsWhatThePlainComparisonsFind)
{
    // Long terms go through the trigram index, one- and two-letter ones through the folded texts; text
    // that is query syntax (quotes, operators, column filters) or SQL matches only itself.
    const SearchCase cases[] = {
        {u"coffee", {u"D1"_s, u"D2"_s}},
        {u"CAFE", {u"D1"_s}},
        {u"mü", {u"D1"_s}},
        {u"c", {u"D1"_s, u"D2"_s}},
        {u"espresso and c", {u"D1"_s}},
        {u"beans train", {}},
        {u"\"quotes\"", {u"D2"_s}},
        {u"100%", {u"D2"_s}},
        {u"a_b", {u"D2"_s}},
        {u"*x", {u"D2"_s}},
        {u"x; --y", {u"D2"_s}},
        {u"o'brien\"s", {u"D3"_s}},
        {u"eur", {u"D3"_s}},
        {u"title : train", {}},
        {u"NEAR(coffee beans)", {}},
        {u"'; DELETE FROM records; --", {}},
        {u"x' OR '1'='1", {}},
    };
    SqliteStore store(path(), m_model);
    fill(store);
    // T1's title is "coffee" and is indexed like the others, so an expected list without it also
    // checks that hits are limited to the requested entity.
    for (const SearchCase &searchCase : cases) {
        const QString text = QString::fromUtf16(searchCase.text);
        EXPECT_EQ(search(store, text), searchCase.expected) << text.toStdString();
    }
    // D4 has no text in any searched attribute and still belongs to the negated result: a missing
    // text counts as not containing the needle, where a plain SQL NOT over NULL would drop the
    // row.
    EXPECT_EQ(search(store, u"coffee"_s, true), (QStringList{u"D3"_s, u"D4"_s}));
    EXPECT_EQ(search(store, u"c"_s, true), (QStringList{u"D3"_s, u"D4"_s}));
    // Four documents and one tag are still there after the needles that contain SQL were searched
    // for.
    EXPECT_EQ(store.count({u"BaseSchema"_s}), 5);
}

TEST_F(SearchIndexTest, SearchesReadTheIndex)
{
    SqliteStore store(path(), m_model);
    fill(store);
    // An index row no trigger knows of: only a search that reads the index finds D4 by it.
    executeElsewhere(
        path(),
        "INSERT INTO search_notes (rowid, text) SELECT pk, 'marker' FROM records WHERE uid = 'D4'");
    // D4 has no text of its own, so a search comparing the records' attributes would return
    // nothing here.
    EXPECT_EQ(search(store, u"MARKER"_s), (QStringList{u"D4"_s}));
    EXPECT_EQ(search(store, u"ma"_s), (QStringList{u"D4"_s}));
    // Two letters match a run of the text's characters, not two of them apart.
    EXPECT_EQ(search(store, u"kE"_s), (QStringList{u"D4"_s}));
    // "marker" holds both letters, but with "ar" between them. Testing for the presence of each
    // letter alone would wrongly find D4.
    EXPECT_EQ(search(store, u"mk"_s), QStringList());
}

TEST_F(SearchIndexTest, FollowsUpdatesAndDeletions)
{
    SqliteStore store(path(), m_model);
    fill(store);
    // Sorted by uid, so the indexes 0 to 3 stand for D1 to D4.
    std::vector<StoreRecord> records = store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"uid"_s}}});
    ASSERT_EQ(records.size(), 4u);
    StoreRecord &second = records[1];
    second.setValue(u"notes"_s, u"tea"_s);
    StoreChanges changes;
    // An update names the record and the indexes of the attributes that changed.
    changes.updated.push_back({&second, {second.entity().attributeIndex(u"notes"_s)}});
    changes.deleted.push_back(records[0].primaryKey());
    store.save(changes);
    // D1 is deleted and D2's notes now say "tea", so both documents' old entries must be gone from
    // the index. The tag still holds "coffee" but is not a document.
    EXPECT_EQ(search(store, u"coffee"_s), QStringList());
    EXPECT_EQ(search(store, u"TEA"_s), (QStringList{u"D2"_s}));
}

TEST_F(SearchIndexTest, ASaveLeavesTheIndexAsARebuildMakesIt)
{
    // Declared outside the scope so that it outlives the store, which has to be closed before the
    // rebuild.
    QStringList written;
    {
        SqliteStore store(path(), m_model);
        fill(store);
        std::vector<StoreRecord> records = store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"uid"_s}}});
        ASSERT_EQ(records.size(), 4u);
        const std::vector<StoreRecord> tags = store.fetch({u"TagSchema"_s});
        ASSERT_EQ(tags.size(), 1u);

        // One save of every kind of change: new, changed, emptied and removed texts, a new record and
        // a deleted one.
        const struct {
            // Place of the document in uid order, 0 for D1. D1 comes twice, so one save carries
            // two updates of the same record with one attribute each.
            size_t record;
            const char *key;
            StoreValue value;
        } updates[] = {{0, "title", u"Thé vert"_s},
                       {0, "notes", u"Kaffee"_s},
                       {1, "notes", StoreValue()},
                       {2, "name", u""_s},
                       {3, "content", u"Später bezahlt"_s}};

        StoreChanges changes;
        for (const auto &update : updates) {
            StoreRecord &record = records[update.record];
            record.setValue(QString::fromLatin1(update.key), update.value);
            // The vector of records is not resized from here to the save, so the pointers stay
            // valid.
            changes.updated.push_back(
                {&record, {record.entity().attributeIndex(QString::fromLatin1(update.key))}});
        }
        const StoreRecord added = makeRecord(m_model,
                                             u"DocumentSchema"_s,
                                             {{"uid", u"D5"_s}, {"title", u"Neu"_s}, {"notes", u"TEE"_s}});
        changes.inserted.push_back(&added);
        changes.deleted.push_back(tags[0].primaryKey());
        store.save(changes);

        EXPECT_EQ(search(store, u"vert"_s), (QStringList{u"D1"_s}));
        EXPECT_EQ(search(store, u"kaffee"_s), (QStringList{u"D1"_s}));
        // D1 is still found by its content "Espresso and COFFEE beans". D2 is not, because its
        // notes were set to a null value.
        EXPECT_EQ(search(store, u"coffee"_s), (QStringList{u"D1"_s}));
        EXPECT_EQ(search(store, u"spät"_s), (QStringList{u"D4"_s}));
        EXPECT_EQ(search(store, u"tee"_s), (QStringList{u"D5"_s}));
        EXPECT_EQ(search(store, u"o'brien"_s), QStringList());
        // Read while the store is still open, so these rows are what the save itself wrote, before
        // any later opening could touch them.
        written = indexRows(path());
    }
    // The index keeps folded texts: "Thé vert" is stored in lower case and without its accent. 1
    // is D1's key.
    EXPECT_TRUE(written.contains(u"title 1 the vert"_s)) << written.join(u'\n').toStdString();
    EXPECT_TRUE(written.contains(u"stale 0 "_s));
    // Compares row by row, so an emptied or removed text has to leave the same trace, or none,
    // whether a save or a rebuild handled it.
    EXPECT_EQ(rebuiltIndexRows(), written);
}

TEST_F(SearchIndexTest, ALibraryWithoutTheIndexGetsItOnOpening)
{
    {
        SqliteStore store(path(), m_model);
        fill(store);
    }
    // As a file written before the index existed.
    dropSearchIndex(path());
    // Opening a file that lacks the tables creates them and fills them from the records already
    // there, with no save needed.
    SqliteStore store(path(), m_model);
    EXPECT_EQ(search(store, u"coffee"_s), (QStringList{u"D1"_s, u"D2"_s}));
    // Three letters are the shortest needle the trigram index can answer, so this goes through the
    // rebuilt full-text table and matches "Café" by its folded text.
    EXPECT_EQ(search(store, u"caf"_s), (QStringList{u"D1"_s}));
}

// A setting of a full-text table, as the file keeps it; -1 when the table has none of that name.
std::int64_t tableSetting(const QString &path, const QString &key, const char *setting)
{
    SqliteDatabase db(path, false);
    // FTS5 keeps a table's options as rows of k and v in a shadow table, "search_title_config" for
    // the key title. A table name cannot be bound as a parameter, so it is put into the SQL, while
    // the option's name is bound.
    SqliteStatement statement(db.handle(), u"SELECT v FROM \"search_"_s + key + u"_config\" WHERE k = ?"_s);
    statement.bind(1, QString::fromLatin1(setting));
    return statement.step() ? statement.int64(0) : -1;
}

TEST_F(SearchIndexTest, SavesMergeNothingAndAnEarlierIndexGetsTheSettingsWithItsEntries)
{
    {
        SqliteStore store(path(), m_model);
        fill(store);
    }
    for (const QString &key : searchKeys) {
        // With automerge at 0, FTS5 does not merge segments as part of a write. Hashsize is the
        // number of bytes of new entries it holds in memory before writing them out, here 8 * 1024
        // * 1024 = 8388608.
        EXPECT_EQ(tableSetting(path(), key, "automerge"), 0) << key.toStdString();
        EXPECT_EQ(tableSetting(path(), key, "hashsize"), 8 * 1024 * 1024) << key.toStdString();
    }
    // As an earlier build left the index: FTS5's own settings, entries that only the index holds.
    executeElsewhere(path(),
                     "DELETE FROM search_title_config WHERE k IN ('automerge', 'hashsize'); DELETE FROM "
                     "search_notes_config WHERE k = 'hashsize'; INSERT INTO search_title (rowid, text) "
                     "SELECT pk, 'marker' FROM records WHERE uid = 'D4'");
    SqliteStore store(path(), m_model);
    // Title had lost both options and notes one of them; the opening has put back each that was
    // missing.
    EXPECT_EQ(tableSetting(path(), u"title"_s, "automerge"), 0);
    EXPECT_EQ(tableSetting(path(), u"title"_s, "hashsize"), 8 * 1024 * 1024);
    EXPECT_EQ(tableSetting(path(), u"notes"_s, "hashsize"), 8 * 1024 * 1024);
    // The 'marker' entry has no record text behind it, so a rebuild would have removed it. Finding
    // it shows that the settings were added to the existing index.
    EXPECT_EQ(search(store, u"marker"_s), (QStringList{u"D4"_s})) << "not rebuilt";
}

TEST_F(SearchIndexTest, AnEarlierIndexOpensWhileTheFileIsBusyAndGetsTheSettingsLater)
{
    {
        SqliteStore store(path(), m_model);
        fill(store);
    }
    executeElsewhere(path(), "DELETE FROM search_title_config WHERE k = 'automerge'");
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &writer), SQLITE_OK);
    // Takes the file's write lock at once although nothing is written. Until the COMMIT other
    // connections can read the file but not change it.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        SqliteStore store(path(), m_model); // waits for the writer as long as any open does, then goes on
        EXPECT_EQ(search(store, u"coffee"_s), (QStringList{u"D1"_s, u"D2"_s}));
    }
    // The store could not write the setting while the lock was held, and opening it did not fail
    // for that.
    EXPECT_EQ(tableSetting(path(), u"title"_s, "automerge"), -1);
    ASSERT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
    // With the lock gone, the next opening supplies what the earlier one had to leave.
    SqliteStore store(path(), m_model);
    EXPECT_EQ(tableSetting(path(), u"title"_s, "automerge"), 0);
}

TEST_F(SearchIndexTest, ASearchRightAfterEachOfManySavesFindsTheNewTextsAndNotTheOld)
{
    SqliteStore store(path(), m_model);
    fill(store);
    std::vector<StoreRecord> records = store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"uid"_s}}});
    ASSERT_EQ(records.size(), 4u);
    StoreRecord &first = records[0];
    StoreRecord &third = records[2];
    // Both records are documents, so the attribute indexes taken from the first hold for the third
    // as well.
    const int title = first.entity().attributeIndex(u"title"_s);
    const int notes = first.entity().attributeIndex(u"notes"_s);
    // More saves than FTS5 keeps segments of one level, each its own segment; the merging runs between.
    for (int i = 0; i < 40; ++i) {
        // The x ends the number: "renamed 1x" cannot match "Renamed 10x", as "renamed 1" would
        // match "Renamed 10".
        first.setValue(u"title"_s, u"Renamed %1x"_s.arg(i));
        third.setValue(u"notes"_s, u"moved %1x"_s.arg(i));
        StoreChanges changes;
        changes.updated.push_back({&first, {title}});
        changes.updated.push_back({&third, {notes}});
        store.save(changes);
        EXPECT_EQ(search(store, u"renamed %1x"_s.arg(i)), (QStringList{u"D1"_s})) << i;
        EXPECT_EQ(search(store, u"moved %1x"_s.arg(i)), (QStringList{u"D3"_s})) << i;
        // The first round has no earlier text to look for. From the second on, the text of the
        // round before must have left the index with this save.
        if (i > 0) {
            EXPECT_EQ(search(store, u"renamed %1x"_s.arg(i - 1)), QStringList()) << i;
            EXPECT_EQ(search(store, u"moved %1x"_s.arg(i - 1)), QStringList()) << i;
        }
        EXPECT_EQ(search(store, u"café"_s), QStringList()) << "the first title is gone";
    }
    EXPECT_EQ(search(store, u"renamed"_s), (QStringList{u"D1"_s}));
    // Neither D1's content nor D2's notes was touched in the loop, so both are still found after
    // forty saves to other attributes.
    EXPECT_EQ(search(store, u"coffee"_s), (QStringList{u"D1"_s, u"D2"_s}));
}

TEST_F(SearchIndexTest, AnIndexOfAnotherFoldingIsRebuilt)
{
    {
        SqliteStore store(path(), m_model);
        fill(store);
    }
    executeElsewhere(path(),
                     "UPDATE search_state SET folding = 'other'; DELETE FROM search_title; "
                     "INSERT INTO search_title (rowid, text) SELECT pk, 'coffee' FROM records");
    // The title table now says 'coffee' for every record. A search that used it would return all
    // four documents, so finding D1 and D2 alone shows that the opening replaced it.
    SqliteStore store(path(), m_model);
    EXPECT_EQ(search(store, u"coffee"_s), (QStringList{u"D1"_s, u"D2"_s}));
}

TEST_F(SearchIndexTest, RowsWrittenByAnotherProgramAreFoundByTheirTexts)
{
    SqliteStore store(path(), m_model);
    fill(store);
    // Written while the store is open, by a program that knows nothing of the index: the triggers in
    // the file mark the rows, and the search judges them by their texts until the next save.
    executeElsewhere(path(),
                     "UPDATE records SET content = 'Filter COFFEE' WHERE uid = 'D3'; "
                     "UPDATE records SET notes = 'tea' WHERE uid = 'D2'; "
                     "INSERT INTO records (pk, entity, uid, title) VALUES (100, 'DocumentSchema', 'D5', "
                     "'Kaffee or coffee')");
    // D3 is found by its new content and D5 as a new row, while D2 drops out although the index
    // still holds its old notes: a marked row's text overrules its index entry.
    EXPECT_EQ(search(store, u"coffee"_s), (QStringList{u"D1"_s, u"D3"_s, u"D5"_s}));
    EXPECT_EQ(search(store, u"co"_s), (QStringList{u"D1"_s, u"D3"_s, u"D5"_s}));
    EXPECT_EQ(search(store, u"coffee"_s, true), (QStringList{u"D2"_s, u"D4"_s}));

    // The next save folds them into the index.
    store.save({});
    EXPECT_EQ(search(store, u"coffee"_s), (QStringList{u"D1"_s, u"D3"_s, u"D5"_s}));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM search_stale", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // With no marks left, the same search result as before now comes from the index itself.
    EXPECT_EQ(sqlite3_column_int(statement, 0), 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// The marks of stale rows, as "pk column" in key order.
QStringList staleMarks(const QString &path)
{
    SqliteDatabase db(path, false);
    // The column names the attribute that changed, or is '*' when the whole row is marked. '*'
    // sorts before the letters, so the order is fixed and can be compared literally.
    SqliteStatement marks(db.handle(), u"SELECT pk, column FROM search_stale ORDER BY pk, column"_s);
    QStringList rows;
    while (marks.step())
        rows.append(QString::number(marks.int64(0)) + u' ' + marks.text(1));
    return rows;
}

// Lowers the size from which a save leaves the index to the store's thread, for the fixture's few rows.
class SaveLimit
{
public:
    // searchIndexSaveLimit() gives a reference to a value shared by all stores of the process. The
    // exchange sets the new limit and keeps the old one.
    explicit SaveLimit(std::int64_t limit)
        : m_saved(std::exchange(searchIndexSaveLimit(), limit))
    {
    }

    // Restores the limit also when an ASSERT leaves the test early, so later tests in the process
    // run with the usual one.
    ~SaveLimit() { searchIndexSaveLimit() = m_saved; }

    // A copy would write the saved limit back a second time, perhaps while another limit is meant
    // to be in force.
    SaveLimit(const SaveLimit &) = delete;
    SaveLimit &operator=(const SaveLimit &) = delete;

private:
    std::int64_t m_saved;
};

TEST_F(SearchIndexTest, ALargeSaveMarksItsRowsAndTheStoresThreadFoldsThemInAsARebuildWould)
{
    // Set before the store is filled: five new records reach the limit of three, so even the first
    // save leaves its rows to the thread.
    const SaveLimit limit(3);
    QStringList folded;
    {
        SqliteStore store(path(), m_model);
        fill(store);
        // Four documents, each marked whole, and a tag, by its three searched attributes; the searches
        // judge them by their texts.
        EXPECT_EQ(
            staleMarks(path()),
            (QStringList{u"1 *"_s, u"2 *"_s, u"3 *"_s, u"4 *"_s, u"5 name"_s, u"5 notes"_s, u"5 title"_s}));
        EXPECT_EQ(search(store, u"coffee"_s), (QStringList{u"D1"_s, u"D2"_s}));
        EXPECT_EQ(search(store, u"co"_s), (QStringList{u"D1"_s, u"D2"_s}));
        EXPECT_EQ(search(store, u"coffee"_s, true), (QStringList{u"D3"_s, u"D4"_s}));
        // Waits for the store's thread to finish folding, after which no marks remain.
        store.waitUntilIdle();
        EXPECT_EQ(staleMarks(path()), QStringList());

        // Changed, emptied and removed texts and a deleted row: the changed attributes are marked alone.
        std::vector<StoreRecord> records = store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"uid"_s}}});
        ASSERT_EQ(records.size(), 4u);
        // Adds one update with a single attribute per call, so D2 appears twice in the changes,
        // for its title and for its notes.
        const auto change = [](StoreChanges &changes,
                               StoreRecord &record,
                               const char *key,
                               StoreValue value) {
            record.setValue(QString::fromLatin1(key), std::move(value));
            changes.updated.push_back({&record, {record.entity().attributeIndex(QString::fromLatin1(key))}});
        };
        StoreChanges changes;
        change(changes, records[1], "title", u"Thé vert"_s);
        change(changes, records[1], "notes", StoreValue());
        change(changes, records[2], "name", u""_s);
        change(changes, records[3], "content", u"Kaffee später"_s);
        changes.deleted.push_back(records[0].primaryKey());
        store.save(changes);
        const auto key = [&records](size_t record) { return QString::number(records[record].primaryKey()); };
        // The deleted D1 is marked whole: its record is gone, but its index entries are still
        // there to be removed.
        EXPECT_EQ(staleMarks(path()),
                  (QStringList{key(0) + u" *"_s,
                               key(1) + u" notes"_s,
                               key(1) + u" title"_s,
                               key(2) + u" name"_s,
                               key(3) + u" content"_s}));
        // The index still lists D1 and D2 under "coffee" at this point. The marks must keep both
        // out, one being deleted and the other having lost its notes.
        EXPECT_EQ(search(store, u"coffee"_s), QStringList());
        EXPECT_EQ(search(store, u"vert"_s), (QStringList{u"D2"_s}));
        EXPECT_EQ(search(store, u"kaffee"_s), (QStringList{u"D4"_s}));
        EXPECT_EQ(search(store, u"o'brien"_s), QStringList());
        EXPECT_EQ(search(store, u"ka"_s), (QStringList{u"D4"_s}));
        store.waitUntilIdle();
        folded = indexRows(path());
        // The same two searches as before the folding, one through the trigrams and one through
        // the folded texts, now answered without any marks.
        EXPECT_EQ(search(store, u"vert"_s), (QStringList{u"D2"_s}));
        EXPECT_EQ(search(store, u"ka"_s), (QStringList{u"D4"_s}));
    }
    EXPECT_TRUE(folded.contains(u"stale 0 "_s)) << folded.join(u'\n').toStdString();
    // Key 4 is D4, and "Kaffee später" is stored folded.
    EXPECT_TRUE(folded.contains(u"content 4 kaffee spater"_s)) << folded.join(u'\n').toStdString();
    EXPECT_EQ(rebuiltIndexRows(), folded);
}

TEST_F(SearchIndexTest, ASmallSaveLeavesManyStaleRowsToTheStoresThread)
{
    SqliteStore store(path(), m_model);
    fill(store);
    // Set after fill(), so that the fixture's own save writes the index directly and the marks
    // counted below come from the later changes alone.
    const SaveLimit limit(3);
    // Three rows another program changed: as many as the limit, so the next save does not fold them.
    executeElsewhere(path(), "UPDATE records SET notes = 'tea ' || uid WHERE uid IN ('D1', 'D3', 'D4')");
    std::vector<StoreRecord> records = store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"uid"_s}}});
    ASSERT_EQ(records.size(), 4u);
    records[1].setValue(u"title"_s, u"Tram"_s);
    StoreChanges changes;
    changes.updated.push_back({&records[1], {records[1].entity().attributeIndex(u"title"_s)}});
    store.save(changes);
    // Three marks on notes from the other program and one on D2's title from this save, which
    // marked its own row instead of indexing it.
    EXPECT_EQ(staleMarks(path()).size(), 4) << staleMarks(path()).join(u", "_s).toStdString();
    EXPECT_EQ(search(store, u"tea"_s), (QStringList{u"D1"_s, u"D3"_s, u"D4"_s}));
    EXPECT_EQ(search(store, u"tram"_s), (QStringList{u"D2"_s}));
    // The index still holds D2's old title, and the mark on that attribute keeps it from being
    // found.
    EXPECT_EQ(search(store, u"train"_s), QStringList());
    store.waitUntilIdle();
    EXPECT_EQ(staleMarks(path()), QStringList());
    // The blank and the letter come from the texts 'tea D1', 'tea D3' and 'tea D4', so the folded
    // entries hold the whole new text.
    EXPECT_EQ(search(store, u"tea d"_s), (QStringList{u"D1"_s, u"D3"_s, u"D4"_s}));
    EXPECT_EQ(search(store, u"tram"_s), (QStringList{u"D2"_s}));
}

TEST_F(SearchIndexTest, AFoldStepTakesTheLowestKeysAndLeavesABusyFileAlone)
{
    {
        SqliteStore store(path(), m_model);
        fill(store);
    }
    executeElsewhere(path(), "UPDATE records SET notes = 'tea ' || uid");
    // One mark for each of the five records, the tag included. The store is closed, so no thread
    // folds them before the steps below do.
    ASSERT_EQ(staleMarks(path()).size(), 5);
    SqliteDatabase db(path(), false);
    SqliteStatementCache statements(db.handle());
    // The return type is spelled out so that the caller gets the cached statement itself and not a
    // copy.
    const auto statement = [&statements](const QString &sql) -> SqliteStatement & {
        return statements.statement(sql);
    };
    const QStringList columns = searchedColumns(*m_model);

    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Another connection holds the write lock, so the step throws. The marks counted after the
    // COMMIT are unchanged, so a failed step can be repeated.
    EXPECT_THROW(foldSearchIndexStep(db, columns, 2, statement), StoreError);
    ASSERT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
    EXPECT_EQ(staleMarks(path()).size(), 5);

    QStringList before = staleMarks(path());
    // Two marks per step, lowest keys first: five become three, then one, then none. Each step
    // that folded something returns true, the last one with a single mark included.
    EXPECT_TRUE(foldSearchIndexStep(db, columns, 2, statement));
    EXPECT_EQ(staleMarks(path()), before.mid(2));
    EXPECT_TRUE(foldSearchIndexStep(db, columns, 2, statement));
    EXPECT_TRUE(foldSearchIndexStep(db, columns, 2, statement));
    EXPECT_EQ(staleMarks(path()), QStringList());
    // With nothing left to fold the step returns false, which is how a caller knows when to stop.
    EXPECT_FALSE(foldSearchIndexStep(db, columns, 2, statement));
    EXPECT_TRUE(indexRows(path()).contains(u"notes 3 tea d3"_s))
        << indexRows(path()).join(u'\n').toStdString();
}

TEST_F(SearchIndexTest, NoFoldStepStartsWhileTheStoresOwnConnectionWrites)
{
    {
        SqliteStore store(path(), m_model);
        fill(store);
    }
    SqliteConnection connection(path(), *m_model);
    // Lets any work left from the opening finish first, so that it cannot fold the marks made
    // next.
    connection.checkpointer->waitUntilIdle();
    executeElsewhere(path(), "UPDATE records SET notes = 'tea ' || uid");
    ASSERT_EQ(staleMarks(path()).size(), 5);
    {
        // While this turn is held the checkpointer must not start folding, even though a fold is
        // requested. The scope ends the turn.
        const WalCheckpointer::WriterTurn turn(*connection.checkpointer);
        connection.checkpointer->requestFold();
        // Several times the pause after which the folding would start.
        std::this_thread::sleep_for(10 * WalCheckpointer::mergePause);
        EXPECT_EQ(staleMarks(path()).size(), 5) << "folded while the connection writes";
    }
    // The request made during the turn was not lost: once the turn is over it is carried out
    // without being made again.
    connection.checkpointer->waitUntilIdle();
    EXPECT_EQ(staleMarks(path()), QStringList());
}

// What a trigger of another program, written for its own purposes, recorded: one line per firing.
QStringList auditedTitles(const QString &path)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return {u"cannot open"_s};
    // Called by sqlite3_exec for each row. The list arrives as a plain pointer because the lambda
    // may capture nothing, and returning 0 lets the query go on.
    const auto append = [](void *list, int, char **values, char **) {
        static_cast<QStringList *>(list)->append(QString::fromUtf8(values[0]));
        return 0;
    };
    if (sqlite3_exec(db, "SELECT title FROM audit ORDER BY rowid", append, &rows, nullptr) != SQLITE_OK)
        rows.append(u"no audit table"_s);
    sqlite3_close(db);
    return rows;
}

// AFTER UPDATE OF title fires when the title is among the columns an UPDATE sets, so neither
// inserts nor changes to other attributes add a line.
constexpr const char *auditTrigger =
    "CREATE TABLE audit (title TEXT); CREATE TRIGGER audit_title AFTER UPDATE OF title ON records BEGIN "
    "INSERT INTO audit VALUES (new.title); END";

TEST_F(SearchIndexTest, TheStoresSavesFireEveryTriggerOfAnotherProgram)
{
    // Added before the store opens the file, and while it is open and has saved already.
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "added while open" : "added before opening");
        // The second round starts from no file, as fill() expects. The first round's store is
        // already closed, being local to the loop body.
        QFile::remove(path());
        // Optional, so that the store can be closed and opened again within one round.
        std::optional<SqliteStore> store;
        store.emplace(path(), m_model);
        fill(*store);
        if (!whileOpen) {
            store.reset();
            executeElsewhere(path(), auditTrigger);
            store.emplace(path(), m_model);
        } else {
            executeElsewhere(path(), auditTrigger);
        }
        std::vector<StoreRecord> records = store->fetch({u"DocumentSchema"_s, std::nullopt, {{u"uid"_s}}});
        ASSERT_EQ(records.size(), 4u);
        records[1].setValue(u"title"_s, u"Tram"_s);
        StoreChanges changes;
        changes.updated.push_back({&records[1], {records[1].entity().attributeIndex(u"title"_s)}});
        store->save(changes);
        // Exactly one line: the save has to fire the foreign trigger, and to do so once for the
        // one changed title.
        EXPECT_EQ(auditedTitles(path()), QStringList{u"Tram"_s});
        // The index is written as ever, and the marks of the save's own writes are gone.
        EXPECT_EQ(search(*store, u"tram"_s), QStringList{u"D2"_s});
        EXPECT_TRUE(indexRows(path()).contains(u"stale 0 "_s));
    }
}

TEST_F(SearchIndexTest, OnlyTheIndexsOwnTriggersAreTheIndexsOwn)
{
    {
        SqliteStore store(path(), m_model);
        fill(store);
    }
    // Opens a connection of its own per call, so each answer reflects the triggers in the file at
    // that moment.
    const auto onlyIndexTriggers = [this] {
        SqliteConnection connection(path(), *m_model);
        return hasOnlyIndexTriggers(connection.searchColumns, [&](const QString &sql) -> SqliteStatement & {
            return connection.statement(sql);
        });
    };
    EXPECT_TRUE(onlyIndexTriggers());
    // One of the index's names with another statement is not the index's.
    executeElsewhere(
        path(),
        "DROP TRIGGER search_stale_title; CREATE TRIGGER search_stale_title AFTER UPDATE OF title "
        "ON records BEGIN INSERT OR IGNORE INTO search_stale VALUES (new.pk, '*'); END");
    // The trigger keeps its name and differs in marking the row with '*', so names alone cannot
    // decide whether a trigger is the index's own.
    EXPECT_FALSE(onlyIndexTriggers());
    executeElsewhere(path(), "DROP TRIGGER search_stale_title");
    EXPECT_TRUE(onlyIndexTriggers()) << "fewer of the index's own triggers are still only its own";
    executeElsewhere(path(), auditTrigger);
    // A single foreign trigger is enough for a false, even when the others are the index's own.
    EXPECT_FALSE(onlyIndexTriggers());
}

// Texts of every kind a one- or two-letter needle meets: letters in both cases, digits, accents, ß,
// punctuation, blanks, and characters with no bit of their own in the letter masks.
const struct {
    // "S" and the record's place counted from one, which fillShortNeedleTexts() turns into an
    // index. Two entries with the same uid go to the same record.
    const char *uid;
    const char *key;
    const char16_t *text;
} shortNeedleTexts[] = {
    {"S1", "title", u"Café Müller"},
    {"S1", "content", u"Straße 12, Köln"},
    {"S2", "notes", u"ÀÉÎ õü x-y/z"},
    {"S2", "name", u"100% \"q\" a_b"},
    {"S3", "content", u"Тест € ½ 😀"},
    {"S3", "title", u"ABC"},
    {"S4", "currencyCode", u"EUR"},
    {"S4", "title", u"ss; =!?"},
    {"S5", "title", u""},
    {"S6", "content", u"\u00A0no-break\tTab"},
};

// Every one-letter needle of the ASCII letters, digits and punctuation, and the two-letter ones and the
// others of the texts above.
QStringList shortNeedles()
{
    QStringList needles;
    // From the blank to the tilde, 95 characters; the control character 0x7F is left out.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        needles.append(QString(QChar(c)));
    // Kept as UTF-16 strings and not single units, since the emoji takes two units though it is
    // one character. Some needles, like "qq" and "zz", are in none of the texts and must find
    // nothing.
    for (const char16_t *needle : {u"é",      u"É",  u"ü",  u"ß",  u"ö",  u"€",  u"т",  u"Т",   u"½",  u"😀",
                                   u"\u00A0", u"\t", u"ca", u"CA", u"fé", u"fe", u"mü", u"ue",  u"ss", u"SS",
                                   u"12",     u"2,", u"e ", u" 1", u"x-", u"/z", u"0%", u"\"q", u"a_", u"_b",
                                   u"ab",     u"eu", u"; ", u"=!", u"те", u"€ ", u"ko", u"lö",  u"qq", u"zz"})
        needles.append(QString::fromUtf16(needle));
    return needles;
}

// Compares the store's SQL search with the in-memory evaluation for needles of one or two letters,
// which are too short for trigrams. It adds six documents of its own and does not use fill().
class ShortNeedleTest : public SearchIndexTest
{
protected:
    void fillShortNeedleTexts(SqliteStore &store)
    {
        // All six records are made before any pointer to them is taken, since growing the vector
        // would move them.
        std::vector<StoreRecord> records;
        for (const char *uid : {"S1", "S2", "S3", "S4", "S5", "S6"})
            records.push_back(makeRecord(m_model, u"DocumentSchema"_s, {{"uid", QString::fromLatin1(uid)}}));
        for (const auto &entry : shortNeedleTexts) {
            // "S4" without its first letter is 4, less one is index 3.
            const int index = QByteArray(entry.uid).mid(1).toInt() - 1;
            records[static_cast<size_t>(index)].setValue(QString::fromLatin1(entry.key),
                                                         QString::fromUtf16(entry.text));
        }
        StoreChanges changes;
        for (const StoreRecord &record : records)
            changes.inserted.push_back(&record);
        store.save(changes);
    }

    struct TextChange {
        // Place in uid order, 0 for S1. A null value removes the text, while an empty string
        // leaves it there but empty.
        size_t record;
        const char *key;
        StoreValue value;
    };

    // Saves the changes to the documents (by their place in uid order) and deletes one of them.
    void changeTexts(SqliteStore &store, std::initializer_list<TextChange> updates, size_t deleted)
    {
        std::vector<StoreRecord> records = store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"uid"_s}}});
        // Six documents are expected, so this has to run after fillShortNeedleTexts() and before
        // anything adds or removes one.
        ASSERT_EQ(records.size(), 6u);
        StoreChanges changes;
        for (const TextChange &update : updates) {
            StoreRecord &record = records[update.record];
            record.setValue(QString::fromLatin1(update.key), update.value);
            changes.updated.push_back(
                {&record, {record.entity().attributeIndex(QString::fromLatin1(update.key))}});
        }
        changes.deleted.push_back(records[deleted].primaryKey());
        store.save(changes);
    }

    // The documents the in-memory engine finds for the predicate, in the store's order.
    QStringList evaluated(SqliteStore &store, const Predicate &predicate)
    {
        const PredicateEvaluator evaluator;
        QStringList found;
        // Fetches every document without a predicate and filters here, so the SQL under test has
        // no part in the expected result.
        for (const StoreRecord &record : store.fetch({u"DocumentSchema"_s, std::nullopt, {{u"uid"_s}}}))
            if (evaluator.evaluate(predicate, record))
                found.append(record.value(u"uid"_s).toText());
        return found;
    }

    // Every short needle, and its negation, finds in SQL what the in-memory engine finds; the keys of
    // the records matching it, alone and with another alternative, are those of the documents fetched.
    void expectBothEnginesAgree(SqliteStore &store, const char *when)
    {
        for (const QString &needle : shortNeedles()) {
            const Predicate predicate = anyKeyContains(needle);
            EXPECT_EQ(search(store, needle), evaluated(store, predicate))
                << when << ": \"" << needle.toStdString() << '"';
            // The negation is checked apart from the plain needle because records lacking some of
            // the texts must turn up in it.
            EXPECT_EQ(search(store, needle, true), evaluated(store, Predicate::notPredicate(predicate)))
                << when << ": NOT \"" << needle.toStdString() << '"';
            // Adds uid, which is not a searched key, to the five comparisons, so the index alone
            // cannot answer the OR and its hits have to be joined with an ordinary condition.
            QList<Predicate> alternatives = predicate.subpredicates();
            alternatives.append(Predicate::comparison(u"uid"_s, PredicateOperator::equalTo, u"S3"_s));
            for (const Predicate &searched :
                 {predicate, Predicate::notPredicate(predicate), Predicate::orPredicate(alternatives)})
                EXPECT_EQ(matchingDocumentKeys(store, searched), fetchedKeys(store, searched))
                    << when << ": " << searched.description().toStdString();
        }
    }

    static std::set<std::int64_t> fetchedKeys(SqliteStore &store, const Predicate &predicate)
    {
        // A set, since the request names no order and the keys are compared regardless of it.
        std::set<std::int64_t> keys;
        for (const StoreRecord &record : store.fetch({u"DocumentSchema"_s, predicate, {}}))
            keys.insert(record.primaryKey());
        return keys;
    }

    // The key set may hold keys of records of other entities the search index holds: the documents'
    // keys among it count.
    static std::set<std::int64_t> matchingDocumentKeys(SqliteStore &store, const Predicate &predicate)
    {
        // Takes the keys of all documents, then keeps those among the matching keys.
        const std::set<std::int64_t> documents = fetchedKeys(store, Predicate::truePredicate());
        std::set<std::int64_t> keys;
        for (const std::int64_t key : store.fetchMatchingKeys({u"DocumentSchema"_s, predicate, {}}))
            if (documents.contains(key))
                keys.insert(key);
        return keys;
    }
};

// The letter masks, row by row.
QStringList letterRows(const QString &path)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return {u"cannot open"_s};
    sqlite3_stmt *statement = nullptr;
    // One mask per searched attribute, read as text. A missing mask becomes an empty field and so
    // stays distinct from a mask of 0.
    if (sqlite3_prepare_v2(db,
                           "SELECT pk, coalesce(content, ''), coalesce(notes, ''), coalesce(title, ''), "
                           "coalesce(name, ''), coalesce(currencyCode, '') FROM search_letters ORDER BY pk",
                           -1,
                           &statement,
                           nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return {u"cannot read"_s};
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int column = 0; column < 6; ++column)
            row.append(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column))));
        rows.append(row.join(u' '));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

TEST_F(ShortNeedleTest, OneAndTwoLetterNeedlesFindWhatTheInMemoryEngineFinds)
{
    SqliteStore store(path(), m_model);
    fillShortNeedleTexts(store);
    expectBothEnginesAgree(store, "saved");
    EXPECT_EQ(search(store, u"q"_s), (QStringList{u"S2"_s}));
    EXPECT_EQ(search(store, u"ß"_s), (QStringList{u"S1"_s}));
    // "Köln" in S1 and "no-break" in S6: the letter is found whatever its case.
    EXPECT_EQ(search(store, u"k"_s), (QStringList{u"S1"_s, u"S6"_s}));

    // Changed, emptied and removed texts, a deleted record.
    changeTexts(
        store,
        {{0, "title", u"Thé"_s}, {1, "notes", StoreValue()}, {2, "content", u""_s}, {3, "name", u"Q&A"_s}},
        5);
    expectBothEnginesAgree(store, "changed");
    // S2 lost its notes but keeps the name that holds the letter q, and S4 gained the name "Q&A".
    EXPECT_EQ(search(store, u"q"_s), (QStringList{u"S2"_s, u"S4"_s}));
}

// Among other conditions, as the document list puts a node's conditions and the search into an AND of
// their own, the index is read row by row: the same documents as the in-memory engine, also with rows
// another program left stale.
TEST_F(ShortNeedleTest, ANeedleAmongOtherConditionsFindsWhatTheInMemoryEngineFinds)
{
    SqliteStore store(path(), m_model);
    fillShortNeedleTexts(store);
    const auto expectAgreement = [&](const char *when) {
        const Predicate notThird = Predicate::comparison(u"uid"_s, PredicateOperator::notEqualTo, u"S3"_s);
        const Predicate notFirst = Predicate::comparison(u"uid"_s, PredicateOperator::notEqualTo, u"S1"_s);
        for (const QString &needle : shortNeedles()) {
            const Predicate searched = anyKeyContains(needle);
            // The needle and a condition on uid in one AND. Its negation has to contain S3
            // whatever the needle is, since S3 fails the second condition.
            const Predicate node = Predicate::andPredicate({searched, notThird});
            for (const Predicate &predicate :
                 {node,
                  Predicate::notPredicate(node),
                  Predicate::andPredicate({notFirst, node}),
                  Predicate::andPredicate({Predicate::notPredicate(searched), notThird})}) {
                EXPECT_EQ(uids(store.fetch({u"DocumentSchema"_s, predicate, {{u"uid"_s}}})),
                          evaluated(store, predicate))
                    << when << ": " << predicate.description().toStdString();
                EXPECT_EQ(matchingDocumentKeys(store, predicate), fetchedKeys(store, predicate))
                    << when << ": " << predicate.description().toStdString();
            }
        }
    };
    expectAgreement("saved");
    // No save follows, so the second round runs with both rows still marked, and the letters z and
    // q are found through their texts alone.
    executeElsewhere(path(), "UPDATE records SET notes = 'zq ' || uid WHERE uid IN ('S2', 'S4')");
    expectAgreement("written elsewhere");
}

TEST_F(ShortNeedleTest, RowsOfAnotherWriterAreJudgedByTheirTexts)
{
    SqliteStore store(path(), m_model);
    fillShortNeedleTexts(store);
    // Written by a program that knows nothing of the masks: the rows are stale until the next save.
    executeElsewhere(path(),
                     "UPDATE records SET title = 'Quark' WHERE uid = 'S5'; "
                     "UPDATE records SET content = 'plain' WHERE uid = 'S1'; "
                     "DELETE FROM records WHERE uid = 'S3'; "
                     "INSERT INTO records (pk, entity, uid, notes) VALUES (100, 'DocumentSchema', 'S7', "
                     "'Zürich 7')");
    expectBothEnginesAgree(store, "stale");
    // S5 is found by its new title "Quark" before any save has updated its masks.
    EXPECT_EQ(search(store, u"q"_s), (QStringList{u"S2"_s, u"S5"_s}));
    // The digit is in the new notes 'Zürich 7'. The uid S7 holds it too, but uid is not among the
    // searched keys.
    EXPECT_EQ(search(store, u"7"_s), (QStringList{u"S7"_s}));
    store.save({});
    expectBothEnginesAgree(store, "folded in");
    EXPECT_EQ(search(store, u"7"_s), (QStringList{u"S7"_s}));
}

TEST_F(ShortNeedleTest, KeysSpreadFarApartFindTheSame)
{
    // Keys spanning a million: the store reads the index in parts on connections of their own, stale
    // rows and folded ones alike.
    SqliteStore store(path(), m_model);
    fillShortNeedleTexts(store);
    executeElsewhere(path(),
                     "INSERT INTO records (pk, entity, uid, notes) VALUES (500000, 'DocumentSchema', 'S7', "
                     "'Zürich 7'); INSERT INTO records (pk, entity, uid, title) VALUES (1000000, "
                     "'DocumentSchema', 'S8', 'Café 8')");
    expectBothEnginesAgree(store, "stale, far apart");
    store.save({});
    expectBothEnginesAgree(store, "folded in, far apart");
    // S1 has a key from the start of the range and S8 the key 1000000, so hits from both ends must
    // come together in one sorted result. "fe" matches "Café" in each.
    EXPECT_EQ(search(store, u"fe"_s), (QStringList{u"S1"_s, u"S8"_s}));
}

TEST_F(SearchIndexTest, KeysAmongOthersAreThoseOfMatchingRecordsOfTheEntity)
{
    SqliteStore store(path(), m_model);
    fill(store);
    // Looks keys up by uid, so the test does not depend on which keys the store gave out.
    std::map<QString, std::int64_t> keyOf;
    for (const char *entity : {"DocumentSchema", "TagSchema"})
        for (const StoreRecord &record : store.fetch({QString::fromLatin1(entity), std::nullopt, {}}))
            keyOf[record.value(u"uid"_s).toText()] = record.primaryKey();
    const FetchRequest coffee{u"DocumentSchema"_s, anyKeyContains(u"coffee"_s), {{u"uid"_s}}};
    // The tag's title holds "coffee" too; a key no record has is left out as well.
    const std::vector<std::int64_t> among{keyOf[u"T1"_s],
                                          keyOf[u"D2"_s],
                                          keyOf[u"D3"_s],
                                          9999,
                                          keyOf[u"D1"_s]};
    // The result is in ascending key order, not in the order of the keys passed in, where D2 came
    // before D1.
    const std::vector<std::int64_t> expected{std::min(keyOf[u"D1"_s], keyOf[u"D2"_s]),
                                             std::max(keyOf[u"D1"_s], keyOf[u"D2"_s])};
    EXPECT_EQ(store.fetchKeysAmong(coffee, among), expected);
    // No candidate keys means no result. An empty list must not be read as "no restriction", which
    // would return both matches.
    EXPECT_TRUE(store.fetchKeysAmong(coffee, {}).empty());
}

TEST_F(ShortNeedleTest, OneLetterNeedlesReadTheMasks)
{
    SqliteStore store(path(), m_model);
    fillShortNeedleTexts(store);
    // A mask no text of the row backs: only a search that reads the masks finds S5 by it ('q' is the
    // 17th letter, bit 16).
    executeElsewhere(path(),
                     "INSERT INTO search_letters (pk, notes) SELECT pk, 65536 FROM records WHERE uid = 'S5'");
    // S2 is found by its own text and S5 by the planted mask, 65536 being 2 to the power of 16.
    // The upper-case needle is looked up under the same bit as the lower-case letter.
    EXPECT_EQ(search(store, u"Q"_s), (QStringList{u"S2"_s, u"S5"_s}));
    // Two letters and characters of the shared bit are looked for in the texts.
    EXPECT_EQ(search(store, u"q\""_s), (QStringList{u"S2"_s}));
}

TEST_F(ShortNeedleTest, ARebuildMakesTheMasksASaveWrote)
{
    QStringList written;
    {
        SqliteStore store(path(), m_model);
        fillShortNeedleTexts(store);
        // S1 loses its title but keeps its content, so its row must stay with one mask fewer.
        changeTexts(store, {{0, "title", StoreValue()}, {4, "notes", u"new"_s}}, 5);
        written = letterRows(path());
    }
    // S5 gained a text, S6 left with its record.
    EXPECT_EQ(written.size(), 5) << written.join(u'\n').toStdString();
    executeElsewhere(path(), "UPDATE search_state SET folding = 'other'");
    {
        // Opening rebuilds the masks along with the rest of the index, and the scope closes the
        // store before they are read again.
        SqliteStore reopened(path(), m_model);
    }
    EXPECT_EQ(letterRows(path()), written);
}

} // namespace
