#include "platform/store/EntityDescription.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"
#include "platform/store/SqliteSchemaPrivate.h"

#include <QStringList>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

SqliteConnection::SqliteConnection(const QString &path, const ModelDescription &model)
    : db(path, true)
{
    sqlite3 *handle = db.handle();
    registerStoreFunctions(handle);
    sqlite3_busy_timeout(handle, 5000);
    // Reading the layout first: a file of another version is refused before anything is written.
    prepareStoreSchema(db, model);
    // Readers on the main thread never wait for a writer; WAL lets them see the last commit meanwhile.
    db.execute(u"PRAGMA journal_mode = WAL"_s);
    db.execute(u"PRAGMA synchronous = NORMAL"_s);
    // A library of 100,000 documents is some 100 MB; reading its rows through the default 2 MB page
    // cache turns every list fetch into system calls. Memory-mapped reads avoid copying the pages.
    db.execute(u"PRAGMA cache_size = -32768"_s);
    db.execute(u"PRAGMA mmap_size = 268435456"_s);
}

void SqliteConnection::trimStatements()
{
    if (statements.size() > 256)
        statements.clear(); // predicates vary with search texts; keep the cache bounded
}

SqliteStatement &SqliteConnection::statement(const QString &sql)
{
    auto found = statements.find(sql);
    if (found == statements.end()) {
        found = statements.emplace(sql, std::make_unique<SqliteStatement>(db.handle(), sql)).first;
    }
    found->second->reset();
    return *found->second;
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

void SqliteConnection::addSnapshot(const std::shared_ptr<SnapshotColumnReader> &snapshot)
{
    if (snapshots.size() >= 64 && snapshots.size() == snapshots.capacity())
        std::erase_if(snapshots, [](const auto &weak) { return weak.expired(); });
    snapshots.push_back(snapshot);
}
