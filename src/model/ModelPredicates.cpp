// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ModelPredicates.h"

// Function-local statics: their first use initialises them exactly once, also when threads race for it.

const Predicate &zqPredicateNotDeleted()
{
    // A record whose flag was never set has nil here, and "<> TRUE" still matches it.
    static const Predicate predicate = Predicate::fromFormat(QStringLiteral("(deleted_ <> TRUE)"));
    return predicate;
}

const Predicate &zqPredicateActive()
{
    static const Predicate predicate =
        Predicate::fromFormat(QStringLiteral("(deleted_ <> TRUE AND archived <> TRUE)"));
    return predicate;
}

const Predicate &zqPredicateArchived()
{
    // "== TRUE" leaves out a nil `archived`, which the active predicate's "<> TRUE" lets in, so a
    // record that is not deleted matches exactly one of the two.
    static const Predicate predicate =
        Predicate::fromFormat(QStringLiteral("(deleted_ <> TRUE AND archived == TRUE)"));
    return predicate;
}

const SortDescriptor &zqSortByTitle()
{
    // The `true` is the ascending flag.
    static const SortDescriptor descriptor{QStringLiteral("title"),
                                           true,
                                           SortDescriptor::Comparison::localizedCaseInsensitive};
    return descriptor;
}
