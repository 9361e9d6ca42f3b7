// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/StoreValue.h"

#include <QList>
#include <QStringList>

#include <type_traits>

// One argument of a predicate format: a value for %@ (or a number for %d / %f), a key for %K, or a list
// of values for "IN %@".
class PredicateArgument
{
public:
    PredicateArgument(const StoreValue &value)
        : m_value(value)
    {
    }

    PredicateArgument(const QString &text)
        : m_value(text)
    {
    }

    PredicateArgument(const char *) = delete; // QStringLiteral / u""_s

    PredicateArgument(bool value)
        : m_value(value)
    {
    }

    template <typename Integer>

    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) PredicateArgument(Integer value)
        : m_value(value)
    {
    }

    PredicateArgument(double value)
        : m_value(value)
    {
    }

    PredicateArgument(const Decimal &value)
        : m_value(value)
    {
    }

    PredicateArgument(const QDateTime &value)
        : m_value(value)
    {
    }

    PredicateArgument(const QList<StoreValue> &list)
        : m_list(list)
        , m_isList(true)
    {
    }

    PredicateArgument(const QStringList &list)
        : m_isList(true)
    {
        for (const QString &text : list)
            m_list.append(StoreValue(text));
    }

    bool isList() const { return m_isList; }

    const StoreValue &value() const { return m_value; }

    const QList<StoreValue> &list() const { return m_list; }

private:
    StoreValue m_value;
    QList<StoreValue> m_list;
    bool m_isList = false;
};
