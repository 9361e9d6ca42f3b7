// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimLoggerHandler.h"

#include "foundation/NimLog.h"

// Hands each hub log line to a NimLog argument by argument and passes flush() on the same way. It
// keeps only a reference, so the file logger must outlive it.
NimLoggerHandler::NimLoggerHandler(NimLog &fileLogger)
    : m_handler(fileLogger)
{
}

std::shared_ptr<NimLoggerHandler> NimLoggerHandler::shared()
{
    // Initialised once even when threads arrive together; NimLog::sharedObject() runs first, so
    // the file logger exists before its forwarder.
    static const std::shared_ptr<NimLoggerHandler> forwarder =
        std::make_shared<NimLoggerHandler>(NimLog::sharedObject());
    return forwarder;
}

void NimLoggerHandler::log(ZqLogLevel level,
                           const char *file,
                           const char *function,
                           int line,
                           const std::optional<QString> &context,
                           const QString &message,
                           const QVariant &)
{
    m_handler.logLevel(level, file, function, line, context, message);
}

void NimLoggerHandler::flush()
{
    m_handler.flush();
}
