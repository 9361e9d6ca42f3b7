// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the contexts over the object store: saving 10,000 changed documents from a private child through
// the main context to disk, and the main context's change event for them, each against the same updates
// written directly with SQLite's C API; then the memory of fetching 100,000 documents into the main
// context without their content text (goal: well under 100 MB).

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;
constexpr int changedCount = 10000;

double milliseconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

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

// The same documents' updates written by hand: one transaction, one UPDATE per row.
double plainUpdate(const QString &path)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr),
        db);
    check(sqlite3_exec(db,
                       "CREATE TABLE docs (pk INTEGER PRIMARY KEY, title, notes, content)",
                       nullptr,
                       nullptr,
                       nullptr),
          db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO docs (title, content) VALUES (?, ?)", -1, &insert, nullptr),
          db);
    for (int i = 0; i < documentCount; ++i) {
        const QByteArray title = u"Receipt %1"_s.arg(i).toUtf8();
        const QByteArray content =
            u"Receipt text of document %1, total due, thank you. "_s.arg(i).repeated(8).toUtf8();
        sqlite3_bind_text(insert, 1, title.constData(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, content.constData(), static_cast<int>(content.size()), SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);

    QElapsedTimer timer;
    timer.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *update = nullptr;
    check(sqlite3_prepare_v2(db, "UPDATE docs SET title = ?, notes = ? WHERE pk = ?", -1, &update, nullptr),
          db);
    for (int i = 1; i <= changedCount; ++i) {
        const QByteArray title = u"Renamed %1"_s.arg(i).toUtf8();
        sqlite3_bind_text(update, 1, title.constData(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, "checked", -1, SQLITE_STATIC);
        sqlite3_bind_int64(update, 3, i);
        check(sqlite3_step(update), db);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double elapsed = milliseconds(timer);
    sqlite3_close(db);
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    auto store = std::make_shared<SqliteStore>(dir.filePath(u"store.sqlite"_s),
                                               ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    seedStore(*store);
    const double plain = plainUpdate(dir.filePath(u"plain.sqlite"_s));

    // Memory of the whole list, first (so that resident memory is not reused memory), in a fresh main
    // context.
    {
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

    // The store's records alone, for comparison.
    {
        const std::size_t allocatedBefore = allocatedBytes();
        const auto records = store->fetch({u"DocumentSchema"_s});
        std::printf("the store's %zu records alone: %.1f MB allocated\n",
                    records.size(),
                    static_cast<double>(allocatedBytes() - allocatedBefore) / 1048576.0);
    }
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
            document->setValue(u"title"_s, u"Renamed %1"_s.arg(++n));
            document->setValue(u"notes"_s, u"checked"_s);
        }
    });
    QElapsedTimer timer;
    timer.start();
    eventTimer.start();
    bool saved = false;
    child->performAndWait([&] { saved = child->save(); });
    const double childSave = milliseconds(timer);
    timer.restart();
    saved = main->save() && saved;
    const double mainSave = milliseconds(timer);
    if (!saved) {
        std::fprintf(stderr, "a save failed\n");
        return 1;
    }
    std::printf("plain SQLite: update %d documents in one transaction: %.1f ms\n", changedCount, plain);
    std::printf("child save of %d changed documents into the main context: %.1f ms, ratio %.2fx\n",
                changedCount,
                childSave,
                childSave / plain);
    std::printf("  of which until the main context's change event was handled (%lld objects): %.1f ms, "
                "ratio %.2fx\n",
                static_cast<long long>(eventObjects),
                eventTime,
                eventTime / plain);
    std::printf("main context save to disk: %.1f ms, ratio %.2fx\n", mainSave, mainSave / plain);
    std::printf("child -> main -> disk in all: %.1f ms, ratio %.2fx\n",
                childSave + mainSave,
                (childSave + mainSave) / plain);
    return 0;
}
