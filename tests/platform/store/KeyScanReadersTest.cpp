// SPDX-License-Identifier: AGPL-3.0-or-later
#include "StoreTestModel.h"
#include "platform/store/KeyScanReadersPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/StoreError.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

// Keys at both ends of the integers and in between, so that the parts' boundaries meet every kind.
const std::vector<std::int64_t>
    spreadKeys{smallest, smallest + 1, -7, 0, 1, 2, 3, 40, 41, 1000, 99999, largest - 1, largest};

// Each test starts with a store file of its own in a temporary folder, holding the thirteen spread
// keys. A test compares what KeyScanReaders returns with what the same SQL gives on the single
// connection, or checks that the readers decline with an empty optional.
class KeyScanReadersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_connection = std::make_unique<SqliteConnection>(m_dir.filePath(u"store.sqlite"_s), *m_model);
        // C++ keeps the sign in a remainder, so -7 % 2 is -1 and counts as odd. Six keys become
        // "even" (smallest, 0, 2, 40, 1000, largest - 1) and seven "odd".
        for (const std::int64_t key : spreadKeys)
            insert(key, key % 2 == 0 ? u"even"_s : u"odd"_s);
    }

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

    // The reference answer: the statement runs unchanged on the store's own connection. SQLite
    // numbers parameters from 1 and result columns from 0, hence the + 1 for the bindings and
    // column 0 for the key.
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

    // The statements have no ORDER BY, so both sides are sorted before they are compared.
    // Duplicates stay in, so a key read twice or missed once still shows.
    static std::vector<std::int64_t> sorted(std::vector<std::int64_t> keys)
    {
        std::ranges::sort(keys);
        return keys;
    }

    // Members are destroyed in reverse order, so the connection closes before the folder with its
    // file is removed. Keep the folder declared first.
    QTemporaryDir m_dir;
    std::shared_ptr<const ModelDescription> m_model = loadShippedModel();
    std::unique_ptr<SqliteConnection> m_connection;
};

TEST_F(KeyScanReadersTest, ReadInPartsTheKeysOneConnectionReads)
{
    // The second argument is the smallest span of keys worth dividing. Zero makes even these few
    // records go through the readers.
    KeyScanReaders readers(m_connection->db.handle(), 0);

    // The UNION ALL gives 11 keys, six even ones and five above 40, with 1000 and largest - 1 in
    // both halves. dk_holds is not built into SQLite, so the readers' connections need it as well.
    // The last statement matches nothing and must give an empty list, not an empty optional.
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
        const std::optional<std::vector<std::int64_t>> keys =
            readers.selectKeys(statement.sql, statement.bindings);
        ASSERT_TRUE(keys) << statement.sql.toStdString();
        EXPECT_EQ(sorted(*keys), sorted(serialKeys(statement.sql, statement.bindings)))
            << statement.sql.toStdString();
    }
    EXPECT_EQ(readers.selectKeys(u"SELECT pk FROM records"_s, {})->size(), spreadKeys.size());
}

TEST_F(KeyScanReadersTest, KeysCloseToTheLargestAreReadInPartsToo)
{
    SqliteConnection close(m_dir.filePath(u"close.sqlite"_s), *m_model);
    // One past the last key does not fit in 64 bits here, so a part's upper bound computed that
    // way would overflow. The gap at largest - 3 and largest - 2 leaves key values without a
    // record.
    for (const std::int64_t key : {largest - 5, largest - 4, largest - 1, largest}) {
        SqliteStatement insert(close.db.handle(),
                               u"INSERT INTO records (pk, entity, uid) VALUES (?, 'DocumentSchema', ?)"_s);
        insert.bind(1, key);
        insert.bind(2, QString::number(key));
        insert.step();
    }
    const std::optional<std::vector<std::int64_t>> keys =
        KeyScanReaders(close.db.handle(), 0).selectKeys(u"SELECT pk FROM records"_s, {});
    ASSERT_TRUE(keys);
    EXPECT_EQ(sorted(*keys), (std::vector<std::int64_t>{largest - 5, largest - 4, largest - 1, largest}));
}

TEST_F(KeyScanReadersTest, EachReadSeesTheLastCommit)
{
    KeyScanReaders readers(m_connection->db.handle(), 0);
    const QString odd = u"SELECT pk FROM records WHERE title = 'odd'"_s;
    // This first read puts the readers to use, so a snapshot they held on to would show as an
    // outdated second answer.
    ASSERT_TRUE(readers.selectKeys(odd, {}));
    // Another writer's commit between two reads: the second one reads it.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.filePath(u"store.sqlite"_s).toUtf8().constData(), &other), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(other, "UPDATE records SET title = 'odd' WHERE pk = 40", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    const std::optional<std::vector<std::int64_t>> keys = readers.selectKeys(odd, {});
    ASSERT_TRUE(keys);
    EXPECT_EQ(sorted(*keys), sorted(serialKeys(odd, {})));
    // The comparison alone would also pass if both sides missed the update, so key 40 is looked
    // for by name.
    EXPECT_TRUE(std::ranges::find(*keys, 40) != keys->end());
}

TEST_F(KeyScanReadersTest, LeavesToTheCallerWhatItCannotReadInOneSnapshot)
{
    // A transaction open on the store's connection: its snapshot (or its writes) are its own.
    KeyScanReaders readers(m_connection->db.handle(), 0);
    m_connection->db.execute(u"BEGIN"_s);
    // The new row is visible to the connection that wrote it but to no other until COMMIT. Readers
    // on their own connections would miss key 500, so they must decline rather than return a short
    // list.
    insert(500, u"odd"_s);
    EXPECT_FALSE(readers.selectKeys(u"SELECT pk FROM records"_s, {}));
    m_connection->db.execute(u"COMMIT"_s);
    EXPECT_TRUE(readers.selectKeys(u"SELECT pk FROM records"_s, {}));

    // Keys spanning fewer than asked for.
    SqliteConnection small(m_dir.filePath(u"small.sqlite"_s), *m_model);
    SqliteStatement(small.db.handle(),
                    u"INSERT INTO records (pk, entity, uid) VALUES (5, 'DocumentSchema', 'a')"_s)
        .step();
    EXPECT_FALSE(KeyScanReaders(small.db.handle(), 100).selectKeys(u"SELECT pk FROM records"_s, {}));
    // No records at all.
    SqliteConnection empty(m_dir.filePath(u"empty.sqlite"_s), *m_model);
    EXPECT_FALSE(KeyScanReaders(empty.db.handle(), 0).selectKeys(u"SELECT pk FROM records"_s, {}));
}

TEST_F(KeyScanReadersTest, AFailureReachesTheCallerAndTheReadersReadOn)
{
    KeyScanReaders readers(m_connection->db.handle(), 0);
    // With one argument dk_holds fails, and this has to arrive as an exception. An empty optional
    // would only tell the caller to read for itself.
    EXPECT_THROW(readers.selectKeys(u"SELECT pk FROM records WHERE dk_holds(title)"_s, {}), StoreError);
    const std::optional<std::vector<std::int64_t>> keys = readers.selectKeys(u"SELECT pk FROM records"_s, {});
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->size(), spreadKeys.size());
    // No reader was left in a transaction that would keep the log from being copied back.
    m_connection->db.execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    EXPECT_EQ(m_connection->db.queryInt(u"PRAGMA wal_checkpoint(TRUNCATE)"_s), 0);
}

} // namespace
