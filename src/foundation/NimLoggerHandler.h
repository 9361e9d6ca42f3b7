// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogHandler.h"

#include <memory>

class NimLog;

// Forwards every line of the hub to the process's file logger; the user info is dropped.
class NimLoggerHandler : public ZqLogHandler
{
public:
    explicit NimLoggerHandler(NimLog &fileLogger);

    // The one forwarder of the process, created on first use.
    static std::shared_ptr<NimLoggerHandler> shared();

    void log(ZqLogLevel level,
             const char *file,
             const char *function,
             int line,
             const std::optional<QString> &context,
             const QString &message,
             const QVariant &userInfo) override;
    void flush() override;

private:
    NimLog &m_handler;
};
