// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/AttributeDescription.h"
#include "platform/store/Predicate.h"

#include <optional>

// Rules for the values of a comparison, shared by the in-memory evaluator and the SQL compiler so both
// engines agree.

// The constant of a comparison on a stored attribute, converted to the attribute's type (0 for a
// decimal becomes the decimal 0, TRUE for a Boolean stays a Boolean). Throws StoreError(badPredicate)
// when the comparison cannot be made: a text operator or [c] / [d] on a key that is not text, or a
// constant of another kind (a text for a date, a number for a text).
StoreValue comparisonArgument(const AttributeDescription &attribute,
                              PredicateOperator op,
                              PredicateOptions options,
                              const StoreValue &constant);

// Order of two values that are not nil: numbers of any kind numerically (exactly where a decimal takes
// part), texts by code point, dates by instant, bytes by their values; nullopt when they cannot be
// compared (a text and a number).
std::optional<int> compareValues(const StoreValue &a, const StoreValue &b);
