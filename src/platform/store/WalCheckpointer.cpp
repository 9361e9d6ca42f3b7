// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/SearchIndexPrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/WalCheckpointerPrivate.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Runs two kinds of upkeep on one thread, checkpoints and search index steps, driven by flags
// under m_lock. The writer's commit hook and the index requests set flags and notify m_wake; run()
// takes them, works unlocked on its own connection and puts back what is left. A requested
// checkpoint goes before index work, and index work also waits until no WriterTurn is alive.
// waitUntilIdle() sleeps on m_idle until no flag is set and no step runs. The destructor removes
// the hook before it stops the thread.
WalCheckpointer::WalCheckpointer(sqlite3 *writer,
                                 const QString &path,
                                 int thresholdFrames,
                                 const QStringList &searchColumns)
    : m_writer(writer)
    , m_thresholdFrames(thresholdFrames)
    , m_database(path, false)
    , m_statements(m_database.handle())
    , m_searchColumns(searchColumns)
{
    // A connection finds the log when it first reads the file; until then it would checkpoint nothing.
    m_database.execute(u"PRAGMA journal_mode"_s);
    // Replaces the automatic checkpoint, which is itself a hook of this kind.
    sqlite3_wal_autocheckpoint(m_writer, 0);
    sqlite3_wal_hook(m_writer, &WalCheckpointer::walCommitted, this);
    m_thread = std::thread(&WalCheckpointer::run, this);
}

WalCheckpointer::~WalCheckpointer()
{
    sqlite3_wal_hook(m_writer, nullptr, nullptr);
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void WalCheckpointer::waitUntilIdle()
{
    std::unique_lock guard(m_lock);
    // m_running counts as well, since run() clears the request flags before the work itself
    // starts.
    m_idle.wait(guard, [this] {
        return m_stopping || (!m_requested && !m_mergeWanted && !m_foldWanted && !m_running);
    });
}

void WalCheckpointer::requestMerge()
{
    requestIndexWork(false);
}

void WalCheckpointer::requestFold()
{
    requestIndexWork(true);
}

void WalCheckpointer::requestIndexWork(bool fold)
{
    if (m_searchColumns.isEmpty())
        return;
    {
        std::lock_guard guard(m_lock);
        m_mergeWanted = true;
        // A fold asked for earlier stays wanted when a plain merge request follows; m_foldWanted
        // is set only along with m_mergeWanted, the flag run() wakes for.
        m_foldWanted = m_foldWanted || fold;
        ++m_mergeRequests;
    }
    m_wake.notify_one();
}

WalCheckpointer::WriterTurn::WriterTurn(WalCheckpointer &checkpointer)
    : m_checkpointer(checkpointer)
{
    std::lock_guard guard(m_checkpointer.m_lock);
    ++m_checkpointer.m_writers;
}

WalCheckpointer::WriterTurn::~WriterTurn()
{
    {
        std::lock_guard guard(m_checkpointer.m_lock);
        --m_checkpointer.m_writers;
    }
    m_checkpointer.m_wake.notify_one();
}

// Runs inside the writer's commit, so it only sets a flag. `frames` is the whole log's length:
// with a threshold of 1000, 999 frames ask for nothing and 1000 ask for a checkpoint. A result
// other than SQLITE_OK would surface as an error of the commit.
int WalCheckpointer::walCommitted(void *checkpointer, sqlite3 *, const char *, int frames)
{
    auto *self = static_cast<WalCheckpointer *>(checkpointer);
    if (frames < self->m_thresholdFrames)
        return SQLITE_OK;
    {
        std::lock_guard guard(self->m_lock);
        self->m_requested = true;
    }
    self->m_wake.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stopping || m_requested || (m_mergeWanted && m_writers == 0); });
        if (m_stopping)
            break;
        // Example: with 5 requests counted and 4 at the last pause, the thread waits 20 ms; a
        // sixth request ends the wait and starts it anew, while silence records 5, and the next
        // steps skip the pause.
        if (!m_requested && m_mergeRequests != m_mergeRequestsAtPause) {
            const std::uint64_t requests = m_mergeRequests;
            if (m_wake.wait_for(guard, mergePause, [&] {
                    return m_stopping || m_requested || m_writers > 0 || m_mergeRequests != requests;
                }))
                continue; // a checkpoint first, or another save: the pause starts again
            m_mergeRequestsAtPause = requests;
        }
        const bool merging = !m_requested;
        const bool folding = merging && m_foldWanted;
        // Cleared before unlocking, so that a request arriving during the work sets its flag again
        // and is not lost.
        m_requested = false;
        m_mergeWanted = m_mergeWanted && !merging;
        m_foldWanted = m_foldWanted && !folding;
        m_running = true;
        guard.unlock();
        const auto stepStart = std::chrono::steady_clock::now();
        bool folded = false;
        bool more = false;
        if (merging) {
            // The rows large saves left stale first: until then searches judge them by their texts.
            folded = folding && indexStep(true);
            // While a fold step reports more, no merge step runs; a fold that reports nothing left
            // is followed by one at once.
            more = folded || indexStep(false);
            if (!more)
                checkpoint(); // the merges' pages, which no commit of the writer reports
        } else {
            checkpoint();
        }
        const auto stepTime = std::chrono::steady_clock::now() - stepStart;
        guard.lock();
        m_running = false;
        m_foldWanted = m_foldWanted || folded;
        m_mergeWanted = m_mergeWanted || more;
        if (!m_requested && !m_mergeWanted)
            m_idle.notify_all();
        // A 30 ms step rests 30 ms, a 200 ms step 50 ms; a checkpoint request or the stop cuts the
        // rest short.
        if (more)
            m_wake.wait_for(guard,
                            std::min<std::chrono::steady_clock::duration>(stepTime, longestRest),
                            [this] { return m_stopping || m_requested; });
    }
    m_idle.notify_all();
}

void WalCheckpointer::checkpoint()
{
    int logFrames = 0;
    int copiedFrames = 0;
    const int code = sqlite3_wal_checkpoint_v2(m_database.handle(),
                                               nullptr,
                                               SQLITE_CHECKPOINT_PASSIVE,
                                               &logFrames,
                                               &copiedFrames);
    // Busy only while another connection checkpoints the same log; the next commit asks again.
    if (code != SQLITE_OK && (code & 0xff) != SQLITE_BUSY)
        zqLogWarning(u"#store checkpoint failed: "_s + m_database.lastError());
}

// False ends the round, also on a StoreError, which is caught here because an exception leaving
// the thread's function would end the process.
bool WalCheckpointer::indexStep(bool fold)
{
    try {
        if (!fold)
            return mergeSearchIndex(m_database.handle(), m_searchColumns, mergeStepPages);
        return foldSearchIndexStep(
            m_database,
            m_searchColumns,
            foldStepRows,
            [this](const QString &sql) -> SqliteStatement & { return m_statements.statement(sql); });
    } catch (const StoreError &error) {
        // Busy while a save writes: that save asks again once it committed.
        if ((sqlite3_errcode(m_database.handle()) & 0xff) != SQLITE_BUSY)
            zqLogWarning(u"#store search index upkeep failed: "_s + error.detail());
        return false;
    }
}
