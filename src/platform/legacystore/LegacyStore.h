// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class LegacyStorePrivate;

// One object of the old store as read: its primary key and its columns, looked up by attribute name.
// Values are what the file holds: text (QString), integer (qint64), real (double), bytes (QByteArray), or an
// invalid QVariant for no value. A plain value.
class LegacyObject
{
public:
    qint64 pk() const { return m_pk; }

    // The attribute's value, or an invalid QVariant when the object has none (also for a column the store
    // does not have: an old store may lack any attribute).
    QVariant value(const QString &attribute) const;
    // The primary key a to-one relationship names, or none.
    std::optional<qint64> toOne(const QString &relationship) const;

private:
    friend class LegacyStore;
    qint64 m_pk = 0;
    std::shared_ptr<const QHash<QString, int>> m_columns; // attribute -> index into m_values
    QVariantList m_values;
};

// The read-only reader of a previous-generation library's database: a SQLite file in the layout of the
// platform's object store, without its compiled model. Entities come from "Z_PRIMARYKEY", a hierarchy
// shares the table of its root ("Z" and the root's name in capitals), attributes are the "Z" columns, a
// to-one relationship is a column holding the target's "Z_PK", and a many-to-many relationship is a join
// table. The file is never written: it is opened immutable, or, when a write-ahead log lies beside it,
// a copy of both is opened in a private temporary folder. One thread at a time.
class LegacyStore
{
public:
    // Throws LegacyStoreError.
    explicit LegacyStore(const QString &sqlitePath);
    ~LegacyStore();
    Q_DISABLE_COPY_MOVE(LegacyStore)

    // Whether the store declares the entity.
    bool hasEntity(const QString &entity) const;
    // The objects of the entity and of its subentities, in primary-key order; empty for an unknown entity.
    std::vector<qint64> objects(const QString &entity) const;
    // One object read as the entity; none when no such object is stored.
    std::optional<LegacyObject> object(const QString &entity, qint64 pk) const;
    // The objects of a to-many relationship whose inverse is a to-one of the target (a column of the
    // target's rows holding the source's key), in primary-key order.
    std::vector<qint64> toManyByInverse(const QString &targetEntity, const QString &inverse, qint64 pk) const;
    // The objects of a many-to-many relationship of the entity (a join table of both), in key order.
    std::vector<qint64> toManyByJoin(const QString &entity,
                                     const QString &relationship,
                                     const QString &targetEntity,
                                     const QString &inverse,
                                     qint64 pk) const;

    // A stored date: seconds since 2001-01-01 00:00:00 UTC, as the platform stores every date. Invalid
    // for no value or one that is not a number.
    static QDateTime dateValue(const QVariant &stored);

private:
    std::unique_ptr<LegacyStorePrivate> d;
};
