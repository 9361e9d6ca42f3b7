// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class EntityDescription;

// The identity of one record across every context of a store. A new object's id is temporary until the
// root context writes it to the store; then the same id turns permanent (it gains the row's primary key),
// so every context that holds the object sees the change. Ids compare by identity; copies are cheap and
// safe to pass between threads.
class ObjectID
{
public:
    ObjectID() = default;

    // A temporary id for a new object of the entity.
    static ObjectID makeTemporary(const EntityDescription &entity);

    bool isNull() const { return !m_identity; }

    const EntityDescription &entity() const { return *m_identity->entity; }

    bool isTemporary() const { return primaryKey() == 0; }

    // 0 while the id is temporary.
    std::int64_t primaryKey() const { return m_identity ? m_identity->primaryKey.load() : 0; }

    // "x-store://DocumentSchema/p42" for a permanent id, ".../t7" for a temporary one: for logs.
    QString description() const;

    friend bool operator==(const ObjectID &a, const ObjectID &b) { return a.m_identity == b.m_identity; }

    size_t hashValue() const { return std::hash<const void *>()(m_identity.get()); }

private:
    friend class ObjectIDRegistry;

    struct Identity {
        const EntityDescription *entity = nullptr;
        std::atomic<std::int64_t> primaryKey{0};
        std::int64_t temporaryNumber = 0;
    };

    explicit ObjectID(std::shared_ptr<Identity> identity)
        : m_identity(std::move(identity))
    {
    }

    std::shared_ptr<Identity> m_identity;
};

inline size_t qHash(const ObjectID &id, size_t seed = 0)
{
    return id.hashValue() ^ seed;
}

template <> struct std::hash<ObjectID> {
    size_t operator()(const ObjectID &id) const { return id.hashValue(); }
};
