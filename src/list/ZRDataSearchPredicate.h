// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"

#include <QString>

#include <optional>

class ManagedObjectContext;

// The search predicate for callers of the older layer: a builder without context, or with the one given.
class ZRDataSearchPredicate
{
public:
    std::optional<Predicate> predicateFromSearch(const std::optional<QString> &search) const;
    std::optional<Predicate> predicateFromSearch(const std::optional<QString> &search,
                                                 ManagedObjectContext *moc) const;
};
