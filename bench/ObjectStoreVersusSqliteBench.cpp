// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the object store against the same work written directly on SQLite's C API: inserting 100,000
// documents in one transaction, fetching every live document sorted by date, and a search that ignores
// case and accents over the titles. Prints each pair and their ratio (goal: under 2x), and the fetch
// sorted by title as a user reads them against the one by date.

#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreRecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;

// One document as plain code would keep it.
struct PlainDocument {
    // A null string or an invalid date stands for a missing value, and the plain side stores it as
    // NULL.
    QString uid, title, name, notes, currencyCode, contact, category, tagsJson, asset, content, metaData;
    QDateTime date, paymentDate, dateCreated, dateUpdated, importGroupDate;
    Decimal gross, tax, amount;
    bool deleted = false, archived = false, credit = false, confirmed = false, star = false, busy = false;
};

// Accented and plain names are mixed on purpose for the search: "cafe" is found in "Cafeteria
// Campus" once case is ignored, but in "Café Müller" only once accents are ignored too.
const QStringList merchants{u"Café Müller"_s,
                            u"Bäckerei Schmidt"_s,
                            u"Deutsche Bahn"_s,
                            u"Office Supplies Ltd"_s,
                            u"Crème Brûlée SA"_s,
                            u"Hardware Store"_s,
                            u"Zoë's Books"_s,
                            u"Parking Garage"_s,
                            u"Telefónica"_s,
                            u"Cafeteria Campus"_s,
                            u"Fuel Station"_s,
                            u"Hotel Bellevue"_s};

// Both sides insert what this returns, so they store the same values.
std::vector<PlainDocument> makeDocuments()
{
    // A fixed seed, so each run of the program works on the same documents.
    QRandomGenerator random(42);
    std::vector<PlainDocument> documents(documentCount);
    const QDateTime start(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < documentCount; ++i) {
        PlainDocument &d = documents[static_cast<size_t>(i)];
        // The index in base 36, padded with zeros to 26 characters, so it is unique: 35 ends in
        // "z" and 36 in "10".
        d.uid = u"%1"_s.arg(i, 26, 36, QLatin1Char('0'));
        d.title = merchants[random.bounded(merchants.size())] + u" "_s + QString::number(i);
        d.name = u"Invoice %1"_s.arg(random.bounded(100000));
        d.notes = i % 7 == 0 ? u"paid by card"_s : QString();
        d.currencyCode = i % 10 == 0 ? u"USD"_s : u"EUR"_s;
        d.contact = u"C%1"_s.arg(random.bounded(500));
        d.category = i % 3 == 0 ? QString() : u"K%1"_s.arg(random.bounded(50));
        d.tagsJson = i % 4 == 0 ? u"{\"T%1\":true}"_s.arg(random.bounded(20)) : QString();
        d.asset = u"asset://%1/%2.pdf"_s.arg(i % 3).arg(i);
        // The number is filled in before the text is repeated, which gives about 450 characters
        // per document, so the inserts carry a realistic bulk of text.
        d.content =
            u"Receipt text of document %1. Total amount due, thank you for your visit. "_s.arg(i).repeated(6);
        d.metaData = u"sig-%1"_s.arg(random.bounded(2000));
        // Whole seconds spread over 1,095 days. The dates do not follow the insertion order, so
        // fetching by date cannot simply return rows as they were written. The bound, 94,608,000,
        // fits an int.
        d.date = start.addSecs(static_cast<qint64>(random.bounded(3 * 365 * 86400)));
        // Odd documents have no payment date.
        d.paymentDate = i % 2 == 0 ? d.date.addDays(14) : QDateTime();
        d.dateCreated = d.date.addDays(1);
        d.dateUpdated = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        d.importGroupDate = d.dateCreated;
        // From 0.01 to 4999.99, counted in cents.
        d.gross = *Decimal::fromParts(random.bounded(1, 500000), -2);
        // 19 percent, rounded to cents: 12.34 gives 2.3446 and so 2.34.
        d.tax = (d.gross * *Decimal::fromString(u"0.19")).rounded(2, Decimal::Rounding::plain);
        d.amount = d.gross;
        d.deleted = i % 20 == 0;
        // A deleted document is always archived too. Multiples of 20 or of 25 are therefore not
        // live: 5,000 + 4,000 - 1,000 counted twice = 8,000, which leaves 92,000 live documents.
        d.archived = d.deleted || i % 25 == 0;
        d.credit = i % 9 == 0;
        d.confirmed = i % 2 == 1;
        d.star = i % 30 == 0;
    }
    return documents;
}

