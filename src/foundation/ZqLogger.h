// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogHandler.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <source_location>

// The logger every call site uses: a context and the handler it forwards to (the shared hub).
class ZqLogger
{
public:
    ZqLogger(std::optional<QString> context, std::shared_ptr<ZqLogHandler> handler);
    virtual ~ZqLogger() = default;

    const std::optional<QString> &context() const { return m_context; }

    ZqLogHandler &handler() const { return *m_handler; }

    // Development-only output; silent in this application.
    virtual void dev(const QString &message,
                     const QVariant &userInfo,
                     const char *fileName,
                     const char *functionName,
                     int lineNumber,
                     int columnNumber);
    // Always true; neither the condition nor the message is evaluated.
    virtual bool devAssert(const std::function<bool()> &condition,
                           const std::function<QString()> &message,
                           const char *file,
                           int line);

private:
    std::optional<QString> m_context;
    std::shared_ptr<ZqLogHandler> m_handler;
};

// The one global logger (`log` elsewhere; the name would clash with the C library's log()). Its first use
// creates the hub, registers the file-logger forwarder and only then creates the logger.
ZqLogger &zqLog();

// Call-site helpers: each passes its fixed level, the caller's file, function and line, the logger's
// context and the message. Messages start with a hashtag naming the area ("#sync ...").
void zqLogLine(ZqLogLevel level,
               const QString &message,
               const QVariant &userInfo = {},
               std::source_location where = std::source_location::current());
void zqLogError(const QString &message,
                const QVariant &userInfo = {},
                std::source_location where = std::source_location::current());
void zqLogWarning(const QString &message,
                  const QVariant &userInfo = {},
                  std::source_location where = std::source_location::current());
void zqLogUserWarn(const QString &message,
                   const QVariant &userInfo = {},
                   std::source_location where = std::source_location::current());
void zqLogUser(const QString &message,
               const QVariant &userInfo = {},
               std::source_location where = std::source_location::current());
void zqLogInfo(const QString &message,
               const QVariant &userInfo = {},
               std::source_location where = std::source_location::current());
void zqLogTimer(const QString &message,
                const QVariant &userInfo = {},
                std::source_location where = std::source_location::current());
void zqLogDebug(const QString &message,
                const QVariant &userInfo = {},
                std::source_location where = std::source_location::current());
