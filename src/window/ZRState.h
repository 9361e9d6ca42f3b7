// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeObject.h"

#include <QString>

#include <optional>

// The view state of a library: the tree node whose documents are listed and the filter predicate the list
// applies to them. The library document owns one; the list writes it, its row colouring and the dashboard
// read it.
class ZRState
{
public:
    ZRTreeObjectPtr currentTreeObject;
    std::optional<Predicate> currentFilterPredicate;

    QString description() const;

    // Both without a node, or both with nodes that are equal; the predicate takes no part.
    bool isEqual(const ZRState &other) const;
};
