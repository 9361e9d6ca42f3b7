// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/KeyScanReadersPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"
#include "platform/store/StoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace
{

// More readers than this share the memory bus more than they add.
constexpr unsigned mostReaders = 4;

std::int64_t dataVersion(sqlite3 *db)
{
    SqliteStatement version(db, u"PRAGMA data_version"_s);
    return version.step() ? version.int64(0) : -1;
}

unsigned readerCount()
{
    return std::clamp(std::thread::hardware_concurrency(), 1U, mostReaders);
}

} // namespace

struct KeyScanReaders::Reader {
    explicit Reader(const QString &path)
        : db(path, false)
    {
        registerStoreFunctions(db.handle());
        sqlite3_busy_timeout(db.handle(), 5000);
        db.execute(u"PRAGMA query_only = 1"_s);
        db.execute(u"PRAGMA cache_size = -8192"_s);
        db.execute(u"PRAGMA mmap_size = 268435456"_s);
        db.execute(u"PRAGMA temp_store = MEMORY"_s);
    }

    SqliteStatement &statement(const QString &sql)
    {
        if (statements.size() > 64)
            statements.clear(); // search texts vary: keep the cache bounded
        auto found = statements.find(sql);
        if (found == statements.end())
            found = statements.emplace(sql, std::make_unique<SqliteStatement>(db.handle(), sql)).first;
        found->second->reset();
        return *found->second;
    }

    // The keys of its range, or the failure to hand on.
    void read(const QString &sql, const QList<StoreValue> &bindings)
    {
        try {
            SqliteStatement &select = statement(sql);
            bindAll(select, bindings);
            while (select.step())
                keys.push_back(sqlite3_column_int64(select.handle(), 0));
            select.reset();
        } catch (...) {
            failure = std::current_exception();
        }
    }

    SqliteDatabase db;
    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> statements;
    std::vector<std::int64_t> keys;
    std::exception_ptr failure;
};

KeyScanReaders::KeyScanReaders(sqlite3 *live, std::uint64_t fewestKeys)
    : m_live(live)
    , m_fewestKeys(fewestKeys)
{
}

KeyScanReaders::~KeyScanReaders() = default;

bool KeyScanReaders::open()
{
    if (!m_readers.empty() || m_unusable)
        return !m_unusable;
    const QString path = QString::fromUtf8(sqlite3_db_filename(m_live, "main"));
    try {
        while (m_readers.size() < readerCount())
            m_readers.push_back(std::make_unique<Reader>(path));
    } catch (const StoreError &error) {
        // The caller's connection reads alone, as before there were readers.
        zqLogWarning(u"#store no parallel readers: "_s + QString::fromUtf8(error.what()));
        m_readers.clear();
        m_unusable = true;
    }
    return !m_unusable;
}

std::optional<std::vector<std::int64_t>> KeyScanReaders::selectKeys(const QString &sql,
                                                                    const QList<StoreValue> &bindings)
{
    if (!sqlite3_get_autocommit(m_live))
        return std::nullopt;
    // Equal parts of the keys the records hold; the first and the last part are open-ended, so that
    // together they cover every key the statement may answer.
    SqliteStatement bounds(m_live, u"SELECT (SELECT min(pk) FROM records), (SELECT max(pk) FROM records)"_s);
    if (!bounds.step() || bounds.isNull(0))
        return std::nullopt;
    const std::int64_t lowest = bounds.int64(0);
    const std::int64_t highest = bounds.int64(1);
    bounds.reset();
    // The span in unsigned arithmetic, which wraps where signed would overflow; every boundary lies
    // between the two.
    const auto span = static_cast<std::uint64_t>(highest) - static_cast<std::uint64_t>(lowest);
    const auto parts = static_cast<std::uint64_t>(readerCount());
    if (parts < 2 || span < std::max<std::uint64_t>(m_fewestKeys, parts) || !open()
        || m_readers.size() != parts)
        return std::nullopt;
    const std::uint64_t width = span / parts + 1;
    const auto boundary = [&](std::uint64_t part) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(lowest) + std::min(part * width, span));
    };

    // The readers begin their read transactions while no other connection commits: the live
    // connection's data version, read before and after, tells. Then they all read the one snapshot.
    const std::int64_t before = dataVersion(m_live);

    struct Ending {
        std::vector<std::unique_ptr<Reader>> &readers;

        ~Ending()
        {
            for (const auto &reader : readers) {
                reader->keys.clear();
                reader->failure = nullptr;
                if (!sqlite3_get_autocommit(reader->db.handle()))
                    sqlite3_exec(reader->db.handle(), "COMMIT", nullptr, nullptr, nullptr);
            }
        }
    } ending{m_readers};

    for (const auto &reader : m_readers) {
        reader->db.execute(u"BEGIN"_s);
        reader->db.queryInt(u"PRAGMA schema_version"_s);
    }
    if (dataVersion(m_live) != before)
        return std::nullopt;

    const QString ranged = u"SELECT pk FROM ("_s + sql + u") WHERE pk >= ? AND pk <= ?"_s;
    std::vector<QList<StoreValue>> rangeBindings;
    for (std::uint64_t part = 0; part < parts; ++part) {
        QList<StoreValue> own = bindings;
        own.append(part == 0 ? std::numeric_limits<std::int64_t>::min() : boundary(part));
        own.append(part == parts - 1 ? std::numeric_limits<std::int64_t>::max() : boundary(part + 1) - 1);
        rangeBindings.push_back(std::move(own));
    }
    {
        std::vector<std::jthread> workers;
        for (size_t part = 1; part < m_readers.size(); ++part) {
            try {
                workers.emplace_back([&, part] { m_readers[part]->read(ranged, rangeBindings[part]); });
            } catch (const std::system_error &) {
                // No thread to be had: this part is read here.
                m_readers[part]->read(ranged, rangeBindings[part]);
            }
        }
        m_readers.front()->read(ranged, rangeBindings.front());
    }
    size_t total = 0;
    for (const auto &reader : m_readers) {
        if (reader->failure)
            std::rethrow_exception(reader->failure);
        total += reader->keys.size();
    }
    std::vector<std::int64_t> keys;
    keys.reserve(total);
    for (const auto &reader : m_readers)
        keys.insert(keys.end(), reader->keys.begin(), reader->keys.end());
    return keys;
}
