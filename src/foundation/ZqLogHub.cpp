// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogHub.h"

// Passes log lines and flushes, on the calling thread, to the handlers in one copy-on-write list,
// so a change to the list does not disturb a dispatch already under way.
ZqLogHub::ZqLogHub() = default;

ZqLogHub &ZqLogHub::shared()
{
    // Deliberately never destroyed: threads may still log while static objects are torn down at exit.
    static ZqLogHub *const hub = new ZqLogHub;
    return *hub;
}

void ZqLogHub::addHandler(const std::shared_ptr<ZqLogHandler> &handler)
{
    m_handlers.add(handler);
}

void ZqLogHub::removeHandler(const ZqLogHandler *handler)
{
    m_handlers.remove(handler);
}

void ZqLogHub::log(ZqLogLevel level,
                   const char *file,
                   const char *function,
                   int line,
                   const std::optional<QString> &context,
                   const QString &message,
                   const QVariant &userInfo)
{
    // Holding the snapshot keeps the list alive for the whole loop, even when a handler removes
    // itself inside log().
    const std::shared_ptr<const HandlerList> snapshot = m_handlers.snapshot();
    for (const auto &handler : *snapshot)
        handler->log(level, file, function, line, context, message, userInfo);
}

void ZqLogHub::flush()
{
    // A handler added during this loop is not flushed by it.
    const std::shared_ptr<const HandlerList> snapshot = m_handlers.snapshot();
    for (const auto &handler : *snapshot)
        handler->flush();
}

std::shared_ptr<const ZqLogHub::HandlerList> ZqLogHub::handlers() const
{
    return m_handlers.snapshot();
}
