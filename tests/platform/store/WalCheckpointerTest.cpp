// SPDX-License-Identifier: AGPL-3.0-or-later
#include "StoreTestModel.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/WalCheckpointerPrivate.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace
{

// Runs the background checkpointer against real database files to see when the write-ahead log is
// copied into the main file and when full-text segments are merged. Tests commit through one
// connection, call waitUntilIdle, and then judge by the file size, the segment count or a query.
// The wait has to come before each such check, since the work runs apart from the commit that
// prompts it. The last tests use a whole store and look at the files it leaves behind.
std::int64_t queryInt(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
    const std::int64_t value =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

// Runs one or several statements separated by semicolons and returns the SQLite result code; the
// error text is not asked for.
int execute(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

class WalCheckpointerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &m_writer), SQLITE_OK);
        ASSERT_EQ(execute(m_writer, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL"), SQLITE_OK);
        // Turns off SQLite's own checkpoint on commit, which would otherwise copy the pages and
        // hide whether the checkpointer did.
        sqlite3_wal_autocheckpoint(m_writer, 0);
        ASSERT_EQ(execute(m_writer, "CREATE TABLE t (x BLOB)"), SQLITE_OK);
    }

    // Runs after the test body, so a checkpointer declared there is destroyed before the
    // connection it was given is closed.
    void TearDown() override { sqlite3_close(m_writer); }

    QString path() const { return m_dir.path() + u"/store.sqlite"_s; }

    // Some 300 pages of the log in one commit.
    void writeRows(int rows = 1000)
    {
        // A single transaction makes all rows reach the log as one commit; without it each insert
        // would commit by itself.
        ASSERT_EQ(execute(m_writer, "BEGIN"), SQLITE_OK);
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(execute(m_writer, "INSERT INTO t VALUES (randomblob(1000))"), SQLITE_OK);
        ASSERT_EQ(execute(m_writer, "COMMIT"), SQLITE_OK);
    }

    // True when every page of the database is in its file, not only in the log.
    bool fileHoldsEveryPage()
    {
        // The page count, as the writer sees it, includes pages still in the log. New pages
        // lengthen the file only once they are copied, so the sizes differ until then.
        return QFileInfo(path()).size()
               == queryInt(m_writer, "PRAGMA page_count") * queryInt(m_writer, "PRAGMA page_size");
    }

    QTemporaryDir m_dir;
    sqlite3 *m_writer = nullptr;
};

TEST_F(WalCheckpointerTest, CopiesTheLogIntoTheFileOnceItPassesTheThreshold)
{
    writeRows();
    EXPECT_FALSE(fileHoldsEveryPage()) << "without a checkpoint the new pages are only in the log";

    // The log is already past the threshold of 100 pages here; the next commit sets off the
    // copying.
    WalCheckpointer checkpointer(m_writer, path(), 100);
    ASSERT_EQ(execute(m_writer, "INSERT INTO t VALUES (1)"), SQLITE_OK) << "a commit on a long log";
    checkpointer.waitUntilIdle();
    EXPECT_TRUE(fileHoldsEveryPage());

    // A short log stays where it is until it grows.
    ASSERT_EQ(execute(m_writer, "INSERT INTO t VALUES (randomblob(20000))"), SQLITE_OK);
    checkpointer.waitUntilIdle();
    EXPECT_FALSE(fileHoldsEveryPage());
    writeRows();
    checkpointer.waitUntilIdle();
    EXPECT_TRUE(fileHoldsEveryPage());
    // 1000 + 1 + 1 + 1000 rows: copying loses none.
    EXPECT_EQ(queryInt(m_writer, "SELECT count(*) FROM t"), 2002);
}

TEST_F(WalCheckpointerTest, WaitsForNoReaderAndBlocksNoWriter)
{
    WalCheckpointer checkpointer(m_writer, path(), 100);
    writeRows();
    checkpointer.waitUntilIdle();

    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &reader), SQLITE_OK);
    ASSERT_EQ(execute(reader, "BEGIN"), SQLITE_OK);
    // BEGIN alone takes no snapshot; this first read does, so it has to come before the writer
    // goes on.
    EXPECT_EQ(queryInt(reader, "SELECT count(*) FROM t"), 1000);

    // The reader keeps its snapshot; the pages it still needs stay, the checkpoint goes on without them.
    writeRows();
    checkpointer.waitUntilIdle();
    EXPECT_FALSE(fileHoldsEveryPage());
    EXPECT_EQ(execute(m_writer, "INSERT INTO t VALUES (1)"), SQLITE_OK) << "the writer goes on meanwhile";
    checkpointer.waitUntilIdle();
    // The reader still sees its snapshot of 1000 rows, though two more commits have been made.
    EXPECT_EQ(queryInt(reader, "SELECT count(*) FROM t"), 1000);

    ASSERT_EQ(execute(reader, "COMMIT"), SQLITE_OK);
    sqlite3_close(reader);
    // Ending the read transaction frees the pages, but it takes a commit to prompt the
    // checkpointer again.
    ASSERT_EQ(execute(m_writer, "INSERT INTO t VALUES (2)"), SQLITE_OK);
    checkpointer.waitUntilIdle();
    EXPECT_TRUE(fileHoldsEveryPage()) << "once the reader is gone the next commit copies the rest";
}

