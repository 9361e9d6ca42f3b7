// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/PredicateArgument.h"
#include "platform/store/StoreValue.h"

#include <QList>
#include <QString>

#include <memory>

// One side of a comparison: a key of the record, a constant value, or a constant list (for IN).
class PredicateExpression
{
public:
    enum class Kind { key, constant, list };

    static PredicateExpression key(const QString &key);
    static PredicateExpression constant(const StoreValue &value);
    static PredicateExpression list(const QList<StoreValue> &values);

    Kind kind() const { return m_kind; }

    const QString &keyName() const { return m_key; }

    const StoreValue &value() const { return m_value; }

    const QList<StoreValue> &values() const { return m_values; }

    QString description() const;

private:
    Kind m_kind = Kind::constant;
    QString m_key;
    StoreValue m_value;
    QList<StoreValue> m_values;
};

enum class PredicateOperator {
    equalTo,
    notEqualTo,
    lessThan,
    lessThanOrEqualTo,
    greaterThan,
    greaterThanOrEqualTo,
    contains,
    beginsWith,
    endsWith,
    like,
    in,
};

// [c] ignores case, [d] ignores diacritics; both only apply to texts.
struct PredicateOptions {
    bool caseInsensitive = false;
    bool diacriticInsensitive = false;

    friend bool operator==(const PredicateOptions &, const PredicateOptions &) = default;
};

// ANY / SOME and ALL over a key that is not a collection compare its one value, NONE negates that.
enum class PredicateModifier { direct, any, all, none };

// A condition on a record, read from the format texts the system writes ("(deleted_ <> TRUE) AND uid ==
// %@") or built in code; a shared, immutable tree, safe to pass between threads. The store runs it as SQL
// or in memory (PredicateEvaluator) with the same answers.
class Predicate
{
public:
    enum class Kind { truePredicate, falsePredicate, comparison, andPredicate, orPredicate, notPredicate };

    // The always-true predicate.
    Predicate();

    // Throws StoreError(badPredicate) for a text that cannot be read or arguments that do not fit it.
    static Predicate fromFormat(const QString &format, const QList<PredicateArgument> &arguments = {});

    static Predicate truePredicate() { return Predicate(); }

    static Predicate falsePredicate();
    static Predicate comparison(const PredicateExpression &left,
                                PredicateOperator op,
                                const PredicateExpression &right,
                                PredicateOptions options = {},
                                PredicateModifier modifier = PredicateModifier::direct);
    // key <op> value, the common case.
    static Predicate comparison(const QString &key,
                                PredicateOperator op,
                                const StoreValue &value,
                                PredicateOptions options = {});
    static Predicate andPredicate(const QList<Predicate> &subpredicates);
    static Predicate orPredicate(const QList<Predicate> &subpredicates);
    static Predicate notPredicate(const Predicate &subpredicate);

    Kind kind() const;

    // For compound predicates (NOT has exactly one).
    const QList<Predicate> &subpredicates() const;

    // For comparisons.
    const PredicateExpression &left() const;
    const PredicateExpression &right() const;
    PredicateOperator op() const;
    PredicateOptions options() const;
    PredicateModifier modifier() const;

    // The predicate in the format syntax, with values written out: for logs.
    QString description() const;

    // Whether both are copies of one predicate (one tree); predicates built apart never are, even when
    // they read the same.
    bool isSameTree(const Predicate &other) const { return m_node == other.m_node; }

private:
    struct Node;
    explicit Predicate(std::shared_ptr<const Node> node);

    std::shared_ptr<const Node> m_node;
};
