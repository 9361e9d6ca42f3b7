// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogLevel.h"

#include <QString>

#include <optional>

// Receives every line logged through the process's file logger (NimLog), whatever the file's own level
// limit, on the thread that logs. Must be thread-safe. A line it logs itself from inside logLevel() goes to
// the file only, never back to the handlers.
class NimLogHandler
{
public:
    virtual ~NimLogHandler() = default;

    // file and function are the call site's texts and may be null.
    virtual void logLevel(ZqLogLevel level,
                          const char *file,
                          const char *function,
                          int line,
                          const std::optional<QString> &context,
                          const QString &message) = 0;
    virtual void flush() = 0;
};