// Returns the shortest of the runs in milliseconds, as the one least disturbed by other work on
// the machine. Only work is timed. prepare runs before each run and not after the last, so
// whatever the last run wrote stays in place for the caller.
double bestOf(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    // Larger than any real time, so the first run always replaces it.
    double best = 1e99;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The ratio is store time over plain time, so 1.50x means the store took half as long again.
void report(const char *what, double store, double plain, size_t rows)
{
    std::printf("%-44s store %9.1f ms   plain SQLite %9.1f ms   ratio %.2fx   (%zu rows)\n",
                what,
                store,
                plain,
                store / plain,
                rows);
}

// ---- Plain SQLite -------------------------------------------------------------------------------

void check(int code, sqlite3 *db)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void exec(sqlite3 *db, const char *sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// Parameters count from 1. A null string becomes NULL, while an empty one is stored as empty text.
void bindText(sqlite3_stmt *s, int i, const QString &text)
{
    if (text.isNull()) {
        sqlite3_bind_null(s, i);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 bytes die when this function returns, but the statement runs later, so SQLite has
    // to make its own copy.
    sqlite3_bind_text(s, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Stored as seconds since 1970 with the milliseconds as a fraction; columnDate() is the inverse.
void bindDate(sqlite3_stmt *s, int i, const QDateTime &date)
{
    if (date.isValid())
        sqlite3_bind_double(s, i, static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0);
    else
        sqlite3_bind_null(s, i);
}

QString columnText(sqlite3_stmt *s, int i)
{
    // Tested first so that NULL comes back as a null string and not as an empty one.
    if (sqlite3_column_type(s, i) == SQLITE_NULL)
        return {};
    // SQLite owns this buffer and may drop it at the next step, so the text is copied at once.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)),
                             sqlite3_column_bytes(s, i));
}

QDateTime columnDate(sqlite3_stmt *s, int i)
{
    if (sqlite3_column_type(s, i) == SQLITE_NULL)
        return {};
    // Rounded, not cut off: seconds times 1000 can land just under the whole number and would lose
    // a millisecond.
    return QDateTime::fromMSecsSinceEpoch(std::llround(sqlite3_column_double(s, i) * 1000.0), Qt::UTC);
}

// Amounts are kept as decimal text, so no binary rounding creeps in. NULL or text that is not a
// number gives a default Decimal.
Decimal columnDecimal(sqlite3_stmt *s, int i)
{
    return Decimal::fromString(columnText(s, i)).value_or(Decimal());
}

// The SQL function fold(text), which makes a plain substring test ignore case and accents. A value
// that is not text gives NULL, so a row without a title never matches.
void plainFold(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(arguments[0])),
                                           sqlite3_value_bytes(arguments[0]));
    QString stripped;
    // Decomposing splits "é" into "e" and a combining accent, and the accent is then skipped:
    // "Café" becomes "Cafe" here and "cafe" after case folding.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            stripped += c;
    }
    const QByteArray folded = stripped.toCaseFolded().toUtf8();
    // folded is local, so SQLite has to copy the result before it goes.
    sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// select() reads these by position, so the order must match its lists of fields. content and
// metaData are not fetched, so the documents it returns have them null.
const char *plainColumns =
    "uid, title, name, notes, currencyCode, contact, category, tagsJson, asset, date, "
    "paymentDate, dateCreated, dateUpdated, importGroupDate, gross, tax, amount, deleted_, "
    "archived, credit, confirmed, star, busy";

// The yardstick: one table on one connection, with hand-written statements. The constructor
// prepares the settings, the fold function, the table and the indexes that the other methods count
// on.
class PlainDatabase
{
public:
    explicit PlainDatabase(const QString &path)
    {
        check(sqlite3_open(path.toUtf8().constData(), &m_db), m_db);
        exec(m_db, "PRAGMA journal_mode = WAL");
        // With a write-ahead log this setting syncs at checkpoints and not at every commit.
        exec(m_db, "PRAGMA synchronous = NORMAL");
        // A negative size counts KiB, so this is 32 MiB; the mapping below is 256 MiB.
        exec(m_db, "PRAGMA cache_size = -32768"); // the store's settings, so only the code differs
        exec(m_db, "PRAGMA mmap_size = 268435456");
        // Has to be registered on this connection before select() prepares a statement that uses
        // fold(). The flag tells SQLite that equal input gives equal output.
        check(sqlite3_create_function_v2(m_db,
                                         "fold",
                                         1,
                                         SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                         nullptr,
                                         plainFold,
                                         nullptr,
                                         nullptr,
                                         nullptr),
              m_db);
        // Most columns have no type, so values stay as they are bound. The three amounts are
        // declared TEXT so that their decimal text is kept and not turned into a floating-point
        // number.
        exec(m_db,
             "CREATE TABLE IF NOT EXISTS docs (pk INTEGER PRIMARY KEY, entity TEXT NOT NULL, uid, title, "
             "name, "
             "notes, currencyCode, contact, category, tagsJson, asset, content, metaData, date, paymentDate, "
             "dateCreated, dateUpdated, importGroupDate, gross TEXT, tax TEXT, amount TEXT, deleted_, "
             "archived, "
             "credit, confirmed, star, busy)");
        // The same indexes as the store keeps, so both do the same work per row.
        for (const char *column : {"entity",
                                   "uid",
                                   "date",
                                   "paymentDate",
                                   "importGroupDate",
                                   "currencyCode",
                                   "contact",
                                   "category",
                                   "metaData",
                                   "busy"}) {
            // A column name cannot be a bound parameter, so it is joined into the statement; the
            // names come from the fixed list above.
            const QByteArray sql =
                "CREATE INDEX IF NOT EXISTS docs_" + QByteArray(column) + " ON docs (" + column + ")";
            exec(m_db, sql.constData());
        }
    }

    // Closing fails while a prepared statement is still open, which is why insert() and select()
    // finalize theirs before they return.
    ~PlainDatabase() { sqlite3_close(m_db); }

    void clear() { exec(m_db, "DELETE FROM docs"); }

    // One prepared statement serves all rows within a single transaction, so there is one commit
    // and not one per row.
    void insert(const std::vector<PlainDocument> &documents)
    {
        exec(m_db, "BEGIN IMMEDIATE");
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(
                  m_db,
                  "INSERT INTO docs (entity, uid, title, name, notes, currencyCode, contact, category, "
                  "tagsJson, asset, content, metaData, date, paymentDate, dateCreated, dateUpdated, "
                  "importGroupDate, gross, tax, amount, deleted_, archived, credit, confirmed, star, "
                  "busy) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  -1,
                  &s,
                  nullptr),
              m_db);
        for (const PlainDocument &d : documents) {
            // The literal lives as long as the program, so no copy is needed.
            sqlite3_bind_text(s, 1, "DocumentSchema", -1, SQLITE_STATIC);
            const QString *texts[] = {&d.uid,
                                      &d.title,
                                      &d.name,
                                      &d.notes,
                                      &d.currencyCode,
                                      &d.contact,
                                      &d.category,
                                      &d.tagsJson,
                                      &d.asset,
                                      &d.content,
                                      &d.metaData};
            // Parameter 1 is the entity. Texts then take 2 to 12, dates 13 to 17, amounts 18 to 20
            // and flags 21 to 26, in the order of the column list; a field added to one has to be
            // added to the other.
            int i = 2;
            for (const QString *text : texts)
                bindText(s, i++, *text);
            for (const QDateTime *date :
                 {&d.date, &d.paymentDate, &d.dateCreated, &d.dateUpdated, &d.importGroupDate})
                bindDate(s, i++, *date);
            for (const Decimal *decimal : {&d.gross, &d.tax, &d.amount})
                bindText(s, i++, decimal->toString());
            for (const bool flag : {d.deleted, d.archived, d.credit, d.confirmed, d.star, d.busy})
                sqlite3_bind_int(s, i++, flag ? 1 : 0);
            check(sqlite3_step(s), m_db);
            // A statement must be reset before it can be bound and run again. Old bindings survive
            // the reset, but each row binds all 26 anew.
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        exec(m_db, "COMMIT");
    }

    // where is SQL text that becomes part of the statement, with at most one "?" in it; argument
    // is the value for that mark.
    std::vector<PlainDocument> select(const QString &where, const QString &argument)
    {
        // The primary key settles equal dates, so the order of the result is fixed.
        const QByteArray sql =
            (u"SELECT "_s + QString::fromLatin1(plainColumns)
             + u" FROM docs WHERE entity = 'DocumentSchema' AND "_s + where + u" ORDER BY date, pk"_s)
                .toUtf8();
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr), m_db);
        // A null argument means that the condition has no "?". An empty string is not null and
        // would still be bound.
        if (!argument.isNull())
            bindText(s, 1, argument);
        std::vector<PlainDocument> result;
        while (sqlite3_step(s) == SQLITE_ROW) {
            PlainDocument d;
            QString *texts[] = {&d.uid,
                                &d.title,
                                &d.name,
                                &d.notes,
                                &d.currencyCode,
                                &d.contact,
                                &d.category,
                                &d.tagsJson,
                                &d.asset};
            // Result columns count from 0, unlike parameters: texts are 0 to 8, dates 9 to 13,
            // amounts 14 to 16 and flags 17 to 22.
            int i = 0;
            for (QString *text : texts)
                *text = columnText(s, i++);
            for (QDateTime *date :
                 {&d.date, &d.paymentDate, &d.dateCreated, &d.dateUpdated, &d.importGroupDate})
                *date = columnDate(s, i++);
            for (Decimal *decimal : {&d.gross, &d.tax, &d.amount})
                *decimal = columnDecimal(s, i++);
            for (bool *flag : {&d.deleted, &d.archived, &d.credit, &d.confirmed, &d.star, &d.busy})
                *flag = sqlite3_column_int(s, i++) != 0;
            result.push_back(std::move(d));
        }
        sqlite3_finalize(s);
        return result;
    }

private:
    // Owned by this object from the constructor to the destructor.
    sqlite3 *m_db = nullptr;
};

