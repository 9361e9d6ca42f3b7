// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/LocalizedSort.h"

#include "platform/store/SortComparator.h"
#include "platform/store/StoreValue.h"

#include <algorithm>

void sortStringsLocalizedCaseInsensitive(QStringList &strings)
{
    // Opening a collator costs more than most lists take to sort: a list of one is already in order.
    if (strings.size() < 2)
        return;
    // The descriptor makes the comparator open its collator; without one it compares code units.
    const SortComparator comparator(
        {SortDescriptor{QString(), true, SortDescriptor::Comparison::localizedCaseInsensitive}});
    std::stable_sort(strings.begin(), strings.end(), [&comparator](const QString &a, const QString &b) {
        return comparator.compareValues(StoreValue(a),
                                        StoreValue(b),
                                        SortDescriptor::Comparison::localizedCaseInsensitive)
               < 0;
    });
}
