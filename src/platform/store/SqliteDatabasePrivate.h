// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/SqlIdentifier.h"
#include "platform/store/StoreValue.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// A value as SQLite takes it, texts already in UTF-8: made ahead of the binding (on other threads), so
// that binding converts and copies nothing.
struct StorageCell {
    enum class Kind : std::uint8_t { null, integer, real, text, blob };

    // A value in its storage form (no decimals or dates); throws StoreError(badValue) for one that is not.
    static StorageCell of(const StoreValue &value);

    Kind kind = Kind::null;
    std::int64_t integer = 0;
    double real = 0;
    QByteArray bytes;
};

// The store's own thin layer over SQLite's C API: an owned connection and prepared statements whose
// failures become StoreError(databaseFailure). Not thread-safe by itself: the store serialises use.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    SqliteStatement(SqliteStatement &&other) noexcept;
    ~SqliteStatement();

    // 1-based, as SQLite counts parameters. Values in their storage form (no Booleans, decimals or dates).
    void bind(int index, const StoreValue &value);
    // The cell's bytes are read when the statement steps: the cell outlives that step.
    void bind(int index, const StorageCell &cell);

    // True while a row is available.
    bool step();

    void reset();

    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    // The raw column value, as SQLite holds it.
    StoreValue value(int column) const;

    sqlite3_stmt *handle() const { return m_statement; }

private:
    void bind(int index, const StorageCell &cell, void (*lifetime)(void *));

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

class SqliteDatabase
{
public:
    // Opens an existing file or creates it (`create`); throws StoreError(databaseFailure). The handle
    // takes no lock of its own (each column read would take one): its owner uses it from one thread at a
    // time, under the connection's lock.
    SqliteDatabase(const QString &path, bool create);
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;
    ~SqliteDatabase();

    sqlite3 *handle() const { return m_db; }

    // Runs statements without results; throws StoreError(databaseFailure).
    void execute(const QString &sql);

    // The first column of the first row as an integer, 0 without rows.
    std::int64_t queryInt(const QString &sql);

    // SQLite's message for the last failure.
    QString lastError() const;

private:
    sqlite3 *m_db = nullptr;
};

// Statements of one connection, prepared once and kept by their text, each reset when handed out. Handing
// one out never drops another; the owner trims the cache between its operations, when none is in use.
class SqliteStatementCache
{
public:
    explicit SqliteStatementCache(sqlite3 *db)
        : m_db(db)
    {
    }

    SqliteStatement &statement(const QString &sql);

    // Drops every statement when more than `most` are kept: texts with search words in them vary.
    void trim(size_t most);

    void clear() { m_statements.clear(); }

private:
    sqlite3 *m_db;
    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> m_statements;
};

// Throws StoreError(databaseFailure) with the connection's message when `code` is not SQLITE_OK.
void checkSqlite(sqlite3 *db, int code, const QString &what);
