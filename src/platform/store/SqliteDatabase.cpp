// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/StoreError.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Wraps SQLite's C calls so that destructors release the handles and failures surface as
// StoreError. A value goes in through StorageCell::of, which picks its storage class, and then
// bind; columns are read after step() returns true. checkSqlite serves prepare, bind and step, and
// accepts SQLITE_ROW and SQLITE_DONE beside SQLITE_OK, while opening and execute() build their own
// errors. The cache hands out statements already reset, so a caller binds, steps and reads, in
// that order.
void checkSqlite(sqlite3 *db, int code, const QString &what)
{
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW)
        return;
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    throw StoreError(StoreError::Case::databaseFailure, what + u": "_s + message);
}

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement of the text is compiled, as no tail pointer is passed. On failure
    // SQLite leaves m_statement null, so the throw leaks nothing although the destructor will not
    // run. The persistent flag tells SQLite that the statement will be kept for long.
    checkSqlite(db,
                sqlite3_prepare_v3(db,
                                   utf8.constData(),
                                   static_cast<int>(utf8.size()),
                                   SQLITE_PREPARE_PERSISTENT,
                                   &m_statement,
                                   nullptr),
                u"#store prepare"_s);
}

// The source is left with a null statement, which sqlite3_finalize ignores, so the handle is
// finalized once.
SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db)
    , m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

StorageCell StorageCell::of(const StoreValue &value)
{
    StorageCell cell;
    switch (value.kind()) {
    // The cell already starts out as null.
    case StoreValue::Kind::null:
        break;
    case StoreValue::Kind::boolean:
        cell.kind = Kind::integer;
        cell.integer = value.toBool() ? 1 : 0;
        break;
    case StoreValue::Kind::integer:
        cell.kind = Kind::integer;
        cell.integer = value.toInt64();
        break;
    case StoreValue::Kind::real:
        cell.kind = Kind::real;
        cell.real = value.toDouble();
        break;
    case StoreValue::Kind::text:
        cell.kind = Kind::text;
        cell.bytes = value.toText().toUtf8();
        break;
    case StoreValue::Kind::data:
        cell.kind = Kind::blob;
        cell.bytes = value.toData();
        break;
    case StoreValue::Kind::decimal:
    case StoreValue::Kind::date:
        throw StoreError(StoreError::Case::badValue, u"#store a value was bound without its storage form"_s);
    }
    return cell;
}

void SqliteStatement::bind(int index, const StoreValue &value)
{
    // The temporary cell dies at the end of this line, so SQLite has to copy its bytes.
    bind(index, StorageCell::of(value), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const StorageCell &cell)
{
    bind(index, cell, SQLITE_STATIC);
}

// `lifetime` matters for texts and blobs alone: SQLITE_STATIC makes SQLite keep the pointer,
// SQLITE_TRANSIENT makes it take a copy.
void SqliteStatement::bind(int index, const StorageCell &cell, void (*lifetime)(void *))
{
    int code = SQLITE_OK;
    switch (cell.kind) {
    case StorageCell::Kind::null:
        code = sqlite3_bind_null(m_statement, index);
        break;
    case StorageCell::Kind::integer:
        code = sqlite3_bind_int64(m_statement, index, cell.integer);
        break;
    case StorageCell::Kind::real:
        code = sqlite3_bind_double(m_statement, index, cell.real);
        break;
    case StorageCell::Kind::text:
        code = sqlite3_bind_text64(m_statement,
                                   index,
                                   cell.bytes.constData(),
                                   static_cast<sqlite3_uint64>(cell.bytes.size()),
                                   lifetime,
                                   SQLITE_UTF8);
        break;
    case StorageCell::Kind::blob: {
        // An empty QByteArray has no buffer; SQLite would read that as NULL.
        static const char empty = 0;
        code = sqlite3_bind_blob64(m_statement,
                                   index,
                                   cell.bytes.isEmpty() ? &empty : cell.bytes.constData(),
                                   static_cast<sqlite3_uint64>(cell.bytes.size()),
                                   lifetime);
        break;
    }
    }
    checkSqlite(m_db, code, u"#store bind"_s);
}

bool SqliteStatement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // Anything but a row or the end, a busy file for instance, throws here.
    checkSqlite(m_db, code, u"#store step"_s);
    return false;
}

