// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"
#include "platform/store/StoreRecord.h"

#include <functional>

// Runs a predicate over a record in memory, with the same answers as the store's SQL: nil equals only
// nil, != and <> match nil, an ordering with nil is false, text operators on nil are false. Keys the
// model declares as computed are read through the callback (a document's contact title, say), which
// the database cannot do. Stateless apart from the callback; usable from any thread.
class PredicateEvaluator
{
public:
    // The value of a computed key for a record.
    using ComputedValue = std::function<StoreValue(const StoreRecord &record, const QString &key)>;

    explicit PredicateEvaluator(ComputedValue computedValue = {});

    // Throws StoreError: unknownKey for a key the record's entity lacks (or a computed key without a
    // callback), badPredicate for a comparison its attribute cannot make.
    bool evaluate(const Predicate &predicate, const StoreRecord &record) const;

private:
    bool evaluateComparison(const Predicate &predicate, const StoreRecord &record) const;

    ComputedValue m_computedValue;
};
