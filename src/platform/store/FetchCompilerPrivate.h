// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class EntityDescription;
class ModelDescription;
class SqliteStatement;

// Which result column holds each attribute of an entity (-1: a large value left for later).
struct EntityLayout {
    const EntityDescription *entity = nullptr;
    QByteArray name;
    std::vector<int> columns;
};

struct SelectLayout {
    QStringList columnNames; // after pk and entity
    std::vector<EntityLayout> entities;
};

// The entity of the statement's current row, named in its second column, looked up in the layout; `last`
// (the entity of the row before, or nullptr) is tried first, as rows mostly come of one entity. nullptr,
// logged, for an entity the model no longer has: such rows are skipped, not guessed at.
const EntityLayout *rowEntity(SqliteStatement &statement,
                              const SelectLayout &layout,
                              const EntityLayout *last);

// The keys as one JSON list, for "pk IN (SELECT value FROM json_each(?))": one statement for any number
// of keys, bound like every other value.
QString jsonKeyList(const std::vector<std::int64_t> &primaryKeys);

// The result columns of a fetch of records of these entities: pk, entity, then every attribute read at
// once (the large ones are left for later).
SelectLayout selectLayout(const QList<const EntityDescription *> &entities);

// The SQL of a fetch of records, its values to bind and its columns.
struct CompiledFetch {
    QString sql;
    QList<StoreValue> bindings;
    SelectLayout layout;
    // Of compileMatchingKeys: the statement tests every row of the search index.
    bool scansSearchIndex = false;
};

// With `keysOnly` the rows hold pk and entity alone (the layout still names every column). With
// `inKeyRange` only the rows with keys between two more parameters, after the bindings, are read.
CompiledFetch compileFetch(const FetchRequest &request,
                           const ModelDescription &model,
                           bool keysOnly = false,
                           bool inKeyRange = false);

// One column "pk": the keys of the records the request's predicate matches (its order and limit aside),
// unordered, some maybe twice, with maybe keys of other entities' records the search index holds.
CompiledFetch compileMatchingKeys(const FetchRequest &request, const ModelDescription &model);

// The WHERE condition of the request (its entities and predicate), adding the values to bind and naming the
// entities it reads. Throws StoreError.
QString whereClause(const FetchRequest &request,
                    const ModelDescription &model,
                    QList<StoreValue> &bindings,
                    QList<const EntityDescription *> &entities);

void bindAll(SqliteStatement &statement, const QList<StoreValue> &bindings);
