// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/EntityDescription.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

// An attribute's name with the index it had in the entity it was last read from, so that reading by a
// fixed name costs a comparison of the name instead of a hash lookup. The index is only a hint: it is
// used when the entity's attribute there has the name, and looked up again otherwise (another entity, a
// name that is no attribute). A key of a fixed name is made once, by attributeKey<u"name">(), and shared
// by every thread; a key made from a QString lasts for one read.
class AttributeKey
{
public:
    // Implicit, so that a name read once goes wherever a key goes.
    AttributeKey(QString name)
        : m_name(std::move(name))
    {
    }

    AttributeKey(const AttributeKey &) = delete;
    AttributeKey &operator=(const AttributeKey &) = delete;

    const QString &name() const { return m_name; }

    // The attribute's position in the entity, or -1.
    int indexIn(const EntityDescription &entity) const
    {
        const std::vector<AttributeDescription> &attributes = entity.attributes();
        const int hint = m_hint.load(std::memory_order_relaxed);
        if (hint >= 0 && std::size_t(hint) < attributes.size()
            && sameName(attributes[std::size_t(hint)].name))
            return hint;
        const int index = entity.attributeIndex(m_name);
        if (index >= 0)
            m_hint.store(index, std::memory_order_relaxed);
        return index;
    }

private:
    // Equality of the UTF-16 units, inline: it is asked at every read of a value.
    bool sameName(const QString &name) const
    {
        return name.size() == m_name.size()
               && std::memcmp(name.constData(), m_name.constData(), std::size_t(name.size()) * sizeof(QChar))
                      == 0;
    }

    QString m_name;
    mutable std::atomic<int> m_hint{-1};
};

// A fixed attribute name as a template argument: attributeKey<u"title">().
template <std::size_t N> struct AttributeName {
    constexpr AttributeName(const char16_t (&name)[N]) { std::copy_n(name, N, chars); }

    char16_t chars[N] = {};
};

// The one key of a fixed name, made at its first use; its text is the template argument's own.
template <AttributeName Name> const AttributeKey &attributeKey()
{
    static const AttributeKey key(QString::fromRawData(reinterpret_cast<const QChar *>(Name.chars),
                                                       qsizetype(std::size(Name.chars)) - 1));
    return key;
}
