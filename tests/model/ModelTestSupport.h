#pragma once

#include "foundation/ZqLogHub.h"
#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>

// A library store of the shipped model in its own temporary folder, with a main context that gives new
// records their insert defaults.
struct ModelFixture : ::testing::Test {
    QTemporaryDir folder;
    std::shared_ptr<SqliteStore> store =
        std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("library.sqlite")),
                                      ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);

    ModelFixture() { BaseSchema::installInsertDefaults(*main); }

    template <typename Schema> Schema insert()
    {
        return Schema(main->insertObject(QString::fromLatin1(Schema::entityName)));
    }
};

inline std::set<QString> keysOf(const ZqJsonValue &record)
{
    std::set<QString> keys;
    for (const auto &entry : record.object())
        keys.insert(entry.first);
    return keys;
}

inline std::set<QString> commonRecordKeys()
{
    return {QStringLiteral("_deleted"),
            QStringLiteral("_id"),
            QStringLiteral("_type"),
            QStringLiteral("created"),
            QStringLiteral("hide"),
            QStringLiteral("links"),
            QStringLiteral("name"),
            QStringLiteral("notes"),
            QStringLiteral("title"),
            QStringLiteral("updated"),
            QStringLiteral("via")};
}

// Collects the log lines written while it exists.
class LogCapture
{
public:
    struct Line {
        ZqLogLevel level;
        QString message;
    };

    LogCapture() { ZqLogHub::shared().addHandler(m_handler); }

    ~LogCapture() { ZqLogHub::shared().removeHandler(m_handler.get()); }

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The captured lines whose message contains the text.
    std::vector<Line> matching(const QString &text) const
    {
        const std::lock_guard guard(m_handler->lock);
        std::vector<Line> found;
        for (const Line &line : m_handler->lines)
            if (line.message.contains(text))
                found.push_back(line);
        return found;
    }

private:
    struct Handler : ZqLogHandler {
        mutable std::mutex lock;
        std::vector<Line> lines;

        void log(ZqLogLevel level,
                 const char *,
                 const char *,
                 int,
                 const std::optional<QString> &,
                 const QString &message,
                 const QVariant &) override
        {
            const std::lock_guard guard(lock);
            lines.push_back({level, message});
        }

        void flush() override {}
    };

    std::shared_ptr<Handler> m_handler = std::make_shared<Handler>();
};
