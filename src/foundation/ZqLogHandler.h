// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogLevel.h"

#include <QString>
#include <QVariant>

#include <optional>

// Receives every log line the hub dispatches. Called from any thread, never under the hub's lock,
// so an implementation must be thread-safe and may add or remove handlers from inside log().
class ZqLogHandler
{
public:
    virtual ~ZqLogHandler() = default;

    // file and function are the call site's compile-time texts; userInfo is invalid at ordinary call sites.
    virtual void log(ZqLogLevel level,
                     const char *file,
                     const char *function,
                     int line,
                     const std::optional<QString> &context,
                     const QString &message,
                     const QVariant &userInfo) = 0;
    virtual void flush() = 0;
};
