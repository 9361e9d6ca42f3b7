// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZRDashboardTotals.h"

#include "model/DocumentSchema.h"

#include <QHash>

#include <algorithm>

namespace
{

// Largest first; equal sums in the order of their uids, so that the page shows the same ranking each time.
QList<BridgeDashboardTotals::Share> ranked(const QHash<QString, Decimal> &sums)
{
    QList<BridgeDashboardTotals::Share> shares;
    shares.reserve(sums.size());
    for (auto sum = sums.cbegin(); sum != sums.cend(); ++sum)
        shares.append({sum.key(), sum.value()});
    // The hash yields its entries in no fixed order. Its keys are unique, so the uid settles every
    // tie: a=5, b=5, c=9 becomes c, a, b.
    std::sort(shares.begin(), shares.end(), [](const auto &a, const auto &b) {
        return a.amount != b.amount ? a.amount > b.amount : a.id < b.id;
    });
    return shares;
}

} // namespace

BridgeDashboardTotals zrDashboardTotals(const QList<DocumentSchema> &documents, bool net)
{
    BridgeDashboardTotals totals;
    QHash<QString, Decimal> categories;
    QHash<QString, Decimal> contacts;
    for (const DocumentSchema &document : documents) {
        ++totals.count;
        if (document.zqIsDocument())
            continue;
        const std::optional<Decimal> value = net ? document.zqNetNormalized() : document.amountNormalized();
        if (!value) {
            // Counts only documents that have an amount which could not be converted; one with no
            // amount at all is passed over.
            if (net ? document.zqNet() : document.zqGross())
                ++totals.unconverted;
            continue;
        }
        // Credits end here, so tax, categories and contacts cover expenses only.
        if (document.credit()) {
            totals.income += *value;
            continue;
        }
        totals.expenses += *value;
        totals.tax += document.taxNormalized().value_or(Decimal());
        // Expenses without a category stay out of the ranking: 30 with one and 20 without give
        // expenses of 50 but category shares of 30.
        if (const QString category = document.category(); !category.isEmpty())
            categories[category] += *value;
        if (const QString contact = document.contact(); !contact.isEmpty())
            contacts[contact] += *value;
    }
    totals.balance = totals.income - totals.expenses;
    totals.categories = ranked(categories);
    totals.contacts = ranked(contacts);
    return totals;
}
