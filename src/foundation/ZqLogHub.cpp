// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogHub.h"

#include <algorithm>

ZqLogHub::ZqLogHub()
    : m_handlers(std::make_shared<const HandlerList>())
{
}

ZqLogHub &ZqLogHub::shared()
{
    // Deliberately never destroyed: threads may still log while static objects are torn down at exit.
    static ZqLogHub *const hub = new ZqLogHub;
    return *hub;
}

void ZqLogHub::addHandler(const std::shared_ptr<ZqLogHandler> &handler)
{
    if (!handler)
        return;
    std::lock_guard guard(m_writeLock);
    const std::shared_ptr<const HandlerList> current = m_handlers.load();
    if (std::any_of(current->begin(), current->end(), [&](const auto &entry) { return entry == handler; }))
        return;
    auto next = std::make_shared<HandlerList>(*current);
    next->push_back(handler);
    m_handlers.store(std::move(next));
}

void ZqLogHub::removeHandler(const ZqLogHandler *handler)
{
    std::lock_guard guard(m_writeLock);
    const std::shared_ptr<const HandlerList> current = m_handlers.load();
    auto next = std::make_shared<HandlerList>(*current);
    const auto removed = std::erase_if(*next, [&](const auto &entry) { return entry.get() == handler; });
    if (removed > 0)
        m_handlers.store(std::move(next));
}

void ZqLogHub::log(ZqLogLevel level,
                   const char *file,
                   const char *function,
                   int line,
                   const std::optional<QString> &context,
                   const QString &message,
                   const QVariant &userInfo)
{
    const std::shared_ptr<const HandlerList> snapshot = m_handlers.load();
    for (const auto &handler : *snapshot)
        handler->log(level, file, function, line, context, message, userInfo);
}

void ZqLogHub::flush()
{
    const std::shared_ptr<const HandlerList> snapshot = m_handlers.load();
    for (const auto &handler : *snapshot)
        handler->flush();
}

std::shared_ptr<const ZqLogHub::HandlerList> ZqLogHub::handlers() const
{
    return m_handlers.load();
}
