// SPDX-License-Identifier: AGPL-3.0-or-later
#include "StoreTestModel.h"
#include "platform/store/ParallelKeyScanPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/WalCheckpointerPrivate.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

// Keys at both ends of the integers and in between, so that the parts' boundaries meet every kind.
const std::vector<std::int64_t>
    spreadKeys{smallest, smallest + 1, -7, 0, 1, 2, 3, 40, 41, 1000, 99999, largest - 1, largest};

class ParallelKeyScanTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ParallelKeyScan::fewestKeys() = 0;
        ASSERT_TRUE(m_dir.isValid());
        m_connection = std::make_unique<SqliteConnection>(m_dir.filePath(u"store.sqlite"_s), *m_model);
        for (const std::int64_t key : spreadKeys)
            insert(key, key % 2 == 0 ? u"even"_s : u"odd"_s);
        settle(*m_connection);
    }

    // The connection's background merging of the search index, asked for on opening, holds the file's
    // write lock for moments, and a read in parts that finds it held is left to the caller: it is let
    // finish first.
    static void settle(SqliteConnection &connection) { connection.checkpointer->waitUntilIdle(); }

    void insert(std::int64_t key, const QString &title)
    {
        SqliteStatement statement(
            m_connection->db.handle(),
            u"INSERT INTO records (pk, entity, uid, title) VALUES (?, 'DocumentSchema', ?, ?)"_s);
        statement.bind(1, key);
        statement.bind(2, QString(u"K"_s + QString::number(key)));
        statement.bind(3, title);
        statement.step();
    }

    std::vector<std::int64_t> serialKeys(const QString &sql, const QList<StoreValue> &bindings)
    {
        SqliteStatement statement(m_connection->db.handle(), sql);
        for (qsizetype i = 0; i < bindings.size(); ++i)
            statement.bind(static_cast<int>(i) + 1, bindings[i]);
        std::vector<std::int64_t> keys;
        while (statement.step())
            keys.push_back(statement.int64(0));
        return keys;
    }

    void TearDown() override { ParallelKeyScan::fewestKeys() = m_fewestKeys; }

    std::optional<std::vector<std::int64_t>> inParts(const QString &sql,
                                                     const QList<StoreValue> &bindings = {})
    {
        return ParallelKeyScan::selectKeys(*m_connection, sql, bindings);
    }

    static std::vector<std::int64_t> sorted(std::vector<std::int64_t> keys)
    {
        std::ranges::sort(keys);
        return keys;
    }

    const std::uint64_t m_fewestKeys = ParallelKeyScan::fewestKeys();
    QTemporaryDir m_dir;
    std::shared_ptr<const ModelDescription> m_model = loadShippedModel();
    std::unique_ptr<SqliteConnection> m_connection;
};

TEST_F(ParallelKeyScanTest, ReadInPartsTheKeysOneConnectionReads)
{
    const struct {
        QString sql;
        QList<StoreValue> bindings;
    } statements[] = {
        {u"SELECT pk FROM records"_s, {}},
        {u"SELECT pk FROM records WHERE title = ?"_s, {u"odd"_s}},
        {u"SELECT pk FROM records WHERE title = ? UNION ALL SELECT pk FROM records WHERE pk > ?"_s,
         {u"even"_s, StoreValue(std::int64_t{40})}},
        {u"SELECT pk FROM records WHERE dk_holds(title, ?)"_s, {u"dd"_s}},
        {u"SELECT pk FROM records WHERE title = ?"_s, {u"none"_s}},
    };

    for (const auto &statement : statements) {
        const std::optional<std::vector<std::int64_t>> keys = inParts(statement.sql, statement.bindings);
        ASSERT_TRUE(keys) << statement.sql.toStdString();
        EXPECT_EQ(sorted(*keys), sorted(serialKeys(statement.sql, statement.bindings)))
            << statement.sql.toStdString();
    }
    EXPECT_EQ(inParts(u"SELECT pk FROM records"_s)->size(), spreadKeys.size());
}

