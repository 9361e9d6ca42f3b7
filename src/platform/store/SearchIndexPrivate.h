// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class ModelDescription;
class SqliteDatabase;
class SqliteStatement;
struct sqlite3;

// The search index: the "searched" text attributes of every record, folded as CONTAINS[cd] folds them,
// in FTS5 tables with the trigram tokenizer, so a substring search over a whole library reads the index
// instead of folding every text of every row.
//
// Tables: one FTS5 table per searched attribute ("search_<name>", one column "text", rowid = the record's
// pk), so a changed title re-indexes the title and not the document's text; "search_letters" (pk and,
// per searched attribute, the mask of the characters its folded text holds, see searchLetterMask), for
// needles too short for a trigram; "search_stale" (pk and attribute name, "*" for all, of the index rows
// out of date) and "search_state" (the attributes and the folding the index was built with). Triggers on
// "records", plain SQL without the store's functions, put every inserted or deleted pk and every changed
// searched value into "search_stale", whoever writes the file (an older build, another machine's build, a
// tool). Until the stale rows are folded into the index a search judges them by their texts in
// "records". The store folds them on opening, inside a small save, and on the checkpointer's thread after
// large saves. Its own small saves write the values they save straight into the index (no read back of
// the rows) and take away the marks their writes left; large ones mark their rows stale, which costs the
// save a fraction of writing the full-text entries.

// The searched attribute names of the model, in model order, each once.
QStringList searchedColumns(const ModelDescription &model);

// Creates the index if missing, rebuilds it if it was built with other columns or another folding, and
// folds the stale rows. Runs its own transaction when there is work; nothing when there is none.
void prepareSearchIndex(SqliteDatabase &db, const ModelDescription &model);

// Prepared statements by their SQL, kept by the caller (reset when handed out).
using StatementSource = std::function<SqliteStatement &(const QString &sql)>;

// Folds the stale rows into the index, those of keys up to `highestKey`; inside the caller's
// transaction.
void refreshSearchIndex(const QStringList &columns,
                        const StatementSource &statement,
                        std::int64_t highestKey = std::numeric_limits<std::int64_t>::max());

// How many rows are marked stale, counted up to `most`.
std::int64_t countStaleMarks(const StatementSource &statement, std::int64_t most);

// A save that writes this many searched values or more, or finds this many marks of stale rows, leaves
// the index to the checkpointer's thread: it marks its rows stale (markSearchIndexStale), a search judges
// them by their texts, and foldSearchIndexStep folds them in once the saves pause. Below it a save folds
// what it finds stale and writes its values straight. Tests lower it.
std::int64_t &searchIndexSaveLimit();

// Whether every trigger of the file (and of the connection's temporary schema) is one of the index's
// own, statement for statement: the store's own saves write the index straight, so on their connection
// those triggers have nothing to mark. A trigger of anyone else's keeps every trigger firing.
bool hasOnlyIndexTriggers(const QStringList &columns, const StatementSource &statement);

// A searched value the store's own save writes: the row's new text of one searched attribute (by its
// place in the searched columns), or none when the row leaves that attribute's index (deleted, or no
// text any more).
struct SearchIndexWrite {
    std::int64_t primaryKey = 0;
    int column = 0;
    std::optional<QString> text;
};

// Writes the save's searched values straight into the index, inside the caller's transaction, and takes
// away the stale marks its own writes left (the triggers mark every write, the store's too): the caller
// folds what other writers left stale (refreshSearchIndex) before it writes. One pass per attribute in
// ascending keys, the order in which the full-text tables append; a later write of the same row and
// attribute wins.
void writeSearchIndex(const QStringList &columns,
                      std::vector<SearchIndexWrite> writes,
                      const StatementSource &statement);

// Marks the rows of the save's searched values stale instead of writing them, inside the caller's
// transaction: a row of which every searched attribute is written is marked whole, the others by
// attribute.
void markSearchIndexStale(const QStringList &columns,
                          const std::vector<SearchIndexWrite> &writes,
                          const StatementSource &statement);

// Folds the stale rows of the lowest `rows` marked keys into the index in a transaction of its own, on a
// connection of any thread (the checkpointer's); true when it folded any. Throws StoreError (busy while
// another connection writes: the connection waits for no lock).
bool foldSearchIndexStep(SqliteDatabase &db,
                         const QStringList &columns,
                         std::int64_t rows,
                         const StatementSource &statement);

// Does up to about `pages` pages of merge work in each full-text table, each in a transaction of its
// own, on a connection of any thread (the checkpointer's): the store's saves merge nothing (the tables'
// "automerge" is off), so that a save only appends its entries. Merges the levels of FTS5's "usermerge"
// segments (4) and goes on with a merge left half done; the entries and the searches stay as they are.
// True when there was work; throws StoreError (busy while another connection writes).
bool mergeSearchIndex(sqlite3 *db, const QStringList &columns, int pages);

// The index table of a searched attribute.
QString searchTableName(const QString &column);

// The plain table in which the index table of a searched attribute keeps its folded texts, as FTS5 lays
// it out: the rowid in "id", the text in "c0". A scan of every text reads it without the full-text
// table's cost per row.
QString searchTextsTableName(const QString &column);

// The FTS5 query matching the needle (already folded) as a substring: the needle as one quoted term, so
// no character of it is query syntax.
QString searchIndexQuery(const QString &needle);

// Needles shorter than this (in code points) have no trigram; a one-letter needle of its own bit is
// looked up in the letter masks, the others with dk_holds() over the folded texts (searchTextsTableName).
constexpr qsizetype searchIndexShortestTerm = 3;

// The table of the letter masks.
inline constexpr char16_t searchLettersTable[] = u"search_letters";

// The mask of the characters of a folded text: a bit of its own for each of the ASCII letters, digits,
// blank and common punctuation, and one shared bit for every other character.
std::int64_t searchLetterMask(QStringView folded);

// The bit of a folded needle that is one character with a bit of its own, so that a text holds the
// needle exactly when its mask has the bit; none for anything else.
std::optional<std::int64_t> searchLetterBit(QStringView needle);
