// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/EntityDescription.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The entities of a store with their attributes, defaults and indexes, and the model's version (a store
// written under an older version is migrated when it is opened). Read from a model file (JSON); computed
// keys are added by the data model before the description is shared. Shared read-only between threads
// as std::shared_ptr<const ModelDescription>.
class ModelDescription
{
public:
    // Throws ModelFileError: missing when there is no such file, unreadable when it cannot be read or
    // does not describe a valid model.
    static std::shared_ptr<ModelDescription> fromFile(const QString &path);

    // The same from the file's bytes; `source` names them in errors.
    static std::shared_ptr<ModelDescription> fromJson(const QByteArray &json, const QString &source);

    ModelDescription(const ModelDescription &) = delete;
    ModelDescription &operator=(const ModelDescription &) = delete;
    ~ModelDescription();

    const QString &name() const { return m_name; }

    int version() const { return m_version; }

    // Every entity, parents before their children, in file order otherwise.
    QList<const EntityDescription *> entities() const;

    // nullptr when the model has no entity of that name.
    const EntityDescription *entity(const QString &name) const;

    // Throws StoreError(unknownEntity).
    const EntityDescription &requireEntity(const QString &name) const;

    // Declares a key computed in memory on an entity (and so on its sub-entities) with the keys it
    // depends on: attributes of the entity or other computed keys, declared before or after. Throws
    // StoreError for an unknown entity, or a key that is already an attribute.
    void addComputedKey(const QString &entityName, const QString &key, const QStringList &dependsOn);

private:
    ModelDescription() = default;

    QString m_name;
    int m_version = 0;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
};
