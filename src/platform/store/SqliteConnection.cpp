// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SearchIndexPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"
#include "platform/store/SqliteSchemaPrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/WalCheckpointerPrivate.h"

#include <QStringList>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

SqliteConnection::SqliteConnection(const QString &path, const ModelDescription &model)
    : db(path, true)
    , statements(db.handle())
    , readers(path)
{
    sqlite3 *handle = db.handle();
    registerStoreFunctions(handle);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    // Reading the layout first: a file of another version is refused before anything is written.
    prepareStoreSchema(db, model);
    searchColumns = searchedColumns(model);
    // Readers on the main thread never wait for a writer; WAL lets them see the last commit meanwhile.
    db.execute(u"PRAGMA journal_mode = WAL"_s);
    db.execute(u"PRAGMA synchronous = NORMAL"_s);
    // A library of 100,000 documents is some 100 MB; reading its rows through the default 2 MB page
    // cache turns every list fetch into system calls. Memory-mapped reads avoid copying the pages.
    db.execute(u"PRAGMA cache_size = -32768"_s);
    db.execute(u"PRAGMA mmap_size = 268435456"_s);
    // Each insert inside a long transaction fires the search-index triggers and so keeps a statement
    // journal; on disk those were nearly every write of a rebuild, for files read by no one afterwards.
    db.execute(u"PRAGMA temp_store = MEMORY"_s);
    // Commits leave copying the log into the file, and its fdatasync, to a thread of their own.
    checkpointer = std::make_unique<WalCheckpointer>(handle,
                                                     path,
                                                     WalCheckpointer::defaultThresholdFrames,
                                                     searchColumns);
    // What an earlier build or a rebuild of the index left unmerged.
    checkpointer->requestMerge();
}

namespace
{

// Below this the planner's guesses cost little: any plan reads only a few pages.
constexpr std::int64_t rowsWorthAnalysing = 1000;

// The planner's statistics of the records table, kept current as the library grows. Without them it
// prefers an index that only spares a sort (the documents grouped by category) to the one that finds the
// few rows asked for (the documents of one contact), and reads the whole library instead.
void refreshStatistics(SqliteDatabase &db)
{
    SqliteStatement count(db.handle(), u"SELECT count(*) FROM records"_s);
    const std::int64_t rows = count.step() ? count.int64(0) : 0;
    if (rows < rowsWorthAnalysing)
        return;
    SqliteStatement table(db.handle(), u"SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'"_s);
    if (table.step()) {
        SqliteStatement stat(
            db.handle(),
            u"SELECT stat FROM sqlite_stat1 WHERE tbl = 'records' AND idx = 'records_entity'"_s);
        // The first number is the row count when the table was last analysed.
        const std::int64_t analysed = stat.step() ? stat.text(0).section(u' ', 0, 0).toLongLong() : 0;
        if (analysed > 0 && rows < 2 * analysed)
            return;
    }
    db.execute(u"ANALYZE records"_s);
}

} // namespace

SqliteConnection::~SqliteConnection()
{
    readers.close();
    statements.clear();
    // The index work after a large save would keep the file's write lock from the statistics.
    checkpointer.reset();
    try {
        refreshStatistics(db);
    } catch (const StoreError &error) {
        // A busy or damaged file keeps its old statistics; queries stay right, only some slower.
        zqLogWarning(u"#store statistics not refreshed: "_s + QString::fromUtf8(error.what()));
    }
    // Closing the file's last connection copies the log as well; this one copies it while others stay.
    sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void SqliteConnection::trimStatements()
{
    statements.trim(256);
}

SqliteStatement &SqliteConnection::statement(const QString &sql)
{
    return statements.statement(sql);
}

const QString &SqliteConnection::insertSql(const EntityDescription &entity)
{
    auto found = insertStatements.constFind(&entity);
    if (found == insertStatements.cend()) {
        QStringList columns{u"pk"_s, u"entity"_s};
        QStringList placeholders{u"?"_s, u"?"_s};
        for (const AttributeDescription &attribute : entity.attributes()) {
            columns.append(quotedIdentifier(attribute.name));
            placeholders.append(u"?"_s);
        }
        found = insertStatements.insert(&entity,
                                        u"INSERT INTO records ("_s + columns.join(u", "_s) + u") VALUES ("_s
                                            + placeholders.join(u", "_s) + u')');
    }
    return *found;
}

void SqliteConnection::judgeTriggers()
{
    SqliteStatement &version = statement(u"PRAGMA schema_version"_s);
    const std::int64_t schema = version.step() ? version.int64(0) : -1;
    version.reset();
    if (schema == triggersJudgedAtSchema)
        return;
    const bool onlyIndexTriggers =
        hasOnlyIndexTriggers(searchColumns,
                             [this](const QString &sql) -> SqliteStatement & { return statement(sql); });
    // Prepared statements take the triggers in when they are prepared: SQLite prepares them again.
    int enabled = 0;
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, onlyIndexTriggers ? 0 : 1, &enabled);
    if (enabled != (onlyIndexTriggers ? 0 : 1))
        throw StoreError(StoreError::Case::databaseFailure, u"the triggers could not be switched"_s);
    triggersJudgedAtSchema = schema;
}

void SqliteConnection::addSnapshot(const std::shared_ptr<SnapshotColumnReader> &snapshot)
{
    if (snapshots.size() >= 64 && snapshots.size() == snapshots.capacity())
        std::erase_if(snapshots, [](const auto &weak) { return weak.expired(); });
    snapshots.push_back(snapshot);
}
