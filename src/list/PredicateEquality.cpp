// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/PredicateEquality.h"

namespace
{

// Compares two predicate trees node by node: the kinds first, then the parts that belong to that
// kind. Comparisons go through expressionsEqual for both sides, while compound predicates recurse
// into their children.
bool expressionsEqual(const PredicateExpression &a, const PredicateExpression &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case PredicateExpression::Kind::key:
        return a.keyName() == b.keyName();
    case PredicateExpression::Kind::constant:
        return a.value() == b.value();
    case PredicateExpression::Kind::list:
        return a.values() == b.values();
    }
    return false;
}

} // namespace

bool zqPredicatesEqual(const Predicate &a, const Predicate &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Predicate::Kind::truePredicate:
    case Predicate::Kind::falsePredicate:
        return true;
    case Predicate::Kind::comparison:
        return a.op() == b.op() && a.options() == b.options() && a.modifier() == b.modifier()
               && expressionsEqual(a.left(), b.left()) && expressionsEqual(a.right(), b.right());
    case Predicate::Kind::andPredicate:
    case Predicate::Kind::orPredicate:
    case Predicate::Kind::notPredicate:
        break;
    }
    const QList<Predicate> &left = a.subpredicates();
    const QList<Predicate> &right = b.subpredicates();
    // Checked before the loop, which indexes both lists with the same position.
    if (left.size() != right.size())
        return false;
    // Children are compared by position, so "a AND b" does not equal "b AND a".
    for (qsizetype index = 0; index < left.size(); ++index)
        if (!zqPredicatesEqual(left.at(index), right.at(index)))
            return false;
    return true;
}
