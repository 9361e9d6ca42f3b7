// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ValueQuery.h"
#include "window/ZRTreeFactory.h"
#include "window/ZRTreeFactoryPrivate.h"
#include "window/ZRTreeFilters.h"

#include <QMap>

#include <algorithm>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

const QString tagsKey = u"tagsJson"_s;

std::vector<ZRTreeObject *> badgedNodes(const QList<ZRTreeObjectPtr> &content)
{
    std::vector<ZRTreeObject *> nodes;
    const std::function<void(ZRTreeObject &)> visit = [&](ZRTreeObject &node) {
        if (node.badgePredicate())
            nodes.push_back(&node);
        for (const ZRTreeObjectPtr &child : node.children())
            visit(*child);
    };
    for (const ZRTreeObjectPtr &node : content)
        visit(*node);
    return nodes;
}

FetchRequest documentRequest(const std::optional<Predicate> &predicate)
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(DocumentSchema::entityName);
    request.predicate = predicate;
    request.includesSubentities = false;
    return request;
}

std::int64_t countOne(ManagedObjectContext &moc, const Predicate &predicate)
{
    std::int64_t count = 0;
    moc.performAndWait([&] {
        try {
            count = moc.count(documentRequest(predicate));
        } catch (const std::exception &error) {
            zqLogError(u"#badge Count failed: "_s + QString::fromUtf8(error.what()));
        }
    });
    return count;
}

// The unconfirmed documents grouped by the keys' stored values, in one query (one scan of the
// documents). Section and period badges count unconfirmed documents only, so every such node reads
// from these rows.
std::optional<QList<QHash<QString, StoreValue>>> groupedRows(ManagedObjectContext &moc,
                                                             const QStringList &keys)
{
    std::optional<QList<QHash<QString, StoreValue>>> rows;
    moc.performAndWait([&] {
        ValueQuery query;
        query.properties = keys;
        query.countPerGroup = true;
        try {
            rows = moc.fetchValues(documentRequest(zrUnconfirmedFilter()), query);
        } catch (const std::exception &error) {
            zqLogError(u"#badge Grouped count by "_s + keys.join(u", "_s) + u" failed: "_s
                       + QString::fromUtf8(error.what()));
        }
    });
    return rows;
}

struct GroupTable {
    // Count by stored text; the null key holds the documents without a value.
    QHash<QString, std::int64_t> byText;
    std::int64_t withoutValue = 0;
    // Dates in milliseconds since the epoch, ascending, with the running count of documents up to each.
    std::vector<std::pair<qint64, std::int64_t>> byDate;
    bool failed = false;

    // The documents dated in [start, end).
    std::int64_t inRange(const QDateTime &start, const QDateTime &end) const
    {
        const auto before = [this](qint64 ms) {
            const auto it =
                std::lower_bound(byDate.begin(), byDate.end(), ms, [](const auto &entry, qint64 value) {
                    return entry.first < value;
                });
            return it == byDate.begin() ? std::int64_t(0) : std::prev(it)->second;
        };
        const std::int64_t count = before(end.toMSecsSinceEpoch()) - before(start.toMSecsSinceEpoch());
        return std::max<std::int64_t>(count, 0);
    }
};

GroupTable groupTable(const std::optional<QList<QHash<QString, StoreValue>>> &rows, const QString &key)
{
    GroupTable table;
    if (!rows) {
        table.failed = true;
        return table;
    }
    for (const QHash<QString, StoreValue> &row : *rows) {
        const StoreValue value = row.value(key);
        const std::int64_t count = row.value(u"count"_s).toInt64();
        if (value.kind() == StoreValue::Kind::text)
            table.byText[value.toText()] += count;
        else if (value.kind() == StoreValue::Kind::date)
            table.byDate.emplace_back(value.toDate().toMSecsSinceEpoch(), count);
        else if (value.isNull())
            table.withoutValue += count;
    }
    std::sort(table.byDate.begin(), table.byDate.end());
    std::int64_t running = 0;
    for (auto &entry : table.byDate)
        entry.second = running += entry.second;
    return table;
}

