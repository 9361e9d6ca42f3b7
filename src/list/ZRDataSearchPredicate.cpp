// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ZRDataSearchPredicate.h"

#include "list/SearchPredicateBuilder.h"

std::optional<Predicate> ZRDataSearchPredicate::predicateFromSearch(
    const std::optional<QString> &search) const
{
    // A null context selects the builder's matching without lookups.
    return predicateFromSearch(search, nullptr);
}

std::optional<Predicate> ZRDataSearchPredicate::predicateFromSearch(const std::optional<QString> &search,
                                                                    ManagedObjectContext *moc) const
{
    // The builder is a temporary that ends with this statement, so the predicate is returned by
    // value.
    return SearchPredicateBuilder(moc).predicate(search);
}
