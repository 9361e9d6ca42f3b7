// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqCopyOnWriteList.h"
#include "foundation/ZqLogHandler.h"

#include <memory>

// The one process-wide log hub: hands every line to each registered handler, in registration order,
// on the calling thread. Dispatch reads an immutable snapshot of the handler list and takes no lock;
// adding or removing a handler publishes a new snapshot.
class ZqLogHub : public ZqLogHandler
{
public:
    using HandlerList = ZqCopyOnWriteList<ZqLogHandler>::Entries;

    ZqLogHub();

    // Created on first use, never destroyed.
    static ZqLogHub &shared();

    // Adds the handler once: a second add of the same object changes nothing.
    void addHandler(const std::shared_ptr<ZqLogHandler> &handler);
    // Removes every entry of that object; removing an unknown handler changes nothing. A line being
    // dispatched at the same time may still reach it.
    void removeHandler(const ZqLogHandler *handler);

    void log(ZqLogLevel level,
             const char *file,
             const char *function,
             int line,
             const std::optional<QString> &context,
             const QString &message,
             const QVariant &userInfo) override;
    void flush() override;

    std::shared_ptr<const HandlerList> handlers() const;

private:
    ZqCopyOnWriteList<ZqLogHandler> m_handlers;
};
