// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"
#include "platform/store/StoreValue.h"

#include <QList>
#include <QString>

class EntityDescription;

// A WHERE condition with its "?" parameters, in their storage form, in order. No value of the predicate
// ever becomes SQL text: a search text with quotes, "%", "_" or "\" is only ever bound.
struct SqlCondition {
    QString sql;
    QList<StoreValue> bindings;
    // Whether it tests every row of the search index (a needle too short for a trigram).
    bool scansSearchIndex = false;
};

// Compiles a predicate over an entity's columns, with the same answers as PredicateEvaluator. Throws
// StoreError: unknownKey for a key the entity lacks, computedKeyInSql for a key computed in memory,
// badPredicate for a comparison the attribute cannot make.
SqlCondition compileSqlCondition(const Predicate &predicate, const EntityDescription &entity);

// A SELECT of one column "pk": the keys of the records matching the predicate among those of the entity
// condition (a WHERE condition over records), and maybe keys of other records the search index holds,
// some more than once. An OR is read as a union of its alternatives' keys. Throws as above.
SqlCondition compileKeySelect(const Predicate &predicate,
                              const EntityDescription &entity,
                              const SqlCondition &entityCondition);

// The operator codes that the "dk_match" SQL function takes: operator * 4 + [c] + 2 * [d].
int sqlMatchCode(PredicateOperator op, PredicateOptions options);
PredicateOperator sqlMatchOperator(int code);
PredicateOptions sqlMatchOptions(int code);
