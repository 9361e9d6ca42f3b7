// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/WalCheckpointerPrivate.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

WalCheckpointer::WalCheckpointer(sqlite3 *writer, const QString &path, int thresholdFrames)
    : m_writer(writer)
    , m_thresholdFrames(thresholdFrames)
    , m_database(path, false)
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
    m_idle.wait(guard, [this] { return m_stopping || (!m_requested && !m_running); });
}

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
        m_wake.wait(guard, [this] { return m_stopping || m_requested; });
        if (m_stopping)
            break;
        m_requested = false;
        m_running = true;
        guard.unlock();
        checkpoint();
        guard.lock();
        m_running = false;
        if (!m_requested)
            m_idle.notify_all();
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
