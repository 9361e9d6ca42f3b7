// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

class EntityDescription;

// The identity of one record across every context of a store. A new object's id is temporary until the
// root context writes it to the store; then the same id turns permanent (it gains the row's primary key),
// so every context that holds the object sees the change. Ids compare by identity; copies are cheap and
// safe to pass between threads. An id is one pointer: a context of 100,000 objects holds each id in its
// object and its identity map, and the store's registry holds it once more.
class ObjectID
{
public:
    ObjectID() = default;

    ObjectID(const ObjectID &other) noexcept
        : m_identity(other.m_identity)
    {
        retain();
    }

    ObjectID(ObjectID &&other) noexcept
        : m_identity(std::exchange(other.m_identity, nullptr))
    {
    }

    ObjectID &operator=(const ObjectID &other) noexcept
    {
        ObjectID copy(other);
        std::swap(m_identity, copy.m_identity);
        return *this;
    }

    ObjectID &operator=(ObjectID &&other) noexcept
    {
        ObjectID taken(std::move(other));
        std::swap(m_identity, taken.m_identity);
        return *this;
    }

    ~ObjectID() { release(); }

    // A temporary id for a new object of the entity.
    static ObjectID makeTemporary(const EntityDescription &entity);

    bool isNull() const { return !m_identity; }

    const EntityDescription &entity() const { return *m_identity->entity; }

    bool isTemporary() const { return primaryKey() == 0; }

    // 0 while the id is temporary.
    std::int64_t primaryKey() const
    {
        const std::int64_t key = m_identity ? m_identity->key.load(std::memory_order_acquire) : 0;
        return key > 0 ? key : 0;
    }

    // "x-store://DocumentSchema/p42" for a permanent id, ".../t7" for a temporary one: for logs.
    QString description() const;

    friend bool operator==(const ObjectID &a, const ObjectID &b) { return a.m_identity == b.m_identity; }

    size_t hashValue() const noexcept { return std::hash<const void *>()(m_identity); }

private:
    friend class ObjectIDRegistry;

    // Shared by every copy of the id and counted by them; the registry holds one count of each permanent
    // id it knows, and frees an identity only when its count is the registry's alone.
    struct Identity {
        // The row's primary key once permanent; until then the temporary number, negated.
        std::atomic<std::int64_t> key{0};
        const EntityDescription *entity = nullptr;
        std::atomic<std::uint64_t> references{1};
    };

    // Takes over the identity's count of one.
    explicit ObjectID(Identity *identity) noexcept
        : m_identity(identity)
    {
    }

    void retain() const noexcept
    {
        if (m_identity)
            m_identity->references.fetch_add(1, std::memory_order_relaxed);
    }

    void release() noexcept
    {
        if (m_identity && m_identity->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_identity;
    }

    Identity *m_identity = nullptr;
};

static_assert(sizeof(ObjectID) == sizeof(void *));

inline size_t qHash(const ObjectID &id, size_t seed = 0)
{
    return id.hashValue() ^ seed;
}

template <> struct std::hash<ObjectID> {
    size_t operator()(const ObjectID &id) const noexcept { return id.hashValue(); }
};
