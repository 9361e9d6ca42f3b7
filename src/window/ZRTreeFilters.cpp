// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeFilters.h"

#include "model/DatePredicates.h"

using namespace Qt::StringLiterals;

// Builds each shared predicate and sort order in a function-local static, which C++ initialises
// once even when several threads make the first call, so the returned references stay valid until
// program exit. zrUnconfirmedBadge builds on the unconfirmed filter to narrow a node's own
// predicate.
const Predicate &zrUnconfirmedFilter()
{
    static const Predicate filter =
        Predicate::fromFormat(u"(deleted_ <> TRUE AND archived <> TRUE) AND confirmed <> TRUE"_s);
    return filter;
}

const Predicate &zrTrashFilter()
{
    static const Predicate filter = Predicate::fromFormat(u"archived == TRUE AND deleted_ <> TRUE"_s);
    return filter;
}

const QList<SortDescriptor> &zrSortByDate()
{
    static const QList<SortDescriptor> sorting{SortDescriptor{u"date"_s, true}};
    return sorting;
}

const QList<SortDescriptor> &zrSortByCreation()
{
    static const QList<SortDescriptor> sorting{SortDescriptor{u"dateCreated"_s, false}};
    return sorting;
}

const QList<SortDescriptor> &zrSortByUpdate()
{
    static const QList<SortDescriptor> sorting{SortDescriptor{u"dateUpdated"_s, false}};
    return sorting;
}

std::optional<Predicate> zrUnconfirmedBadge(const Predicate &predicate, bool showUnconfirmed)
{
    // A node left without a badge predicate is passed over by ZRTreeFactory::updateBadgeCounts.
    if (!showUnconfirmed)
        return std::nullopt;
    return zqAndPredicate(predicate, zrUnconfirmedFilter());
}