// ---- Object store -------------------------------------------------------------------------------

std::vector<StoreRecord> toRecords(const std::shared_ptr<const ModelDescription> &model,
                                   const std::vector<PlainDocument> &documents)
{
    // One lookup serves all records, which are each built from this reference.
    const EntityDescription &entity = model->requireEntity(u"DocumentSchema"_s);
    std::vector<StoreRecord> records;
    records.reserve(documents.size());
    for (const PlainDocument &d : documents) {
        StoreRecord r(model, entity);
        // Missing text has to reach the store as an empty StoreValue and not as a null string.
        // Notes, category and tagsJson are the texts that makeDocuments() can leave null, hence
        // their tests below.
        const auto set = [&](const QString &key, const StoreValue &value) { r.setValue(key, value); };
        set(u"uid"_s, d.uid);
        set(u"title"_s, d.title);
        set(u"name"_s, d.name);
        set(u"notes"_s, d.notes.isNull() ? StoreValue() : StoreValue(d.notes));
        set(u"currencyCode"_s, d.currencyCode);
        set(u"contact"_s, d.contact);
        set(u"category"_s, d.category.isNull() ? StoreValue() : StoreValue(d.category));
        set(u"tagsJson"_s, d.tagsJson.isNull() ? StoreValue() : StoreValue(d.tagsJson));
        set(u"asset"_s, d.asset);
        set(u"content"_s, d.content);
        set(u"metaData"_s, d.metaData);
        set(u"date"_s, d.date);
        set(u"paymentDate"_s, d.paymentDate);
        set(u"dateCreated"_s, d.dateCreated);
        set(u"dateUpdated"_s, d.dateUpdated);
        set(u"importGroupDate"_s, d.importGroupDate);
        set(u"gross"_s, d.gross);
        set(u"tax"_s, d.tax);
        set(u"amount"_s, d.amount);
        set(u"deleted_"_s, d.deleted);
        set(u"archived"_s, d.archived);
        set(u"credit"_s, d.credit);
        set(u"confirmed"_s, d.confirmed);
        set(u"star"_s, d.star);
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Declared before both databases, so it is removed only after they have been closed.
    QTemporaryDir dir;
    const std::shared_ptr<const ModelDescription> model =
        ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE));
    const std::vector<PlainDocument> documents = makeDocuments();
    // Converted ahead of time, so building the records is not counted as part of the store's
    // insert.
    const std::vector<StoreRecord> records = toRecords(model, documents);

    SqliteStore store(dir.path() + u"/store.sqlite"_s, model);
    PlainDatabase plain(dir.path() + u"/plain.sqlite"_s);
    // Holds pointers into records, which therefore has to stay alive and unchanged while the runs
    // reuse this set.
    StoreChanges changes;
    for (const StoreRecord &record : records)
        changes.inserted.push_back(&record);

    const int runs = 3;
    // Empties the store through its own interface by fetching every document and saving its key as
    // a deletion. On the first run there is nothing to remove.
    const auto clearStore = [&] {
        StoreChanges removal;
        for (const StoreRecord &record : store.fetch({u"DocumentSchema"_s}))
            removal.deleted.push_back(record.primaryKey());
        store.save(removal);
        // Each run starts at rest: the index folds the removed rows out on the store's own thread.
        store.waitUntilIdle();
    };
    // Clearing comes before each run, so the documents of the last one remain and are what the
    // fetches below read. The same holds for the plain database.
    const double storeInsert = bestOf(runs, clearStore, [&] { store.save(changes); });
    const double plainInsert = bestOf(
        runs,
        [&] { plain.clear(); },
        [&] { plain.insert(documents); });
    report("insert 100,000 documents, one transaction", storeInsert, plainInsert, documents.size());
    // Lets work left over from the last insert finish, so that it does not slow the fetches timed
    // next.
    store.waitUntilIdle();

    size_t rows = 0;
    // The plain query has to express the same condition. Its IS NOT 1 also accepts NULL, and by
    // the data above both should find 92,000 documents.
    const FetchRequest live{u"DocumentSchema"_s,
                            Predicate::fromFormat(u"(deleted_ <> TRUE AND archived <> TRUE)"_s),
                            {{u"date"_s}}};
    // Reading changes nothing, so there is nothing to prepare, and the best run is usually one
    // with warm caches.
    const double storeFetch = bestOf(
        runs,
        [] {},
        [&] { rows = store.fetch(live).size(); });
    size_t plainRows = 0;
    const double plainFetch = bestOf(
        runs,
        [] {},
        [&] { plainRows = plain.select(u"deleted_ IS NOT 1 AND archived IS NOT 1"_s, QString()).size(); });
    report("fetch live documents sorted by date", storeFetch, plainFetch, rows);
    // The times can only be compared if both sides returned the same number of documents.
    if (rows != plainRows)
        std::printf("  row counts differ: %zu vs %zu\n", rows, plainRows);

    // Upper case and without an accent, so a match with "Café Müller" needs both differences
    // ignored.
    const QString needle = u"CAFE"_s;
    const double storeSearch = bestOf(
        runs,
        [] {},
        [&] {
            // Searches all 100,000 documents, deleted and archived ones included, as the plain
            // query does.
            rows = store
                       .fetch({u"DocumentSchema"_s,
                               Predicate::fromFormat(u"title CONTAINS[cd] %@"_s, {needle}),
                               {{u"date"_s}}})
                       .size();
        });
    // instr() compares exactly and returns a position from 1, or 0 when nothing is found. As
    // fold() returns folded text, the needle has to be lower case too: "cafe" is at position 1 of
    // "cafe muller 5".
    const double plainSearch = bestOf(
        runs,
        [] {},
        [&] { plainRows = plain.select(u"instr(fold(title), ?) > 0"_s, needle.toLower()).size(); });
    report("title CONTAINS[cd] search", storeSearch, plainSearch, rows);
    if (rows != plainRows)
        std::printf("  row counts differ: %zu vs %zu\n", rows, plainRows);

    // The titles as a user reads them (the user's language, case ignored), against the date order.
    FetchRequest byTitle = live;
    // Only the order is replaced; the condition copied from live stays, so both fetches return the
    // same documents and the ratio shows the cost of the sorting.
    byTitle.sortDescriptors = {{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}};
    const double storeByTitle = bestOf(
        runs,
        [] {},
        [&] { rows = store.fetch(byTitle).size(); });
    // Here the ratio compares the store with itself, title order against date order, so report()
    // with its plain SQLite column does not fit.
    std::printf("%-44s store %9.1f ms   by date %9.1f ms   ratio %.2fx   (%zu rows)\n",
                "fetch live documents sorted by title",
                storeByTitle,
                storeFetch,
                storeByTitle / storeFetch,
                rows);
    return 0;
}
