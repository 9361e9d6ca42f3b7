// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SearchIndexPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/TextMatchingPrivate.h"
#include "platform/store/WriteTransactionPrivate.h"

#include <QElapsedTimer>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string_view>

using namespace Qt::StringLiterals;

namespace
{

constexpr PredicateOptions searchFolding{true, true};

// The folding changes with the Unicode tables: an index built by another build (or of another layout)
// must be rebuilt.
QString foldingName()
{
    return u"layout 2 cd unicode "_s + QString::number(int(QChar::currentUnicodeVersion())) + u" qt "_s
           + QString::fromLatin1(qVersion());
}

bool hasTable(SqliteDatabase &db, const QString &name)
{
    SqliteStatement statement(db.handle(), u"SELECT 1 FROM sqlite_master WHERE name = ?"_s);
    statement.bind(1, name);
    return statement.step();
}

// The characters with a bit of their own, in bit order; bit 63 stands for every other character.
constexpr std::u16string_view ownBitCharacters =
    u"abcdefghijklmnopqrstuvwxyz0123456789 .,-/:;'\"()&+%_@#*=!?$";
constexpr int otherCharacterBit = 63;
static_assert(ownBitCharacters.size() <= otherCharacterBit);

int characterBit(char32_t character)
{
    if (character < 128) {
        const size_t place = ownBitCharacters.find(static_cast<char16_t>(character));
        if (place != std::u16string_view::npos)
            return static_cast<int>(place);
    }
    return otherCharacterBit;
}

const QString lettersTable = QString::fromUtf16(searchLettersTable);

bool isCurrent(SqliteDatabase &db, const QStringList &columns)
{
    if (!hasTable(db, u"search_stale"_s) || !hasTable(db, u"search_state"_s) || !hasTable(db, lettersTable))
        return false;
    for (const QString &column : columns)
        if (!hasTable(db, searchTableName(column)))
            return false;
    SqliteStatement state(db.handle(), u"SELECT columns, folding FROM search_state"_s);
    return state.step() && state.text(0) == columns.join(u' ') && state.text(1) == foldingName();
}

// Every table and trigger of an index of any columns: the full-text tables take their own tables along.
void dropIndex(SqliteDatabase &db)
{
    QStringList statements;
    SqliteStatement objects(db.handle(),
                            u"SELECT type, name FROM sqlite_master WHERE name LIKE 'search\\_%' ESCAPE '\\' "
                            u"AND (type = 'trigger' OR sql LIKE 'CREATE VIRTUAL TABLE%' OR name IN "
                            u"('search_stale', 'search_state', 'search_letters'))"_s);
    while (objects.step())
        statements.append(u"DROP "_s + (objects.text(0) == u"trigger"_s ? u"TRIGGER "_s : u"TABLE "_s)
                          + u"IF EXISTS "_s + quotedIdentifier(objects.text(1)));
    for (const QString &statement : std::as_const(statements))
        db.execute(statement);
}

// The triggers that mark the rows other writers change, as the file keeps their statements.
QStringList indexTriggers(const QStringList &columns)
{
    QStringList triggers{u"CREATE TRIGGER search_stale_insert AFTER INSERT ON records BEGIN "
                         u"INSERT OR IGNORE INTO search_stale VALUES (new.pk, '*'); END"_s,
                         u"CREATE TRIGGER search_stale_delete AFTER DELETE ON records BEGIN "
                         u"INSERT OR IGNORE INTO search_stale VALUES (old.pk, '*'); END"_s,
                         u"CREATE TRIGGER search_stale_pk AFTER UPDATE OF pk ON records BEGIN "
                         u"INSERT OR IGNORE INTO search_stale VALUES (old.pk, '*'); "
                         u"INSERT OR IGNORE INTO search_stale VALUES (new.pk, '*'); END"_s};
    // A changed title re-indexes the title alone, not the document's text.
    for (const QString &column : columns) {
        const QString quoted = quotedIdentifier(column);
        triggers.append(
            u"CREATE TRIGGER "_s + quotedIdentifier(u"search_stale_"_s + column) + u" AFTER UPDATE OF "_s
            + quoted + u" ON records WHEN old."_s + quoted + u" IS NOT new."_s + quoted
            + u" BEGIN INSERT OR IGNORE INTO search_stale VALUES (new.pk, '"_s + column + u"'); END"_s);
    }
    return triggers;
}

// The settings of the full-text tables, kept in each table's own configuration (any build of FTS5
// reads them). A save's entries wait in memory up to "hashsize" bytes: below that, the entries of a save
// of 10,000 titles were written as several segments, each of which the tables merge again later. With
// "automerge" off a save writes its segments and merges nothing; the merging runs on the checkpointer's
// thread after the saves (mergeSearchIndex), and "crisismerge" (FTS5's own, 16 segments of one level)
// still bounds the segments when no one merges, as with a build that does not merge on its own.
struct TableSetting {
    const char16_t *key;
    std::int64_t value;
};

constexpr TableSetting tableSettings[] = {{u"automerge", 0}, {u"hashsize", 8 * 1024 * 1024}};

bool hasTableSettings(SqliteDatabase &db, const QString &column)
{
    for (const TableSetting &setting : tableSettings) {
        SqliteStatement read(db.handle(),
                             u"SELECT v FROM "_s + quotedIdentifier(searchTableName(column) + u"_config"_s)
                                 + u" WHERE k = ?"_s);
        read.bind(1, QString::fromUtf16(setting.key));
        if (!read.step() || read.isNull(0) || read.int64(0) != setting.value)
            return false;
    }
    return true;
}

void writeTableSettings(SqliteDatabase &db, const QString &column)
{
    const QString table = quotedIdentifier(searchTableName(column));
    for (const TableSetting &setting : tableSettings) {
        SqliteStatement write(db.handle(),
                              u"INSERT INTO "_s + table + u" ("_s + table + u", rank) VALUES (?, ?)"_s);
        write.bind(1, QString::fromUtf16(setting.key));
        write.bind(2, setting.value);
        write.step();
    }
}

void createIndex(SqliteDatabase &db, const QStringList &columns)
{
    for (const QString &column : columns) {
        db.execute(u"CREATE VIRTUAL TABLE "_s + quotedIdentifier(searchTableName(column))
                   + u" USING fts5(text, tokenize = 'trigram case_sensitive 1', columnsize = 0)"_s);
        writeTableSettings(db, column);
    }
    // The masks' columns in the searched columns' order.
    QStringList maskColumns{u"pk INTEGER PRIMARY KEY"_s};
    for (const QString &column : columns)
        maskColumns.append(quotedIdentifier(column) + u" INTEGER"_s);
    db.execute(u"CREATE TABLE "_s + lettersTable + u" ("_s + maskColumns.join(u", "_s) + u')');
    // "*" stands for every column of the row.
    db.execute(u"CREATE TABLE search_stale (pk INTEGER NOT NULL, column TEXT NOT NULL, PRIMARY KEY (pk, "
               u"column)) WITHOUT ROWID"_s);
    db.execute(u"CREATE TABLE search_state (columns TEXT NOT NULL, folding TEXT NOT NULL)"_s);
    SqliteStatement state(db.handle(), u"INSERT INTO search_state VALUES (?, ?)"_s);
    state.bind(1, columns.join(u' '));
    state.bind(2, foldingName());
    state.step();
    for (const QString &trigger : indexTriggers(columns))
        db.execute(trigger);
    db.execute(u"INSERT INTO search_stale SELECT pk, '*' FROM records"_s);
}

// Takes away the row of the letter masks when it has no mask left, as a rebuild leaves no such row.
QString dropEmptyMasksSql(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(quotedIdentifier(column));
    return u"DELETE FROM "_s + lettersTable + u" WHERE pk = ? AND coalesce("_s + quoted.join(u", "_s)
           + u", NULL) IS NULL"_s;
}

// A row's new letter mask of one attribute, by its place among the searched columns; none when the row
// leaves that attribute's index.
struct LetterMaskWrite {
    std::int64_t primaryKey;
    int column;
    std::optional<std::int64_t> mask;
};

// Writes the masks row by row, each row's attributes in one statement (one per set of attributes).
void writeLetterMasks(const QStringList &columns,
                      std::vector<LetterMaskWrite> masks,
                      const StatementSource &statement)
{
    std::ranges::stable_sort(masks, [](const LetterMaskWrite &a, const LetterMaskWrite &b) {
        return a.primaryKey != b.primaryKey ? a.primaryKey < b.primaryKey : a.column < b.column;
    });
    // The statements by the columns they write; saves write few sets of them.
    std::vector<std::pair<std::vector<int>, SqliteStatement *>> upserts;
    const auto upsertOf = [&](const std::vector<int> &written) -> SqliteStatement & {
        for (const auto &[known, upsert] : upserts)
            if (known == written)
                return *upsert;
        QStringList names;
        QStringList placeholders{u"?"_s};
        QStringList assignments;
        for (const int column : written) {
            const QString quoted = quotedIdentifier(columns[column]);
            names.append(quoted);
            placeholders.append(u"?"_s);
            assignments.append(quoted + u" = excluded."_s + quoted);
        }
        SqliteStatement &upsert =
            statement(u"INSERT INTO "_s + lettersTable + u" (pk, "_s + names.join(u", "_s) + u") VALUES ("_s
                      + placeholders.join(u", "_s) + u") ON CONFLICT (pk) DO UPDATE SET "_s
                      + assignments.join(u", "_s));
        upserts.emplace_back(written, &upsert);
        return upsert;
    };
    SqliteStatement &drop = statement(dropEmptyMasksSql(columns));

    struct Resetting {
        const std::vector<std::pair<std::vector<int>, SqliteStatement *>> &upserts;
        SqliteStatement &drop;

        ~Resetting()
        {
            for (const auto &[written, upsert] : upserts)
                upsert->reset();
            drop.reset();
        }
    } resetting{upserts, drop};

    std::vector<int> written;
    size_t next = 0;
    while (next < masks.size()) {
        const std::int64_t key = masks[next].primaryKey;
        written.clear();
        bool cleared = false;
        for (size_t end = next; end < masks.size() && masks[end].primaryKey == key; ++end) {
            written.push_back(masks[end].column);
            cleared = cleared || !masks[end].mask;
        }
        SqliteStatement &upsert = upsertOf(written);
        const size_t end = next + written.size();
        upsert.reset();
        upsert.bind(1, key);
        int parameter = 2;
        for (; next < end; ++next)
            upsert.bind(parameter++, masks[next].mask ? StoreValue(*masks[next].mask) : StoreValue());
        upsert.step();
        if (cleared) {
            drop.reset();
            drop.bind(1, key);
            drop.step();
        }
    }
}

} // namespace

