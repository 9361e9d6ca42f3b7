// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"

// Reads a predicate format text: comparisons (==, =, !=, <>, <, <=, =<, >, >=, =>) of keys with nil,
// TRUE / FALSE / YES / NO, numbers, quoted texts, lists in braces and %@ / %K / %d / %f arguments;
// CONTAINS, BEGINSWITH, ENDSWITH, LIKE and IN with [c], [d] or [cd]; the modifiers ANY, SOME, ALL and
// NONE; AND, OR, NOT (also &&, ||, !) and parentheses; TRUEPREDICATE and FALSEPREDICATE. Keywords may be
// written in any case. Throws StoreError(badPredicate) naming the position of what cannot be read.
Predicate parsePredicateFormat(const QString &format, const QList<PredicateArgument> &arguments);
