// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/EntityDescription.h"
#include "platform/store/LazyColumnReaderPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/StorageValuePrivate.h"
#include "platform/store/StoreError.h"

using namespace Qt::StringLiterals;

// Answers a record's request for one value with a fresh one-column select by primary key, run on
// the store's connection under its mutex.
StoreValue LazyColumnReader::loadValue(std::int64_t primaryKey,
                                       const EntityDescription &entity,
                                       int attributeIndex) const
{
    const AttributeDescription &attribute = entity.attributes()[static_cast<size_t>(attributeIndex)];
    // Only a weak reference is kept between calls; locking it here keeps the connection alive
    // until the value is read, or tells that the store is gone.
    const std::shared_ptr<SqliteConnection> connection = m_connection.lock();
    if (!connection)
        throw StoreError(StoreError::Case::storeClosed,
                         u"'"_s + attribute.name + u"' cannot be read: its store was closed"_s);
    std::lock_guard lock(connection->mutex);
    SqliteStatement &statement = connection->statement(u"SELECT "_s + quotedIdentifier(attribute.name)
                                                       + u" FROM records WHERE pk = ?"_s);
    statement.bind(1, primaryKey);
    // No row under the key gives a default StoreValue, not an error.
    const StoreValue value = statement.step() ? readColumn(statement, 0, attribute) : StoreValue();
    statement.reset();
    return value;
}