std::int64_t searchLetterMask(QStringView folded)
{
    std::uint64_t mask = 0;
    // Code point by code point, without a copy: a save computes a mask for every text it indexes.
    for (qsizetype i = 0; i < folded.size(); ++i) {
        char32_t character = folded[i].unicode();
        if (QChar::isHighSurrogate(character) && i + 1 < folded.size() && folded[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(folded[i].unicode(), folded[i + 1].unicode());
            ++i;
        }
        mask |= std::uint64_t{1} << characterBit(character);
    }
    return static_cast<std::int64_t>(mask);
}

std::optional<std::int64_t> searchLetterBit(QStringView needle)
{
    if (needle.size() != 1 || needle.front().isSurrogate())
        return std::nullopt;
    const int bit = characterBit(needle.front().unicode());
    if (bit == otherCharacterBit)
        return std::nullopt;
    return static_cast<std::int64_t>(std::uint64_t{1} << bit);
}

QString searchTableName(const QString &column)
{
    return u"search_"_s + column;
}

QString searchTextsTableName(const QString &column)
{
    return searchTableName(column) + u"_content"_s;
}

QStringList searchedColumns(const ModelDescription &model)
{
    QStringList columns;
    QSet<QString> seen;
    for (const EntityDescription *entity : model.entities()) {
        for (const AttributeDescription &attribute : entity->attributes()) {
            if (attribute.searched && !seen.contains(attribute.name)) {
                seen.insert(attribute.name);
                columns.append(attribute.name);
            }
        }
    }
    return columns;
}

void prepareSearchIndex(SqliteDatabase &db, const ModelDescription &model)
{
    const QStringList columns = searchedColumns(model);
    if (columns.isEmpty())
        return;
    const bool current = isCurrent(db, columns);
    // An index of an earlier build keeps its entries; only its tables' settings are brought up.
    QStringList unset;
    if (current)
        for (const QString &column : columns)
            if (!hasTableSettings(db, column))
                unset.append(column);
    const bool stale = !current || db.queryInt(u"SELECT count(*) FROM search_stale"_s) != 0;
    if (!stale && unset.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    try {
        WriteTransaction transaction(db);
        if (!current) {
            dropIndex(db);
            createIndex(db, columns);
        }
        for (const QString &column : std::as_const(unset))
            writeTableSettings(db, column);
        SqliteStatementCache statements(db.handle());
        refreshSearchIndex(columns, [&statements](const QString &sql) -> SqliteStatement & {
            return statements.statement(sql);
        });
        transaction.commit();
    } catch (const StoreError &error) {
        if (stale)
            throw;
        // Only the settings were to be written: the index is whole without them, and a file that
        // cannot be written now (busy, read only) gets them at a later opening.
        zqLogWarning(u"#store search index settings not written: "_s + error.detail());
        return;
    }
    if (!current)
        zqLogTimer(u"#store built the search index in "_s + QString::number(timer.elapsed()) + u" ms"_s);
}

void refreshSearchIndex(const QStringList &columns, const StatementSource &statement, std::int64_t highestKey)
{
    if (columns.isEmpty())
        return;
    SqliteStatement &probe = statement(u"SELECT 1 FROM search_stale LIMIT 1"_s);
    const bool anyStale = probe.step();
    probe.reset();
    if (!anyStale)
        return;
    // One pass per attribute, reading only its column: a changed title does not read the document's
    // text, which lies on the row's overflow pages. The letter masks follow, row by row.
    std::vector<LetterMaskWrite> masks;
    for (const QString &column : columns) {
        const QString table = quotedIdentifier(searchTableName(column));
        SqliteStatement &stale = statement(u"SELECT s.pk, r.pk IS NOT NULL, r."_s + quotedIdentifier(column)
                                           + u" FROM search_stale s LEFT JOIN records r ON r.pk = s.pk WHERE "
                                             u"s.column IN ('*', ?) AND s.pk <= ? GROUP BY s.pk"_s);
        SqliteStatement &remove = statement(u"DELETE FROM "_s + table + u" WHERE rowid = ?"_s);
        SqliteStatement &insert = statement(u"INSERT INTO "_s + table + u" (rowid, text) VALUES (?, ?)"_s);

        // Reset on the way out, a failure's way included: a statement left on a row would hold the
        // connection's read snapshot past the commit.
        struct Resetting {
            std::vector<SqliteStatement *> statements;

            ~Resetting()
            {
                for (SqliteStatement *used : statements)
                    used->reset();
            }
        } resetting{{&stale, &remove, &insert}};

        const int place = static_cast<int>(columns.indexOf(column));
        stale.bind(1, column);
        stale.bind(2, highestKey);
        while (stale.step()) {
            const std::int64_t key = stale.int64(0);
            remove.reset();
            remove.bind(1, key);
            remove.step();
            // Only texts match CONTAINS; NULL and other kinds of values are not indexed. A text's mask
            // replaces the old one, so only rows leaving the index clear theirs.
            if (stale.int64(1) == 0 || sqlite3_column_type(stale.handle(), 2) != SQLITE_TEXT) {
                masks.push_back({key, place, std::nullopt});
                continue;
            }
            const QString folded = foldedText(stale.text(2), searchFolding);
            if (folded.isEmpty()) {
                masks.push_back({key, place, std::nullopt});
                continue;
            }
            insert.reset();
            insert.bind(1, key);
            insert.bind(2, folded);
            insert.step();
            masks.push_back({key, place, searchLetterMask(folded)});
        }
    }
    writeLetterMasks(columns, std::move(masks), statement);
    SqliteStatement &clear = statement(u"DELETE FROM search_stale WHERE pk <= ?"_s);
    clear.bind(1, highestKey);
    clear.step();
    clear.reset();
}

std::int64_t countStaleMarks(const StatementSource &statement, std::int64_t most)
{
    SqliteStatement &count = statement(u"SELECT count(*) FROM (SELECT 1 FROM search_stale LIMIT ?)"_s);
    count.bind(1, most);
    const std::int64_t marks = count.step() ? count.int64(0) : 0;
    count.reset();
    return marks;
}

std::int64_t &searchIndexSaveLimit()
{
    // About the work of 10 ms: a sync pass or an import of a few documents keeps the index current.
    static std::int64_t limit = 1000;
    return limit;
}

void markSearchIndexStale(const QStringList &columns,
                          const std::vector<SearchIndexWrite> &writes,
                          const StatementSource &statement)
{
    if (columns.isEmpty() || writes.empty())
        return;
    std::vector<std::pair<std::int64_t, int>> written;
    written.reserve(writes.size());
    for (const SearchIndexWrite &write : writes)
        written.emplace_back(write.primaryKey, write.column);
    std::ranges::sort(written);
    written.erase(std::unique(written.begin(), written.end()), written.end());
    // The keys by their mark ("*" first), each mark's keys inserted as one JSON list: a statement per
    // mark cost the save more than twice as much.
    std::vector<std::vector<std::int64_t>> keysOfMark(static_cast<size_t>(columns.size()) + 1);
    size_t next = 0;
    while (next < written.size()) {
        const std::int64_t key = written[next].first;
        size_t rowEnd = next;
        while (rowEnd < written.size() && written[rowEnd].first == key)
            ++rowEnd;
        if (rowEnd - next == static_cast<size_t>(columns.size())) {
            keysOfMark.front().push_back(key);
        } else {
            for (size_t i = next; i < rowEnd; ++i)
                keysOfMark[static_cast<size_t>(written[i].second) + 1].push_back(key);
        }
        next = rowEnd;
    }
    SqliteStatement &mark =
        statement(u"INSERT OR IGNORE INTO search_stale SELECT value, ? FROM json_each(?)"_s);

    struct Resetting {
        SqliteStatement &mark;

        ~Resetting() { mark.reset(); }
    } resetting{mark};

    for (size_t place = 0; place < keysOfMark.size(); ++place) {
        if (keysOfMark[place].empty())
            continue;
        mark.reset();
        mark.bind(1, place == 0 ? u"*"_s : columns[static_cast<qsizetype>(place) - 1]);
        mark.bind(2, jsonKeyList(keysOfMark[place]));
        mark.step();
    }
}

bool foldSearchIndexStep(SqliteDatabase &db,
                         const QStringList &columns,
                         std::int64_t rows,
                         const StatementSource &statement)
{
    if (columns.isEmpty())
        return false;
    WriteTransaction transaction(db);
    // The highest of the lowest `rows` marked keys: the step folds the rows up to it.
    SqliteStatement &bound =
        statement(u"SELECT max(pk) FROM (SELECT DISTINCT pk FROM search_stale ORDER BY pk LIMIT ?)"_s);
    bound.bind(1, rows);
    const bool any = bound.step() && !bound.isNull(0);
    const std::int64_t highestKey = any ? bound.int64(0) : 0;
    bound.reset();
    if (any)
        refreshSearchIndex(columns, statement, highestKey);
    transaction.commit();
    return any;
}

bool hasOnlyIndexTriggers(const QStringList &columns, const StatementSource &statement)
{
    const QStringList own = indexTriggers(columns);
    SqliteStatement &triggers = statement(u"SELECT sql FROM sqlite_master WHERE type = 'trigger' UNION ALL "
                                          u"SELECT sql FROM sqlite_temp_master WHERE type = 'trigger'"_s);
    bool onlyOwn = true;
    while (onlyOwn && triggers.step())
        onlyOwn = own.contains(triggers.text(0));
    triggers.reset();
    return onlyOwn;
}

void writeSearchIndex(const QStringList &columns,
                      std::vector<SearchIndexWrite> writes,
                      const StatementSource &statement)
{
    if (columns.isEmpty())
        return;
    std::ranges::stable_sort(writes, [](const SearchIndexWrite &a, const SearchIndexWrite &b) {
        return a.column != b.column ? a.column < b.column : a.primaryKey < b.primaryKey;
    });
    // The rows' new letter masks (none for a row leaving the attribute's index), written after the
    // full-text entries in one statement per row for all its attributes.
    std::vector<LetterMaskWrite> masks;
    masks.reserve(writes.size());
    size_t next = 0;
    while (next < writes.size()) {
        const int column = writes[next].column;
        const QString table = quotedIdentifier(searchTableName(columns[column]));
        SqliteStatement &remove = statement(u"DELETE FROM "_s + table + u" WHERE rowid = ?"_s);
        // The full-text table replaces the row's old entry, reading it once.
        SqliteStatement &replace =
            statement(u"INSERT OR REPLACE INTO "_s + table + u" (rowid, text) VALUES (?, ?)"_s);

        struct Resetting {
            SqliteStatement &remove;
            SqliteStatement &replace;

            ~Resetting()
            {
                remove.reset();
                replace.reset();
            }
        } resetting{remove, replace};

        for (; next < writes.size() && writes[next].column == column; ++next) {
            const SearchIndexWrite &write = writes[next];
            if (next + 1 < writes.size() && writes[next + 1].column == column
                && writes[next + 1].primaryKey == write.primaryKey)
                continue; // written again later in this save
            const QString folded = write.text ? foldedText(*write.text, searchFolding) : QString();
            if (folded.isEmpty()) {
                remove.reset();
                remove.bind(1, write.primaryKey);
                remove.step();
                masks.push_back({write.primaryKey, column, std::nullopt});
            } else {
                replace.reset();
                replace.bind(1, write.primaryKey);
                replace.bind(2, folded);
                replace.step();
                masks.push_back({write.primaryKey, column, searchLetterMask(folded)});
            }
        }
    }
    writeLetterMasks(columns, std::move(masks), statement);
    SqliteStatement &clear = statement(u"DELETE FROM search_stale"_s);
    clear.step();
    clear.reset();
}

bool mergeSearchIndex(sqlite3 *db, const QStringList &columns, int pages)
{
    bool merged = false;
    for (const QString &column : columns) {
        const QString table = quotedIdentifier(searchTableName(column));
        SqliteStatement merge(db,
                              u"INSERT INTO "_s + table + u" ("_s + table + u", rank) VALUES ('merge', ?)"_s);
        merge.bind(1, static_cast<std::int64_t>(pages));
        // FTS5 counts the command itself as one change, and more when it merged anything.
        const std::int64_t before = sqlite3_total_changes64(db);
        merge.step();
        merged = merged || sqlite3_total_changes64(db) - before >= 2;
    }
    return merged;
}

QString searchIndexQuery(const QString &needle)
{
    QString term = needle;
    term.replace(u'"', u"\"\""_s);
    return u'"' + term + u'"';
}