void SqliteStatement::reset()
{
    // sqlite3_reset's own code is ignored: it repeats the failure of the last step, which step()
    // has already thrown.
    sqlite3_reset(m_statement);
    // A reset alone keeps the bindings. Clearing them drops pointers into cells that may be gone,
    // and a parameter left unbound next time reads as NULL rather than as the previous value.
    sqlite3_clear_bindings(m_statement);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its length, because this call may convert the column to UTF-8 and
    // so change the byte count.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

QByteArray SqliteStatement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    // SQLite returns a null pointer for an empty blob as well as for NULL. Both become an empty,
    // non-null array; isNull() tells them apart.
    return QByteArray(data ? data : "", sqlite3_column_bytes(m_statement, column));
}

StoreValue SqliteStatement::value(int column) const
{
    // The type is asked before any accessor runs, since an accessor may convert the column and
    // leave its type undefined.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return int64(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return blob(column);
    default:
        return {};
    }
}

namespace
{

// SQLite counts the memory it allocates for sqlite3_status(), which the store never asks, under a mutex
// of its own: Debian builds it with the counting on, a lock and an unlock around every allocation on every
// thread. Switched off before SQLite starts; the setting is the process's, and an SQLite that someone
// else started already keeps its own.
void configureSqliteOnce()
{
    // A static's initialiser runs once even when several threads open databases together. The
    // result is ignored, since a refusal only leaves the counting on.
    [[maybe_unused]] static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString &path, bool create)
{
    // Has to precede the open, which starts SQLite and closes the door to this setting.
    configureSqliteOnce();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (code != SQLITE_OK) {
        const QString message =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
        // A failed open usually still yields a handle. It is closed here, after its message was
        // copied, because the destructor does not run when a constructor throws.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw StoreError(StoreError::Case::databaseFailure, u"#store open: "_s + message);
    }
    // Codes now carry detail in their higher bits: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff
    // gives 5, SQLITE_BUSY. A comparison with a primary code needs that mask.
    sqlite3_extended_result_codes(m_db, 1);
}

SqliteDatabase::~SqliteDatabase()
{
    // With statements still unfinalized, sqlite3_close_v2 defers the real close until the last one
    // is finalized.
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::execute(const QString &sql)
{
    char *message = nullptr;
    // Runs the statements of the text in turn and stops at the first failure; outside a
    // transaction, the earlier ones stay in effect.
    const int code = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(code));
        // SQLite allocated the message, so it is freed before the throw, once copied.
        sqlite3_free(message);
        throw StoreError(StoreError::Case::databaseFailure, u"#store execute: "_s + text);
    }
}

std::int64_t SqliteDatabase::queryInt(const QString &sql)
{
    SqliteStatement statement(m_db, sql);
    return statement.step() ? statement.int64(0) : 0;
}

QString SqliteDatabase::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

SqliteStatement &SqliteStatementCache::statement(const QString &sql)
{
    auto found = m_statements.find(sql);
    // A text that fails to prepare throws before anything is inserted. The map holds pointers, so
    // references handed out earlier survive its growth.
    if (found == m_statements.end())
        found = m_statements.emplace(sql, std::make_unique<SqliteStatement>(m_db, sql)).first;
    // The same text gives the same object, so asking again ends a read still under way on it.
    found->second->reset();
    return *found->second;
}

void SqliteStatementCache::trim(size_t most)
{
    // All or nothing: with a limit of 256, 256 statements stay and 257 are all dropped, which
    // invalidates every reference handed out.
    if (m_statements.size() > most)
        m_statements.clear();
}
