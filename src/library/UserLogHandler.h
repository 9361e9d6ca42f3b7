// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogHandler.h"

#include <QPointer>

class UserLogStore;

// The log-hub handler that feeds one library's user log: lines of exactly the levels error (1), userWarn
// (7) and user (15) reach the store on the main thread; every other level is dropped. Holds the store
// weakly: lines that arrive after the store is gone are dropped. Called from any thread.
class UserLogHandler : public ZqLogHandler
{
public:
    explicit UserLogHandler(UserLogStore *store);

    void log(ZqLogLevel level,
             const char *file,
             const char *function,
             int line,
             const std::optional<QString> &context,
             const QString &message,
             const QVariant &userInfo) override;

    void flush() override {}

private:
    QPointer<UserLogStore> m_store;
};
