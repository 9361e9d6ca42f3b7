// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/AttributeDescription.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqlPredicateCompilerPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/SqliteStorePrivate.h"
#include "platform/store/StorageValuePrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/ValueColumnsPrivate.h"

#include <QStringList>

using namespace Qt::StringLiterals;

ValueRowsAndCounts SqliteStore::fetchValueRowsCounting(const FetchRequest &request,
                                                       const QStringList &properties,
                                                       const QList<Predicate> &conditions) const
{
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    const EntityDescription &entity = d->model->requireEntity(request.entityName);
    const auto [attributes, columns] = valueColumns(entity, properties);

    // One pass over the entity's records that match the request or any condition: each row says whether
    // it matches the request, then its values, then whether it matches each condition. Every value stays
    // a bound parameter.
    ValueRowsAndCounts result;
    result.counts.resize(static_cast<std::size_t>(conditions.size()));
    const SqlCondition matched =
        request.predicate ? compileSqlCondition(*request.predicate, entity) : SqlCondition{u"1"_s, {}};
    QStringList flags{u"coalesce(("_s + matched.sql + u"), 0)"_s};
    QList<StoreValue> flagBindings = matched.bindings;
    // The same conditions, in the same order, once more for the WHERE clause: they share the bindings.
    QStringList any{u'(' + matched.sql + u')'};
    std::vector<std::size_t> answered;
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        SqlCondition condition;
        try {
            condition = compileSqlCondition(conditions[i], entity);
        } catch (const StoreError &error) {
            if (error.errorCase() != StoreError::Case::computedKeyInSql)
                throw;
            continue;
        }
        flags.append(u"coalesce(("_s + condition.sql + u"), 0)"_s);
        flagBindings.append(condition.bindings);
        any.append(u'(' + condition.sql + u')');
        answered.push_back(static_cast<std::size_t>(i));
        result.counts[static_cast<std::size_t>(i)] = 0;
    }
    FetchRequest entityOnly = request;
    entityOnly.predicate.reset();
    QList<StoreValue> bindings = flagBindings;
    QList<const EntityDescription *> entities;
    const QString where = whereClause(entityOnly, *d->model, bindings, entities);
    bindings.append(flagBindings);
    QStringList selected{flags.constFirst()};
    selected.append(columns);
    selected.append(flags.mid(1));
    const QString sql = u"SELECT "_s + selected.join(u", "_s) + u" FROM records WHERE "_s + where
                        + u" AND ("_s + any.join(u" OR "_s) + u')';

    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(sql);
    bindAll(statement, bindings);
    const int firstFlag = static_cast<int>(attributes.size()) + 1;
    while (statement.step()) {
        for (std::size_t flag = 0; flag < answered.size(); ++flag) {
            if (statement.int64(firstFlag + static_cast<int>(flag)) != 0)
                ++*result.counts[answered[flag]];
        }
        if (statement.int64(0) == 0)
            continue;
        QList<StoreValue> row;
        row.reserve(attributes.size());
        for (qsizetype i = 0; i < attributes.size(); ++i)
            row.append(readColumn(statement, static_cast<int>(i) + 1, *attributes[i]));
        result.rows.append(std::move(row));
    }
    statement.reset();
    return result;
}
