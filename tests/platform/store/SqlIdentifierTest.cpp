// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SqlIdentifier.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Lets unique_ptr own the connection, so it is closed also when a failed ASSERT leaves the test
// early.
struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

} // namespace

TEST(SqlIdentifierTest, QuotesAndDoublesEmbeddedQuotes)
{
    EXPECT_EQ(quotedIdentifier(u"title"_s), u"\"title\""_s);
    EXPECT_EQ(quotedIdentifier(u"a\"b"_s), u"\"a\"\"b\""_s);
    // A lone quote becomes four: the outer pair around the doubled one.
    EXPECT_EQ(quotedIdentifier(u"\""_s), u"\"\"\"\""_s);
    // A null string still gives a pair of quotes, not empty text.
    EXPECT_EQ(quotedIdentifier(QString()), u"\"\""_s);
}

// A name that tries to close the quotes stays one name: the statement makes one column of that name
// and runs nothing else.
TEST(SqlIdentifierTest, ANameCannotRunOnAsSql)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    // Left undoubled, the quote after x would end the name, "INTEGER);" would finish the CREATE,
    // the DROP would run and "--" would hide the rest.
    const QString name = u"x\" INTEGER); DROP TABLE keep; --"_s;
    ASSERT_EQ(sqlite3_exec(db.get(), "CREATE TABLE keep (a)", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray sql = (u"CREATE TABLE t ("_s + quotedIdentifier(name) + u")"_s).toUtf8();
    // sqlite3_exec runs all statements in its text, so a smuggled DROP would really take effect
    // here.
    ASSERT_EQ(sqlite3_exec(db.get(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db.get(), "SELECT name FROM pragma_table_info('t')", -1, &statement, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // fromUtf8 copies the text, which SQLite frees when the statement is finalized below.
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))), name);
    sqlite3_finalize(statement);
    // Succeeds only while the table keep still exists.
    EXPECT_EQ(sqlite3_exec(db.get(), "SELECT a FROM keep", nullptr, nullptr, nullptr), SQLITE_OK);
}
