// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// The result columns of a fetch of records of these entities: pk, entity, then every attribute read at
// once (the large ones are left for later).
SelectLayout selectLayout(const QList<const EntityDescription *> &entities);

// The SQL of a fetch of records, its values to bind and its columns.
struct CompiledFetch {
    QString sql;
    QList<StoreValue> bindings;
    SelectLayout layout;
};

// With `keysOnly` the rows hold pk and entity alone (the layout still names every column).
CompiledFetch compileFetch(const FetchRequest &request, const ModelDescription &model, bool keysOnly = false);

// The WHERE condition of the request (its entities and predicate), adding the values to bind and naming the
// entities it reads. Throws StoreError.
QString whereClause(const FetchRequest &request,
                    const ModelDescription &model,
                    QList<StoreValue> &bindings,
                    QList<const EntityDescription *> &entities);

void bindAll(SqliteStatement &statement, const QList<StoreValue> &bindings);
