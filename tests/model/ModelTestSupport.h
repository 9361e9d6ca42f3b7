// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

// A library store of the shipped model in its own temporary folder, with a main context that gives new
// records their insert defaults (and no workspace).
struct ModelStack {
    // The order of these fields matters: the store needs the folder's path and the context needs
    // the store. Destruction runs the other way, so the folder goes last.
    QTemporaryDir folder;
    std::shared_ptr<SqliteStore> store =
        std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("library.sqlite")),
                                      ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);

    // The defaults are installed on this context alone; a second main context made on the same
    // store has to install them itself.
    ModelStack() { BaseSchema::installInsertDefaults(*main); }

    // The new record stays pending in the main context until a test saves it.
    template <typename Schema> Schema insert()
    {
        return Schema(main->insertObject(QString::fromLatin1(Schema::entityName)));
    }
};

// The test framework builds a new fixture for each test, so each one starts with an empty store of
// its own.
struct ModelFixture : ::testing::Test, ModelStack {
};

inline std::set<QString> keysOf(const ZqJsonValue &record)
{
    std::set<QString> keys;
    for (const auto &entry : record.object())
        keys.insert(entry.first);
    return keys;
}

// The 11 keys that LocalSchemaTest joins with its local ones to get the full set.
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
