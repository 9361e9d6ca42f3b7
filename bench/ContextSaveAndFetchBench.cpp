// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the contexts over the object store: saving 10,000 changed documents from a private child through
// the main context to disk, and the main context's change event for them, each against the same updates
// written directly with SQLite's C API (to a table of four columns, and to a copy of the store's own
// records table with its indexes); before that the memory of fetching 100,000 documents into the main
// context without their content text (goal: well under 100 MB), and of lookups among many unsaved inserts.

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;
constexpr int changedCount = 10000;
constexpr int roundCount = 5;

// The values of a round: every round writes new ones.
QString renamedTitle(int document, int round)
{
    return u"Renamed %1 in round %2"_s.arg(document).arg(round);
}

QString checkedNotes(int round)
{
    return u"checked in round %1"_s.arg(round);
}

double milliseconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The processor time of the whole process, in milliseconds: on a busy machine it varies far less than
// the wall-clock time, so the benchmark prints both.
double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A phase's wall-clock and processor times.
struct Timing {
    double wall = 0;
    double processor = 0;
};

class Stopwatch
{
public:
    Stopwatch()
        : m_processorStart(processorMilliseconds())
    {
        m_timer.start();
    }

    Timing elapsed() const { return {milliseconds(m_timer), processorMilliseconds() - m_processorStart}; }

private:
    QElapsedTimer m_timer;
    double m_processorStart;
};

std::size_t allocatedBytes()
{
    return mallinfo2().uordblks + mallinfo2().hblkhd;
}

long residentKilobytes()
{
    FILE *statm = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * 4;
}

void check(int code, sqlite3 *db)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void seedStore(SqliteStore &store)
{
    const auto &model = store.sharedModel();
    const EntityDescription &entity = model->requireEntity(u"DocumentSchema"_s);
    std::vector<StoreRecord> records;
    records.reserve(documentCount);
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < documentCount; ++i) {
        StoreRecord r(model, entity);
        r.setValue(u"uid"_s, u"%1"_s.arg(i, 26, 36, QLatin1Char('0')));
        r.setValue(u"title"_s, u"Receipt %1"_s.arg(i));
        r.setValue(u"name"_s, u"Invoice %1"_s.arg(i % 977));
        r.setValue(u"contact"_s, u"C%1"_s.arg(i % 500));
        r.setValue(u"date"_s, start.addSecs(i * 600));
        r.setValue(u"gross"_s, *Decimal::fromParts(1000 + i, -2));
        r.setValue(u"content"_s, u"Receipt text of document %1, total due, thank you. "_s.arg(i).repeated(8));
        records.push_back(std::move(r));
    }
    StoreChanges changes;
    for (const StoreRecord &record : records)
        changes.inserted.push_back(&record);
    store.save(changes);
}

// Lets the write-ahead log settle: waits for a checkpoint under way (the store's own thread runs them
// after large commits) and copies the rest of the log back, so that no phase pays for the one before.
void settleLog(const QString &path)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    sqlite3_busy_timeout(db, 10000);
    // A connection finds the log when it first reads the file; before that it would copy nothing.
    check(sqlite3_exec(db, "PRAGMA journal_mode", nullptr, nullptr, nullptr), db);
    for (int attempt = 0;; ++attempt) {
        int logFrames = -1;
        const int code =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, nullptr);
        // Busy while another connection checkpoints: that one is waited for, then the rest is copied.
        if (code == SQLITE_OK && logFrames == 0 && QFileInfo(path + u"-wal"_s).size() == 0)
            break;
        if (attempt == 5000) {
            std::fprintf(stderr, "the log of %s did not settle\n", qPrintable(path));
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sqlite3_close(db);
}

int compareBytes(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const int common = std::memcmp(a, b, static_cast<size_t>(std::min(lengthA, lengthB)));
    return common != 0 ? common : lengthA - lengthB;
}

// The same documents' updates written by hand with SQLite's C API: one transaction, one prepared
// UPDATE of the title and the notes per row, the same rows and values as the contexts write. The log
// is settled before the timed update and its automatic checkpoint is off, as the store's commits
// leave copying the log to a thread of their own: the reference times the updates and the commit
// alone, as the store's save is timed.
class PlainReference
{
public:
    explicit PlainReference(const QString &path)
        : m_path(path)
    {
        check(sqlite3_open(path.toUtf8().constData(), &m_db), m_db);
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0");
    }

    ~PlainReference() { sqlite3_close(m_db); }

    PlainReference(const PlainReference &) = delete;
    PlainReference &operator=(const PlainReference &) = delete;

