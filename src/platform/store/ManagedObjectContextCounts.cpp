// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectContextPrivate.h"

#include <algorithm>

// Takes the grouped rows and whatever counts the store can give, then fills the empty counts in
// memory by running their predicates over the entity's records.
ValueRowsAndCounts ManagedObjectContext::fetchValueRowsCounting(const FetchRequest &request,
                                                                const QStringList &properties,
                                                                const QList<Predicate> &predicates)
{
    ValueRowsAndCounts result = d->m_store->fetchValueRowsCounting(request, properties, predicates);
    // What the database could not judge is judged on the entity's records, read once.
    std::optional<std::vector<StoreRecord>> records;
    const PredicateEvaluator evaluator(d->m_computedValue);
    for (qsizetype i = 0; i < predicates.size(); ++i) {
        std::optional<std::int64_t> &count = result.counts[static_cast<std::size_t>(i)];
        // Tests whether a count is present, not its value: a 0 from the store stands.
        if (count)
            continue;
        if (!records) {
            // Only the entity and its subentities carry over, so the request's own filter or limit
            // cannot shrink these counts.
            FetchRequest all;
            all.entityName = request.entityName;
            all.includesSubentities = request.includesSubentities;
            // Even an empty read sets the optional, so later predicates do not fetch again.
            records = d->m_store->fetch(all, d->largeValues());
        }
        count = std::count_if(records->begin(), records->end(), [&](const StoreRecord &record) {
            return evaluator.evaluate(predicates[i], record);
        });
    }
    return result;
}
