// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"

#include <QList>
#include <QString>

#include <optional>

// One sort key of a fetch. localizedCaseInsensitive orders texts as the user reads them (the user's
// language, case ignored); plain orders by value (decimals numerically, texts by code point).
struct SortDescriptor {
    enum class Comparison { plain, localizedCaseInsensitive };

    QString key;
    bool ascending = true;
    Comparison comparison = Comparison::plain;
};

// What to read from the store: the records of an entity (and of its sub-entities unless excluded) that
// match the predicate, in the order of the sort descriptors, then by primary key in the direction of the
// last descriptor (ascending without any; a record not yet saved after every saved one, as if its key were
// the largest), at most fetchLimit of them (0: no limit).
struct FetchRequest {
    QString entityName;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;
    bool includesSubentities = true;
};