    // A table of its own: key, title, notes and content, no index.
    void seedNarrowTable()
    {
        exec("CREATE TABLE records (pk INTEGER PRIMARY KEY, title, notes, content)");
        exec("BEGIN");
        sqlite3_stmt *insert = nullptr;
        check(sqlite3_prepare_v2(m_db,
                                 "INSERT INTO records (title, content) VALUES (?, ?)",
                                 -1,
                                 &insert,
                                 nullptr),
              m_db);
        for (int i = 0; i < documentCount; ++i) {
            const QByteArray title = u"Receipt %1"_s.arg(i).toUtf8();
            const QByteArray content =
                u"Receipt text of document %1, total due, thank you. "_s.arg(i).repeated(8).toUtf8();
            sqlite3_bind_text(insert, 1, title.constData(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert,
                              2,
                              content.constData(),
                              static_cast<int>(content.size()),
                              SQLITE_STATIC);
            check(sqlite3_step(insert), m_db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
    }

    // The store's own records table, its columns, declarations and indexes, and its rows as seeded;
    // none of the store's triggers or search tables.
    void seedStoreTable(const QString &storePath)
    {
        // Decimal columns name the store's collation; the updates never compare by it.
        check(sqlite3_create_collation(m_db, "DKDECIMAL", SQLITE_UTF8, nullptr, compareBytes), m_db);
        sqlite3_stmt *attach = nullptr;
        check(sqlite3_prepare_v2(m_db, "ATTACH ? AS store", -1, &attach, nullptr), m_db);
        const QByteArray storeFile = storePath.toUtf8();
        sqlite3_bind_text(attach, 1, storeFile.constData(), -1, SQLITE_STATIC);
        check(sqlite3_step(attach), m_db);
        sqlite3_finalize(attach);
        std::vector<QByteArray> schema;
        sqlite3_stmt *objects = nullptr;
        check(sqlite3_prepare_v2(m_db,
                                 "SELECT sql FROM store.sqlite_master WHERE tbl_name = 'records' AND sql IS "
                                 "NOT NULL AND type IN ('table', 'index') ORDER BY type = 'index'",
                                 -1,
                                 &objects,
                                 nullptr),
              m_db);
        while (sqlite3_step(objects) == SQLITE_ROW)
            schema.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(objects, 0)));
        sqlite3_finalize(objects);
        exec("BEGIN");
        exec(schema.front().constData());
        exec("INSERT INTO main.records SELECT * FROM store.records");
        for (size_t i = 1; i < schema.size(); ++i)
            exec(schema[i].constData());
        exec("COMMIT");
        exec("DETACH store");
        std::printf("reference table with the store's schema: %zu indexes\n", schema.size() - 1);
    }

    Timing timeUpdate(int round)
    {
        settleLog(m_path);
        const Stopwatch stopwatch;
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt *update = nullptr;
        check(sqlite3_prepare_v2(m_db,
                                 "UPDATE records SET title = ?, notes = ? WHERE pk = ?",
                                 -1,
                                 &update,
                                 nullptr),
              m_db);
        const QByteArray notes = checkedNotes(round).toUtf8();
        for (int i = 1; i <= changedCount; ++i) {
            const QByteArray title = renamedTitle(i, round).toUtf8();
            sqlite3_bind_text(update, 1, title.constData(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(update, 2, notes.constData(), static_cast<int>(notes.size()), SQLITE_STATIC);
            sqlite3_bind_int64(update, 3, i);
            check(sqlite3_step(update), m_db);
            if (sqlite3_changes(m_db) != 1) {
                std::fprintf(stderr, "the reference missed row %d\n", i);
                std::exit(1);
            }
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        exec("COMMIT");
        return stopwatch.elapsed();
    }

private:
    void exec(const char *sql) { check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db); }

    QString m_path;
    sqlite3 *m_db = nullptr;
};

// The rows a round renamed, and the sum of their keys, as the file holds them.
std::pair<long long, long long> renamedRows(const QString &path, int round)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT count(*), coalesce(sum(pk), 0) FROM records WHERE notes = ?1 AND "
                             "title = 'Renamed ' || pk || ' in round ' || ?2",
                             -1,
                             &statement,
                             nullptr),
          db);
    const QByteArray notes = checkedNotes(round).toUtf8();
    sqlite3_bind_text(statement, 1, notes.constData(), static_cast<int>(notes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, round);
    check(sqlite3_step(statement), db);
    const std::pair<long long, long long> rows{sqlite3_column_int64(statement, 0),
                                               sqlite3_column_int64(statement, 1)};
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// One round's times: the references, the saves, the change event and what the saves left to the store's
// own thread.
struct Round {
    Timing plain;
    Timing plainWide;
    Timing childSave;
    double event = 0;
    Timing mainSave;
    double upkeep = 0;

    Timing inAll() const
    {
        return {childSave.wall + mainSave.wall, childSave.processor + mainSave.processor};
    }
};

void printRound(int round, const Round &figures)
{
    const auto line = [&figures](Timing time) {
        return u"%1 ms, ratio %2x (%3x against the store's own schema); processor %4 ms, ratio %5x (%6x)"_s
            .arg(time.wall, 0, 'f', 1)
            .arg(time.wall / figures.plain.wall, 0, 'f', 2)
            .arg(time.wall / figures.plainWide.wall, 0, 'f', 2)
            .arg(time.processor, 0, 'f', 1)
            .arg(time.processor / figures.plain.processor, 0, 'f', 2)
            .arg(time.processor / figures.plainWide.processor, 0, 'f', 2);
    };
    std::printf("round %d\n", round);
    std::printf("  plain SQLite: update %d documents in one transaction: %.1f ms (a table of key, title, "
                "notes and content); %.1f ms (the store's records table and indexes, no triggers or search "
                "tables); processor %.1f ms and %.1f ms\n",
                changedCount,
                figures.plain.wall,
                figures.plainWide.wall,
                figures.plain.processor,
                figures.plainWide.processor);
    std::printf("  child save of %d changed documents into the main context: %s\n",
                changedCount,
                qPrintable(line(figures.childSave)));
    std::printf("    of which until the main context's change event was handled: %.1f ms, ratio %.2fx "
                "(%.2fx)\n",
                figures.event,
                figures.event / figures.plain.wall,
                figures.event / figures.plainWide.wall);
    std::printf("  main context save to disk: %s\n", qPrintable(line(figures.mainSave)));
    std::printf("  child -> main -> disk in all: %s\n", qPrintable(line(figures.inAll())));
    std::printf("  afterwards on the store's own thread (search index): %.1f ms\n", figures.upkeep);
}

void printSummary(const std::vector<Round> &rounds)
{
    struct Figure {
        const char *name;
        double (*time)(const Round &);
    };

    const Figure figures[] = {
        {"child save into the main context", [](const Round &r) { return r.childSave.wall; }},
        {"main context save to disk", [](const Round &r) { return r.mainSave.wall; }},
        {"child -> main -> disk", [](const Round &r) { return r.inAll().wall; }},
    };
    std::printf("over %zu rounds, best / median (goals: child save and save to disk at most 2x, child -> "
                "main -> disk at most 3x):\n",
                rounds.size());
    for (const Figure &figure : figures) {
        std::vector<double> times, narrow, own;
        for (const Round &round : rounds) {
            times.push_back(figure.time(round));
            narrow.push_back(figure.time(round) / round.plain.wall);
            own.push_back(figure.time(round) / round.plainWide.wall);
        }
        const auto bestMedian = [](std::vector<double> values) {
            std::ranges::sort(values);
            return std::pair{values.front(), values[values.size() / 2]};
        };
        const auto [timeBest, timeMedian] = bestMedian(times);
        const auto [narrowBest, narrowMedian] = bestMedian(narrow);
        const auto [ownBest, ownMedian] = bestMedian(own);
        std::printf("  %s: %.1f / %.1f ms; ratio %.2f / %.2fx against the store's own schema, %.2f / %.2fx "
                    "against the table of four columns\n",
                    figure.name,
                    timeBest,
                    timeMedian,
                    ownBest,
                    ownMedian,
                    narrowBest,
                    narrowMedian);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString storePath = dir.filePath(u"store.sqlite"_s);
    auto store =
        std::make_shared<SqliteStore>(storePath, ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    seedStore(*store);
    // The library at rest: the search index has folded in the seeded rows on the store's own thread.
    store->waitUntilIdle();

    // Memory of the whole list, first (so that resident memory is not reused memory), in a fresh main
    // context.
    {
        settleLog(storePath);
        auto main = ManagedObjectContext::makeMainContext(store);
        const std::size_t allocatedBefore = allocatedBytes();
        const long residentBefore = residentKilobytes();
        QElapsedTimer timer;
        timer.start();
        const auto objects = main->fetch({u"DocumentSchema"_s});
        const double fetchTime = milliseconds(timer);
        const double allocated = static_cast<double>(allocatedBytes() - allocatedBefore) / 1048576.0;
        const double resident = static_cast<double>(residentKilobytes() - residentBefore) / 1024.0;
        std::printf("fetch %lld documents into the main context without content: %.1f ms, "
                    "%.1f MB allocated, %.1f MB more resident (goal: well under 100 MB)\n",
                    static_cast<long long>(objects.size()),
                    fetchTime,
                    allocated,
                    resident);
    }

    // Many inserts before one save, as a large JSON import or a copy makes them: each new document looks
    // up a record of another entity (the settings), which must not judge every unsaved document.
    {
        constexpr int insertCount = 20000;
        auto main = ManagedObjectContext::makeMainContext(store);
        FetchRequest settings{u"SettingsSchema"_s};
        settings.fetchLimit = 1;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < insertCount; ++i) {
            main->insertObject(u"DocumentSchema"_s)->setValue(u"title"_s, u"unsaved %1"_s.arg(i));
            main->fetch(settings);
        }
        const double insertTime = milliseconds(timer);
        std::printf("%d unsaved inserts, each followed by a settings lookup: %.1f ms, %.1f us per insert\n",
                    insertCount,
                    insertTime,
                    insertTime * 1000.0 / insertCount);
    }

    // The store's records alone, for comparison.
    {
        const std::size_t allocatedBefore = allocatedBytes();
        const auto records = store->fetch({u"DocumentSchema"_s});
        std::printf("the store's %zu records alone: %.1f MB allocated\n",
                    records.size(),
                    static_cast<double>(allocatedBytes() - allocatedBefore) / 1048576.0);
    }
    // The references' tables, the store's as seeded included, before the store's rows change.
    PlainReference narrow(dir.filePath(u"plain.sqlite"_s));
    narrow.seedNarrowTable();
    PlainReference wide(dir.filePath(u"plain-store-schema.sqlite"_s));
    wide.seedStoreTable(storePath);
    // Rounds of the same work, each on fresh contexts with new values, each beside the references doing
    // the same: one round's figures swing with the machine, the best and median of the rounds less.
    std::vector<Round> rounds;
    for (int round = 1; round <= roundCount; ++round) {
        auto main = ManagedObjectContext::makeMainContext(store);
        auto child = main->makePrivateChild();
        double eventTime = 0;
        qsizetype eventObjects = 0;
        QElapsedTimer eventTimer;
        QObject::connect(main.get(),
                         &ManagedObjectContext::objectsDidChange,
                         [&](const ObjectsDidChangeEvent &event) {
                             // What an observer does: read every changed object's old values.
                             for (const ChangeSet &set : event.changeSets)
                                 for (const ObjectChange &change : set.updated)
                                     eventObjects += change.oldValues.contains(u"title"_s) ? 1 : 0;
                             eventTime = milliseconds(eventTimer);
                         });
        child->performAndWait([&] {
            FetchRequest request{u"DocumentSchema"_s};
            request.fetchLimit = changedCount;
            request.sortDescriptors = {{u"date"_s}};
            int n = 0;
            for (ManagedObject *document : child->fetch(request)) {
                ++n;
                document->setValue(u"title"_s, renamedTitle(n, round));
                document->setValue(u"notes"_s, checkedNotes(round));
            }
        });
        // The references next to the store's saves, each after its log settled.
        Round figures;
        figures.plain = narrow.timeUpdate(round);
        figures.plainWide = wide.timeUpdate(round);

        settleLog(storePath);
        std::optional<Stopwatch> stopwatch(std::in_place);
        eventTimer.start();
        bool saved = false;
        child->performAndWait([&] { saved = child->save(); });
        figures.childSave = stopwatch->elapsed();
        figures.event = eventTime;
        settleLog(storePath);
        stopwatch.emplace();
        saved = main->save() && saved;
        figures.mainSave = stopwatch->elapsed();
        if (!saved) {
            std::fprintf(stderr, "a save failed\n");
            return 1;
        }
        // What the save left to the store's own thread (the search index's rows), done before the next
        // round: it runs once the saves pause, not within them.
        stopwatch.emplace();
        store->waitUntilIdle();
        figures.upkeep = stopwatch->elapsed().wall;
        settleLog(storePath);
        const auto storeRows = renamedRows(storePath, round);
        for (const QString &path :
             {dir.filePath(u"plain.sqlite"_s), dir.filePath(u"plain-store-schema.sqlite"_s)}) {
            if (renamedRows(path, round) != storeRows || storeRows.first != changedCount
                || eventObjects != changedCount) {
                std::fprintf(stderr, "the references wrote other rows than the store\n");
                return 1;
            }
        }
        printRound(round, figures);
        rounds.push_back(figures);
    }
    printSummary(rounds);
    return 0;
}
