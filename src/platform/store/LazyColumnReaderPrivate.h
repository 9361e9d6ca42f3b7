// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/LazyValueSourcePrivate.h"

#include <memory>

struct SqliteConnection;

// Reads a large value from its row as the row is now.
class LazyColumnReader : public LazyValueSource
{
public:
    explicit LazyColumnReader(std::weak_ptr<SqliteConnection> connection)
        : m_connection(std::move(connection))
    {
    }

    StoreValue loadValue(std::int64_t primaryKey,
                         const EntityDescription &entity,
                         int attributeIndex) const override;

private:
    std::weak_ptr<SqliteConnection> m_connection;
};
