// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/PredicateEvaluator.h"

#include "platform/store/ComparisonArgumentPrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/TextMatchingPrivate.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace
{

// Null is settled first, so compareValues never sees it from here. Two texts are compared after
// folding both sides under the same options. A pair that compareValues cannot order counts as
// unequal, which makes notEqualTo true for it.
bool isEqual(const StoreValue &a, const StoreValue &b, PredicateOptions options)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.kind() == StoreValue::Kind::text && b.kind() == StoreValue::Kind::text)
        return foldedText(a.toText(), options) == foldedText(b.toText(), options);
    const std::optional<int> order = compareValues(a, b);
    return order && *order == 0;
}

// Gives a negative, zero or positive number, or nothing when the two values have no order. Texts
// are folded and then compared by code point, so the options affect orderings as well as equality.
std::optional<int> ordered(const StoreValue &a, const StoreValue &b, PredicateOptions options)
{
    if (a.kind() == StoreValue::Kind::text && b.kind() == StoreValue::Kind::text)
        return compareCodePoints(foldedText(a.toText(), options), foldedText(b.toText(), options));
    return compareValues(a, b);
}

bool compare(PredicateOperator op,
             const StoreValue &value,
             const StoreValue &constant,
             PredicateOptions options)
{
    switch (op) {
    case PredicateOperator::equalTo:
        return isEqual(value, constant, options);
    case PredicateOperator::notEqualTo:
        return !isEqual(value, constant, options);
    case PredicateOperator::lessThan:
    case PredicateOperator::lessThanOrEqualTo:
    case PredicateOperator::greaterThan:
    case PredicateOperator::greaterThanOrEqualTo: {
        // This holds even when both sides are null: nil <= nil is false although nil == nil is
        // true, so <= is not simply "less or equal" for nulls.
        if (value.isNull() || constant.isNull())
            return false;
        const std::optional<int> order = ordered(value, constant, options);
        if (!order)
            return false;
        if (op == PredicateOperator::lessThan)
            return *order < 0;
        if (op == PredicateOperator::lessThanOrEqualTo)
            return *order <= 0;
        if (op == PredicateOperator::greaterThan)
            return *order > 0;
        return *order >= 0;
    }
    case PredicateOperator::contains:
    case PredicateOperator::beginsWith:
    case PredicateOperator::endsWith:
    case PredicateOperator::like:
        // Only text meets text here. A number is not turned into digits, so an integer 12 does not
        // begin with "1", and a null value fails the same test.
        if (value.kind() != StoreValue::Kind::text || constant.kind() != StoreValue::Kind::text)
            return false;
        return textMatches(op, foldedText(value.toText(), options), foldedText(constant.toText(), options));
    case PredicateOperator::in:
        return false; // lists are handled by the caller
    }
    return false;
}

} // namespace

PredicateEvaluator::PredicateEvaluator(ComputedValue computedValue)
    : m_computedValue(std::move(computedValue))
{
}

// Walks the tree recursively and stops at the first subpredicate that decides an AND or an OR.
// Subpredicates after that one are not run, so an unknown key in them raises no error for this
// record. An AND without subpredicates is true, an OR without any is false.
bool PredicateEvaluator::evaluate(const Predicate &predicate, const StoreRecord &record) const
{
    switch (predicate.kind()) {
    case Predicate::Kind::truePredicate:
        return true;
    case Predicate::Kind::falsePredicate:
        return false;
    case Predicate::Kind::comparison:
        return evaluateComparison(predicate, record);
    case Predicate::Kind::andPredicate:
        for (const Predicate &sub : predicate.subpredicates()) {
            if (!evaluate(sub, record))
                return false;
        }
        return true;
    case Predicate::Kind::orPredicate:
        for (const Predicate &sub : predicate.subpredicates()) {
            if (evaluate(sub, record))
                return true;
        }
        return false;
    case Predicate::Kind::notPredicate:
        return !evaluate(predicate.subpredicates().constFirst(), record);
    }
    return false;
}

// Expects a key on the left side. The value comes from the record or the callback, the right side
// is fitted to the attribute, and the modifier is applied last.
bool PredicateEvaluator::evaluateComparison(const Predicate &predicate, const StoreRecord &record) const
{
    const QString &key = predicate.left().keyName();
    const EntityDescription &entity = record.entity();
    const AttributeDescription *attribute = entity.attribute(key);
    const PredicateOperator op = predicate.op();
    const PredicateOptions options = predicate.options();

    StoreValue value;
    // A modelled attribute wins over a computed key of the same name; the callback is asked only
    // when the entity has no such attribute.
    if (attribute) {
        value = record.value(entity.attributeIndex(key));
    } else if (entity.isComputedKey(key) && m_computedValue) {
        value = m_computedValue(record, key);
    } else {
        throw StoreError(StoreError::Case::unknownKey,
                         u"Key '"_s + key + u"' is not supported by entity '"_s + entity.name() + u"'"_s);
    }
    // A computed key has no attribute to fit the constant to, so its constant is compared as
    // given.
    const auto argument = [&](const StoreValue &constant) {
        return attribute ? comparisonArgument(*attribute, op, options, constant) : constant;
    };

    bool result = false;
    // Equality follows isEqual, so a nil value matches a nil item. An empty list leaves the result
    // false, which NONE then turns into true.
    if (op == PredicateOperator::in) {
        QList<StoreValue> items;
        for (const StoreValue &item : predicate.right().values())
            items.append(argument(item)); // every item checked, as the SQL compiler does
        for (const StoreValue &item : std::as_const(items)) {
            if (isEqual(value, item, options)) {
                result = true;
                break;
            }
        }
    } else {
        result = compare(op, value, argument(predicate.right().value()), options);
    }
    // Only NONE changes the outcome: for a value "b", NONE key == "a" compares as false and
    // returns true. The other modifiers return the plain result.
    return predicate.modifier() == PredicateModifier::none ? !result : result;
}
