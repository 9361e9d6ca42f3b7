// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"

#include "foundation/NimLoggerHandler.h"
#include "foundation/ZqLogHub.h"

#include <utility>

// Funnels the free logging functions into one process-wide logger. A helper such as zqLogInfo()
// adds its level and calls zqLogLine(), which gets the logger from zqLog(), unpacks the source
// location and passes the record to the logger's handler. That handler is a thin forwarder which
// looks up the shared hub for each record. No level is filtered on this path; a threshold is up to
// the handlers behind the hub.
ZqLogger::ZqLogger(std::optional<QString> context, std::shared_ptr<ZqLogHandler> handler)
    : m_context(std::move(context))
    , m_handler(std::move(handler))
{
}

// The body is empty, but the caller has still built the message and user info before getting here.
void ZqLogger::dev(const QString &, const QVariant &, const char *, const char *, int, int) {}

bool ZqLogger::devAssert(const std::function<bool()> &, const std::function<QString()> &, const char *, int)
{
    return true;
}

namespace
{

// The hub is owned by ZqLogHub::shared(); the logger only needs a handler reference that never dies.
struct HubReference : ZqLogHandler {
    void log(ZqLogLevel level,
             const char *file,
             const char *function,
             int line,
             const std::optional<QString> &context,
             const QString &message,
             const QVariant &userInfo) override
    {
        ZqLogHub::shared().log(level, file, function, line, context, message, userInfo);
    }

    void flush() override { ZqLogHub::shared().flush(); }
};

} // namespace

ZqLogger &zqLog()
{
    // The static's initializer runs once, even when several threads log first; the others wait for
    // it. Nothing called inside it may use zqLog(), which would re-enter the unfinished
    // initialization. The logger is never deleted, so static destructors can still log.
    static ZqLogger *const logger = [] {
        ZqLogHub &hub = ZqLogHub::shared();
        hub.addHandler(NimLoggerHandler::shared());
        return new ZqLogger(std::nullopt, std::make_shared<HubReference>());
    }();
    return *logger;
}

void zqLogLine(ZqLogLevel level, const QString &message, const QVariant &userInfo, std::source_location where)
{
    ZqLogger &logger = zqLog();
    logger.handler().log(level,
                         where.file_name(),
                         where.function_name(),
                         static_cast<int>(where.line()),
                         logger.context(),
                         message,
                         userInfo);
}

// Passing the location on matters: left out, the default argument would record this function
// instead of the caller.
void zqLogError(const QString &message, const QVariant &userInfo, std::source_location where)
{
    zqLogLine(ZqLogLevel_error, message, userInfo, where);
}

void zqLogWarning(const QString &message, const QVariant &userInfo, std::source_location where)
{
    zqLogLine(ZqLogLevel_warning, message, userInfo, where);
}

// Level 7 lies between warning (3) and user (15), so a handler that accepts levels up to 7 takes
// this record and drops zqLogUser().
void zqLogUserWarn(const QString &message, const QVariant &userInfo, std::source_location where)
{
    zqLogLine(ZqLogLevel_userWarn, message, userInfo, where);
}

void zqLogUser(const QString &message, const QVariant &userInfo, std::source_location where)
{
    zqLogLine(ZqLogLevel_user, message, userInfo, where);
}

void zqLogInfo(const QString &message, const QVariant &userInfo, std::source_location where)
{
    zqLogLine(ZqLogLevel_info, message, userInfo, where);
}

void zqLogTimer(const QString &message, const QVariant &userInfo, std::source_location where)
{
    zqLogLine(ZqLogLevel_timer, message, userInfo, where);
}

void zqLogDebug(const QString &message, const QVariant &userInfo, std::source_location where)
{
    zqLogLine(ZqLogLevel_debug, message, userInfo, where);
}
