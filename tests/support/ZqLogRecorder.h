// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Records every line the shared log hub dispatches while it lives; for tests that check log lines.
class ZqLogRecorder
{
public:
    struct Line {
        ZqLogLevel level;
        QString message;
        std::string file;        // as the caller's source location names it
        std::string function;    // likewise
        QVariant userInfo;       // e.g. the help link of a line for the user log
        bool mainThread = false; // logged on the application's main thread
    };

    ZqLogRecorder()
        : m_handler(std::make_shared<Handler>())
    {
        zqLog(); // the hub's first use registers the file logger; do it before we count lines
        ZqLogHub::shared().addHandler(m_handler);
    }

    ~ZqLogRecorder() { ZqLogHub::shared().removeHandler(m_handler.get()); }

    ZqLogRecorder(const ZqLogRecorder &) = delete;
    ZqLogRecorder &operator=(const ZqLogRecorder &) = delete;

    std::vector<Line> lines() const
    {
        std::lock_guard guard(m_handler->lock);
        return m_handler->lines;
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const Line &line : lines())
            texts.append(line.message);
        return texts;
    }

    // The messages of one level that start with the prefix (all of that level when it is empty).
    QStringList messages(ZqLogLevel level, const QString &prefix = {}) const
    {
        QStringList texts;
        for (const Line &line : lines()) {
            if (line.level == level && line.message.startsWith(prefix))
                texts.append(line.message);
        }
        return texts;
    }

    // The lines whose message contains the text.
    std::vector<Line> matching(const QString &text) const
    {
        std::vector<Line> found;
        for (const Line &line : lines()) {
            if (line.message.contains(text))
                found.push_back(line);
        }
        return found;
    }

private:
    struct Handler : ZqLogHandler {
        void log(ZqLogLevel level,
                 const char *file,
                 const char *function,
                 int,
                 const std::optional<QString> &,
                 const QString &message,
                 const QVariant &userInfo) override
        {
            std::lock_guard guard(lock);
            lines.push_back(
                {level, message, file ? file : "", function ? function : "", userInfo, zqIsMainThread()});
        }

        void flush() override {}

        mutable std::mutex lock;
        std::vector<Line> lines;
    };

    std::shared_ptr<Handler> m_handler;
};