// A full-text table as the store's search index lays it out, merging nothing on its own: each commit
// of `commits` adds a segment of its own.
void writeSegments(sqlite3 *db, int commits, int first = 0)
{
    for (int i = first; i < first + commits; ++i) {
        // Each insert commits by itself. Row ids run one ahead of the text, so "receipt 1" has row
        // id 2; `first` carries the numbering on, so that a second call does not reuse ids.
        const std::string sql = "INSERT INTO search_title (rowid, text) VALUES (" + std::to_string(i + 1)
                                + ", 'receipt " + std::to_string(i) + "')";
        ASSERT_EQ(execute(db, sql.c_str()), SQLITE_OK);
    }
}

class SearchIndexMergeTest : public WalCheckpointerTest
{
protected:
    void SetUp() override
    {
        // The base opens m_writer, which the table below needs.
        WalCheckpointerTest::SetUp();
        // Setting automerge to 0 stops the gradual merging during writes, so that the segments
        // pile up for the test. The trigram tokenizer finds any substring of three or more
        // characters.
        ASSERT_EQ(execute(m_writer,
                          "CREATE VIRTUAL TABLE search_title USING fts5(text, tokenize = 'trigram "
                          "case_sensitive 1', columnsize = 0); INSERT INTO search_title (search_title, "
                          "rank) VALUES ('automerge', 0)"),
                  SQLITE_OK);
    }

    std::int64_t segments()
    {
        // FTS5 keeps this index table beside the search table, with the segment id in each row.
        return queryInt(m_writer, "SELECT count(DISTINCT segid) FROM search_title_idx");
    }

    std::int64_t matches(const char *needle)
    {
        // The inner double quotes make the needle one phrase, spaces included, so it must not
        // contain a double quote itself. The temporary string lives until queryInt returns, which
        // keeps the c_str pointer valid.
        return queryInt(
            m_writer,
            (std::string("SELECT count(*) FROM search_title WHERE search_title MATCH '\"") + needle + "\"'")
                .c_str());
    }
};

TEST_F(SearchIndexMergeTest, MergesTheSegmentsTheSavesLeftOnceTheyPause)
{
    writeSegments(m_writer, 12);
    ASSERT_EQ(segments(), 12) << "the commits merge nothing";
    const std::int64_t before = matches("receipt 1");
    EXPECT_EQ(before, 3) << "receipt 1, 10, 11";

    // The list names "title", without the "search_" that begins the table's name.
    WalCheckpointer checkpointer(m_writer, path(), 100, {u"title"_s});
    checkpointer.requestMerge();
    checkpointer.waitUntilIdle();
    EXPECT_LT(segments(), 4);
    EXPECT_EQ(matches("receipt 1"), before);
    EXPECT_EQ(matches("eceipt"), 12);

    // Later saves ask again; what they add is merged as well, and deleted entries stay deleted.
    writeSegments(m_writer, 8, 12);
    // Row id 2 is "receipt 1". A merge that dropped the deletion but kept the older entry would
    // bring it back.
    ASSERT_EQ(execute(m_writer, "DELETE FROM search_title WHERE rowid = 2"), SQLITE_OK);
    checkpointer.requestMerge();
    checkpointer.waitUntilIdle();
    EXPECT_LT(segments(), 4);
    EXPECT_EQ(matches("receipt 1"), 10) << "1 gone; 10 to 19 are there";
    EXPECT_EQ(matches("eceipt"), 19);
}

