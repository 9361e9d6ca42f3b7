// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"

#include <QMetaType>

// Two predicates are equal when they have the same structure, keys, operators, options and values: a
// predicate made again from the same format and arguments equals the first. How filter items recognise
// the predicates posted to select them.
bool zqPredicatesEqual(const Predicate &a, const Predicate &b);

// Filter items carry their predicate in a QVariant.
Q_DECLARE_METATYPE(Predicate)
