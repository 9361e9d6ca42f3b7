// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/PredicateImplication.h"

#include "platform/store/TextMatchingPrivate.h"

#include <algorithm>

namespace
{

// Both comparisons must agree in operator, options, modifier, key and kind of right side before
// their values are looked at. Orderings are not reasoned about: key < 3 is not reported to imply
// key < 5.
bool comparisonImplies(const Predicate &a, const Predicate &b)
{
    if (a.op() != b.op() || a.options() != b.options() || a.modifier() != b.modifier()
        || a.left().kind() != PredicateExpression::Kind::key
        || b.left().kind() != PredicateExpression::Kind::key || a.left().keyName() != b.left().keyName()
        || a.right().kind() != b.right().kind())
        return false;
    const PredicateExpression &right = a.right();
    const PredicateExpression &otherRight = b.right();
    if (right.kind() == PredicateExpression::Kind::list) {
        // Under NONE a longer list is the stricter one, so the subset test below would point the
        // wrong way. Here the lists must be equal, item by item in the same order.
        if (a.op() != PredicateOperator::in || a.modifier() != PredicateModifier::direct)
            return right.values() == otherRight.values();
        // IN {1, 2} implies IN {1, 2, 3}. An empty list matches no record and so implies any other
        // list.
        return std::ranges::all_of(right.values(), [&otherRight](const StoreValue &value) {
            return otherRight.values().contains(value);
        });
    }
    if (right.kind() != PredicateExpression::Kind::constant)
        return false;
    if (right.value() == otherRight.value())
        return true;
    const bool textual = a.op() == PredicateOperator::contains || a.op() == PredicateOperator::beginsWith
                         || a.op() == PredicateOperator::endsWith;
    // LIKE stays out because its text is a pattern, and NONE because negation reverses the
    // direction of the implication.
    if (!textual || a.modifier() != PredicateModifier::direct
        || right.value().kind() != StoreValue::Kind::text
        || otherRight.value().kind() != StoreValue::Kind::text)
        return false;
    // Texts are compared folded: a folded text holding the longer needle holds the shorter one too. An
    // empty needle matches nothing.
    const QString longer = foldedText(right.value().toText(), a.options());
    const QString shorter = foldedText(otherRight.value().toText(), a.options());
    // QString finds an empty text in every text, so without this test the switch below would
    // answer true.
    if (shorter.isEmpty())
        return false;
    switch (a.op()) {
    case PredicateOperator::contains:
        return longer.contains(shorter);
    case PredicateOperator::beginsWith:
        return longer.startsWith(shorter);
    default:
        return longer.endsWith(shorter);
    }
}

} // namespace

// Takes the trees apart recursively, and the order of the steps matters. Splitting an AND in
// `other` and an OR in `predicate` loses nothing, so these come first. For (x OR y) against (y OR
// x), each left branch finds its partner; splitting the right side first would ask whether the
// whole left side implies y alone, and fail.
bool predicateImplies(const Predicate &predicate, const Predicate &other)
{
    using Kind = Predicate::Kind;
    if (predicate.isSameTree(other) || other.kind() == Kind::truePredicate
        || predicate.kind() == Kind::falsePredicate)
        return true;
    const auto impliedBy = [&predicate](const Predicate &sub) { return predicateImplies(predicate, sub); };
    const auto implying = [&other](const Predicate &sub) { return predicateImplies(sub, other); };
    if (other.kind() == Kind::andPredicate)
        return std::ranges::all_of(other.subpredicates(), impliedBy);
    if (predicate.kind() == Kind::orPredicate)
        return std::ranges::all_of(predicate.subpredicates(), implying);
    // A miss here is not final: (x AND y) implies ((x AND y) OR z) only through the OR step below,
    // which keeps the left side whole.
    if (predicate.kind() == Kind::andPredicate && std::ranges::any_of(predicate.subpredicates(), implying))
        return true;
    if (other.kind() == Kind::orPredicate)
        return std::ranges::any_of(other.subpredicates(), impliedBy);
    // NOT p implies NOT q exactly when q implies p, hence the swapped arguments.
    if (predicate.kind() == Kind::notPredicate && other.kind() == Kind::notPredicate)
        return predicateImplies(other.subpredicates().constFirst(), predicate.subpredicates().constFirst());
    if (predicate.kind() == Kind::comparison && other.kind() == Kind::comparison)
        return comparisonImplies(predicate, other);
    return false;
}