TEST_F(SearchIndexMergeTest, WithoutMergingTheSegmentsStayBounded)
{
    // As a build that does not merge in the background writes the file: FTS5 merges a level of 16.
    writeSegments(m_writer, 60);
    // With 60 commits, three merges of 16 leave three larger segments and 12 new ones, 15 in all,
    // within the limit of 20.
    EXPECT_LE(segments(), 16 + 4);
    EXPECT_EQ(matches("eceipt"), 60);
}

TEST_F(SearchIndexMergeTest, AMergeWaitsForNoWriter)
{
    writeSegments(m_writer, 12);
    WalCheckpointer checkpointer(m_writer, path(), 100, {u"title"_s});
    // Takes the write lock at once, even though nothing is written, so the merge cannot get it.
    ASSERT_EQ(execute(m_writer, "BEGIN IMMEDIATE"), SQLITE_OK);
    checkpointer.requestMerge();
    checkpointer.waitUntilIdle();
    EXPECT_EQ(segments(), 12) << "busy: left to the next request";
    ASSERT_EQ(execute(m_writer, "COMMIT"), SQLITE_OK);
    // The lock is free again, but the merge that gave way has to be requested anew.
    checkpointer.requestMerge();
    checkpointer.waitUntilIdle();
    EXPECT_LT(segments(), 4);
}

class StoreCheckpointTest : public testing::Test
{
protected:
    QString path() const { return m_dir.path() + u"/store.sqlite"_s; }

    void saveDocuments(SqliteStore &store, int count)
    {
        std::vector<StoreRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(makeRecord(m_model, u"DocumentSchema"_s, {{"contact", u"C%1"_s.arg(i)}}));
        StoreChanges changes;
        // Only pointers are stored, so the vector has to be filled first: a later push_back could
        // move the records and leave the pointers dangling.
        for (const StoreRecord &record : records)
            changes.inserted.push_back(&record);
        store.save(changes);
    }

    static std::int64_t documentsIn(const QString &file)
    {
        sqlite3 *db = nullptr;
        // Without the create flag a missing file is an error and not a new empty database. Write
        // access lets SQLite rebuild its index of the log when only the file and its log are
        // there.
        EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        // The text belongs to the statement, so it is compared before sqlite3_finalize.
        EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok");
        sqlite3_finalize(statement);
        const std::int64_t count =
            queryInt(db, "SELECT count(*) FROM records WHERE entity = 'DocumentSchema'");
        sqlite3_close(db);
        return count;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<const ModelDescription> m_model = loadShippedModel();
};

TEST_F(StoreCheckpointTest, ClosingLeavesEverySavedRowInTheFileAlone)
{
    {
        // The inner block destroys the store, which closes it before the files are examined.
        SqliteStore store(path(), m_model);
        saveDocuments(store, 3000);
        saveDocuments(store, 10);
    }
    // QFileInfo gives size 0 for a missing file, so a removed log passes as well as an emptied
    // one.
    EXPECT_FALSE(QFileInfo(path() + u"-wal"_s).size() > 0) << "the log is copied and emptied at close";
    EXPECT_EQ(documentsIn(path()), 3010);
}

TEST_F(StoreCheckpointTest, ASaveSurvivesTheProcessDyingBeforeAnyCheckpoint)
{
    SqliteStore store(path(), m_model);
    saveDocuments(store, 10);
    // The files as a process that died now would leave them.
    const QString copy = m_dir.path() + u"/copy.sqlite"_s;
    // The store is still open, so nothing done at closing can have helped. The copied log must be
    // named after the copied database, as SQLite looks for it under that name.
    ASSERT_TRUE(QFile::copy(path(), copy));
    ASSERT_TRUE(QFile::copy(path() + u"-wal"_s, copy + u"-wal"_s));
    EXPECT_EQ(documentsIn(copy), 10);
}

} // namespace