TEST_F(ParallelKeyScanTest, KeysCloseToTheLargestAreReadInPartsToo)
{
    SqliteConnection close(m_dir.filePath(u"close.sqlite"_s), *m_model);
    for (const std::int64_t key : {largest - 5, largest - 4, largest - 1, largest}) {
        SqliteStatement insert(close.db.handle(),
                               u"INSERT INTO records (pk, entity, uid) VALUES (?, 'DocumentSchema', ?)"_s);
        insert.bind(1, key);
        insert.bind(2, QString::number(key));
        insert.step();
    }
    settle(close);
    const std::optional<std::vector<std::int64_t>> keys =
        ParallelKeyScan::selectKeys(close, u"SELECT pk FROM records"_s, {});
    ASSERT_TRUE(keys);
    EXPECT_EQ(sorted(*keys), (std::vector<std::int64_t>{largest - 5, largest - 4, largest - 1, largest}));
}

TEST_F(ParallelKeyScanTest, EachReadSeesTheLastCommit)
{
    const QString odd = u"SELECT pk FROM records WHERE title = 'odd'"_s;
    ASSERT_TRUE(inParts(odd));
    // Another writer's commit between two reads: the second one reads it.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.filePath(u"store.sqlite"_s).toUtf8().constData(), &other), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(other, "UPDATE records SET title = 'odd' WHERE pk = 40", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    settle(*m_connection);
    const std::optional<std::vector<std::int64_t>> keys = inParts(odd);
    ASSERT_TRUE(keys);
    EXPECT_EQ(sorted(*keys), sorted(serialKeys(odd, {})));
    EXPECT_TRUE(std::ranges::find(*keys, 40) != keys->end());
}

TEST_F(ParallelKeyScanTest, LeavesToTheCallerWhatItCannotReadInOneSnapshot)
{
    // A transaction open on the store's connection: its snapshot (or its writes) are its own.
    m_connection->db.execute(u"BEGIN"_s);
    insert(500, u"odd"_s);
    EXPECT_FALSE(inParts(u"SELECT pk FROM records"_s));
    m_connection->db.execute(u"COMMIT"_s);
    settle(*m_connection);
    EXPECT_TRUE(inParts(u"SELECT pk FROM records"_s));

    // Another writer holding the file's write lock: it could commit between the readers' starts, and
    // is not waited for.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.filePath(u"store.sqlite"_s).toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE; UPDATE records SET title = 'held' WHERE pk = 1",
                           nullptr,
                           nullptr,
                           nullptr),
              SQLITE_OK);
    EXPECT_FALSE(inParts(u"SELECT pk FROM records"_s));
    EXPECT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    settle(*m_connection);
    EXPECT_TRUE(inParts(u"SELECT pk FROM records"_s));

    // Keys spanning fewer than asked for.
    SqliteConnection small(m_dir.filePath(u"small.sqlite"_s), *m_model);
    SqliteStatement(small.db.handle(),
                    u"INSERT INTO records (pk, entity, uid) VALUES (5, 'DocumentSchema', 'a')"_s)
        .step();
    ParallelKeyScan::fewestKeys() = 100;
    EXPECT_FALSE(ParallelKeyScan::selectKeys(small, u"SELECT pk FROM records"_s, {}));
    // No records at all.
    ParallelKeyScan::fewestKeys() = 0;
    SqliteConnection empty(m_dir.filePath(u"empty.sqlite"_s), *m_model);
    EXPECT_FALSE(ParallelKeyScan::selectKeys(empty, u"SELECT pk FROM records"_s, {}));
}

TEST_F(ParallelKeyScanTest, AFailureReachesTheCallerAndTheReadersReadOn)
{
    EXPECT_THROW(inParts(u"SELECT pk FROM records WHERE dk_holds(title)"_s), StoreError);
    const std::optional<std::vector<std::int64_t>> keys = inParts(u"SELECT pk FROM records"_s);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->size(), spreadKeys.size());
    // No reader was left in a transaction that would keep the log from being copied back. The
    // connection's background checkpointer may be copying it at this moment, so a busy answer is asked
    // again; a reader left reading would keep it busy every time.
    bool copiedBack = false;
    for (int attempt = 0; attempt < 100 && !copiedBack; ++attempt) {
        copiedBack = m_connection->db.queryInt(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) == 0;
        if (!copiedBack)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(copiedBack);
}

} // namespace