// What the node's own badge predicate would count, read from the section's table.
std::int64_t groupedCount(const GroupTable &table, const ZRBadgeGroup &group)
{
    if (table.failed)
        return 0;
    if (group.rangeStart && group.rangeEnd)
        return table.inRange(*group.rangeStart, *group.rangeEnd);
    if (group.key != tagsKey) {
        if (!group.value)
            return table.withoutValue;
        return table.byText.value(*group.value);
    }
    // Tag sets are stored as JSON objects; a document carries the tag when its text holds `"uid":true`,
    // and has none when the text is absent or "{}".
    if (!group.value)
        return table.withoutValue + table.byText.value(u"{}"_s);
    const QString needle = u"\""_s + *group.value + u"\":true"_s;
    std::int64_t count = 0;
    for (auto it = table.byText.cbegin(); it != table.byText.cend(); ++it) {
        if (it.key().contains(needle))
            count += it.value();
    }
    return count;
}

} // namespace

ZRTreeFactory::ZRTreeFactory()
    : d(std::make_unique<ZRTreeFactoryPrivate>())
{
}

ZRTreeFactory::~ZRTreeFactory() = default;

void ZRTreeFactory::updateBadgeCounts(const QList<ZRTreeObjectPtr> &content, ManagedObjectContext *moc)
{
    if (!moc)
        return;
    const std::vector<ZRTreeObject *> nodes = badgedNodes(content);
    QStringList keys;
    for (ZRTreeObject *node : nodes) {
        if (const std::optional<ZRBadgeGroup> &group = node->badgeGroup();
            group && !keys.contains(group->key))
            keys.append(group->key);
    }
    QMap<QString, GroupTable> tables;
    // The grouped rows hold every unconfirmed document once, so they count the Unconfirmed node too.
    std::optional<std::int64_t> unconfirmed;
    if (!keys.isEmpty()) {
        const auto rows = groupedRows(*moc, keys);
        for (const QString &key : std::as_const(keys))
            tables.insert(key, groupTable(rows, key));
        if (rows) {
            unconfirmed = 0;
            for (const QHash<QString, StoreValue> &row : *rows)
                *unconfirmed += row.value(u"count"_s).toInt64();
        }
    }
    const QString unconfirmedFilter = zrUnconfirmedFilter().description();
    for (ZRTreeObject *node : nodes) {
        const std::optional<ZRBadgeGroup> &group = node->badgeGroup();
        const std::int64_t count = group ? groupedCount(tables[group->key], *group)
                                   : unconfirmed && node->badgePredicate()->description() == unconfirmedFilter
                                       ? *unconfirmed
                                       : countOne(*moc, *node->badgePredicate());
        const QString uid = node->uid();
        const std::lock_guard lock(d->badgeCountsLock);
        if (count < 1)
            d->badgeCounts.remove(uid);
        else
            d->badgeCounts.insert(uid, count);
    }
}

QSet<QString> ZRTreeFactory::applyBadges(const QList<ZRTreeObjectPtr> &content,
                                         std::optional<qint64> userLogWarnings) const
{
    QSet<QString> changed;
    const std::function<void(ZRTreeObject &)> visit = [&](ZRTreeObject &node) {
        const QString uid = node.uid();
        std::optional<QString> badge;
        if (uid == u"settings"_s) {
            if (userLogWarnings.value_or(0) >= 1)
                badge = u"\u26A0\uFE0F"_s;
        } else if (const qint64 count = badgeCount(uid); count >= 1) {
            badge = compactCount(count);
        }
        if (node.badge() != badge) {
            node.setBadge(badge);
            changed.insert(uid);
        }
        for (const ZRTreeObjectPtr &child : node.children())
            visit(*child);
    };
    for (const ZRTreeObjectPtr &node : content)
        visit(*node);
    return changed;
}

qint64 ZRTreeFactory::badgeCount(const QString &uid) const
{
    const std::lock_guard lock(d->badgeCountsLock);
    return d->badgeCounts.value(uid);
}

QString ZRTreeFactory::compactCount(qint64 count)
{
    static const QString suffixes[] = {QString(), u"K"_s, u"M"_s, u"B"_s, u"T"_s};
    double value = static_cast<double>(count);
    int step = 0;
    if (count >= 1000) {
        value /= 1000.0;
        step = 1;
        while (value >= 1000.0 && step < 4) {
            value /= 1000.0;
            ++step;
        }
    }
    QString text = QString::asprintf("%.1f", value) + suffixes[step];
    return text.remove(u".0"_s);
}
