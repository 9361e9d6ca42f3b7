// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SortComparator.h"
#include "platform/store/SqlPredicateCompilerPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/StoreError.h"

#include <QHash>

using namespace Qt::StringLiterals;

// Turns fetch requests into SQL over the one records table, with the values to bind kept apart
// from the text. whereClause() joins the entity condition and the predicate; compileFetch() adds
// columns, order and limit around it, while compileMatchingKeys() selects keys alone. Values must
// be appended in the order of their question marks, because bindAll() assigns them by position.
// The layout made here tells which result column holds which attribute, and attributes of the same
// name share one column across entities.
SelectLayout selectLayout(const QList<const EntityDescription *> &entities)
{
    SelectLayout layout;
    QHash<QString, int> columnIndex;
    for (const EntityDescription *entity : entities) {
        EntityLayout entry{entity, entity->name().toUtf8(), {}};
        for (const AttributeDescription &attribute : entity->attributes()) {
            if (attribute.loadsOnRead) {
                // Keeps the list in step with attributes(), whose positions index it.
                entry.columns.push_back(-1);
                continue;
            }
            auto found = columnIndex.constFind(attribute.name);
            if (found == columnIndex.cend()) {
                // Columns 0 and 1 are pk and entity, so the first attribute gets 2 and the next
                // new name 3.
                found = columnIndex.insert(attribute.name, static_cast<int>(layout.columnNames.size()) + 2);
                layout.columnNames.append(attribute.name);
            }
            entry.columns.push_back(*found);
        }
        layout.entities.push_back(std::move(entry));
    }
    return layout;
}

namespace
{

QString entityCondition(const FetchRequest &request,
                        const EntityDescription &entity,
                        const ModelDescription &model,
                        QList<StoreValue> &bindings,
                        QList<const EntityDescription *> &entities)
{
    entities = request.includesSubentities ? entity.subtree() : QList<const EntityDescription *>{&entity};
    // With every entity wanted no test is needed, and the constant still lets callers append AND.
    // Rows of entities unknown to the model then come through too, and rowEntity() skips them.
    if (entities.size() == model.entities().size())
        return u"1"_s;
    QStringList placeholders;
    for (const EntityDescription *e : std::as_const(entities)) {
        placeholders.append(u"?"_s);
        bindings.append(e->name());
    }
    return u"entity IN ("_s + placeholders.join(u", "_s) + u')';
}

} // namespace

QString whereClause(const FetchRequest &request,
                    const ModelDescription &model,
                    QList<StoreValue> &bindings,
                    QList<const EntityDescription *> &entities)
{
    const EntityDescription &entity = model.requireEntity(request.entityName);
    QString where = entityCondition(request, entity, model, bindings, entities);
    if (request.predicate) {
        // The brackets around its text keep an OR in the predicate from reaching past the entity
        // condition.
        const SqlCondition condition = compileSqlCondition(*request.predicate, entity);
        where += u" AND ("_s + condition.sql + u')';
        bindings.append(condition.bindings);
    }
    return where;
}

CompiledFetch compileFetch(const FetchRequest &request,
                           const ModelDescription &model,
                           bool keysOnly,
                           bool inKeyRange)
{
    CompiledFetch fetch;
    QList<const EntityDescription *> entities;
    QString where = whereClause(request, model, fetch.bindings, entities);
    // Both ends are included. These two values are not in the bindings: after three bound values
    // the caller sets parameters 4 and 5.
    if (inKeyRange)
        where += u" AND pk BETWEEN ? AND ?"_s;
    const EntityDescription &entity = model.requireEntity(request.entityName);
    fetch.layout = selectLayout(entities);

    QStringList order;
    for (const SortDescriptor &sort : request.sortDescriptors) {
        // Looked up on the requested entity, so a key that only a sub-entity has is refused even
        // when the fetch includes sub-entities.
        if (!entity.attribute(sort.key)) {
            if (entity.isComputedKey(sort.key))
                throw StoreError(StoreError::Case::computedKeyInSql,
                                 u"Sort key '"_s + sort.key + u"' is computed in memory"_s);
            throw StoreError(StoreError::Case::unknownKey,
                             u"Key '"_s + sort.key + u"' is not supported by entity '"_s + entity.name()
                                 + u"'"_s);
        }
        QString term = quotedIdentifier(sort.key);
        // SQLite refuses to prepare the statement on a connection where this collation is not
        // registered.
        if (sort.comparison == SortDescriptor::Comparison::localizedCaseInsensitive)
            term += u" COLLATE DKLOCALIZED"_s;
        order.append(term + (sort.ascending ? u" ASC"_s : u" DESC"_s));
    }
    // Ties as the in-memory sort breaks them: an index on the last key gives this order without sorting.
    order.append(SortComparator::tiesAscending(request.sortDescriptors) ? u"pk ASC"_s : u"pk DESC"_s);

    QStringList columns{u"pk"_s, u"entity"_s};
    if (!keysOnly)
        for (const QString &name : std::as_const(fetch.layout.columnNames))
            columns.append(quotedIdentifier(name));
    fetch.sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM records WHERE "_s + where + u" ORDER BY "_s
                + order.join(u", "_s);
    // Zero or a negative limit adds no LIMIT and reads every match.
    if (request.fetchLimit > 0)
        fetch.sql += u" LIMIT "_s + QString::number(request.fetchLimit);
    return fetch;
}

CompiledFetch compileMatchingKeys(const FetchRequest &request, const ModelDescription &model)
{
    const EntityDescription &entity = model.requireEntity(request.entityName);
    SqlCondition ofEntity;
    QList<const EntityDescription *> entities;
    ofEntity.sql = entityCondition(request, entity, model, ofEntity.bindings, entities);
    CompiledFetch fetch;
    fetch.layout = selectLayout(entities);
    // The entity condition is then the whole statement, and scansSearchIndex stays false.
    if (!request.predicate) {
        fetch.sql = u"SELECT pk FROM records WHERE "_s + ofEntity.sql;
        fetch.bindings = ofEntity.bindings;
        return fetch;
    }
    // The entity condition goes in together with its values, since the bindings that come back
    // replace the whole list and must cover every parameter of the statement.
    SqlCondition select = compileKeySelect(*request.predicate, entity, ofEntity);
    fetch.sql = std::move(select.sql);
    fetch.bindings = std::move(select.bindings);
    fetch.scansSearchIndex = select.scansSearchIndex;
    return fetch;
}

void bindAll(SqliteStatement &statement, const QList<StoreValue> &bindings)
{
    // SQLite counts parameters from 1, the list from 0. Parameters beyond the list, such as a key
    // range, are left to the caller.
    for (qsizetype i = 0; i < bindings.size(); ++i)
        statement.bind(static_cast<int>(i) + 1, bindings[i]);
}
