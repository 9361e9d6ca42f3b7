// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ValueQuery.h"
#include "window/ZRTreeFactory.h"
#include "window/ZRTreeFactoryPrivate.h"
#include "window/ZRTreeFilters.h"

#include <QMap>
#include <QSet>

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

// The unconfirmed documents grouped by each key's stored value, and the counts of the other nodes' own
// predicates, in one query (one scan of the documents). Section and period badges count unconfirmed
// documents only, so every such node reads from these groups.
std::optional<ValueRowsAndCounts> unconfirmedGroupsAndCounts(ManagedObjectContext &moc,
                                                             const QStringList &keys,
                                                             const QList<Predicate> &predicates)
{
    std::optional<ValueRowsAndCounts> result;
    moc.performAndWait([&] {
        try {
            result = moc.fetchValueRowsCounting(documentRequest(zrUnconfirmedFilter()), keys, predicates);
        } catch (const std::exception &error) {
            zqLogError(u"#badge Grouped count by "_s + keys.join(u", "_s) + u" failed: "_s
                       + QString::fromUtf8(error.what()));
        }
    });
    return result;
}

struct GroupTable {
    // Count by stored text, dates in ascending order, the documents without a value.
    ValueGroups groups;
    // For tag sets: the documents carrying each tag.
    QHash<QString, std::int64_t> byTag;
    bool failed = false;

    // The documents dated in [start, end).
    std::int64_t inRange(const QDateTime &start, const QDateTime &end) const
    {
        const auto before = [this](qint64 ms) {
            return std::lower_bound(groups.dates.begin(), groups.dates.end(), ms) - groups.dates.begin();
        };
        const std::int64_t count = before(end.toMSecsSinceEpoch()) - before(start.toMSecsSinceEpoch());
        return std::max<std::int64_t>(count, 0);
    }
};

// The tags a document's tag set carries as the tag nodes' predicate tests them (the text holds
// `"uid":true`), each once: every `":true` with the quoted text before it.
QSet<QString> carriedTags(const QString &tagsJson)
{
    static const QString mark = u"\":true"_s;
    QSet<QString> uids;
    for (qsizetype end = tagsJson.indexOf(mark); end >= 0; end = tagsJson.indexOf(mark, end + 1)) {
        const qsizetype start = end > 0 ? tagsJson.lastIndexOf(u'"', end - 1) : -1;
        if (start >= 0)
            uids.insert(tagsJson.mid(start + 1, end - start - 1));
    }
    return uids;
}

// The key's table from the store's groups: the dates in order, and for tag sets the documents per tag,
// each distinct set read once.
GroupTable makeTable(ValueGroups groups, bool tagSets)
{
    GroupTable table;
    table.groups = std::move(groups);
    std::sort(table.groups.dates.begin(), table.groups.dates.end());
    if (!tagSets)
        return table;
    const QHash<QString, std::int64_t> &byText = table.groups.byText;
    for (auto it = byText.cbegin(); it != byText.cend(); ++it) {
        for (const QString &uid : carriedTags(it.key()))
            table.byTag[uid] += it.value();
    }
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
            return table.groups.withoutValue;
        return table.groups.byText.value(*group.value);
    }
    // Tag sets are stored as JSON objects; a document carries the tag when its text holds `"uid":true`,
    // and has none when the text is absent or "{}".
    if (!group.value)
        return table.groups.withoutValue + table.groups.byText.value(u"{}"_s);
    return table.byTag.value(*group.value);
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
    const QString unconfirmedFilter = zrUnconfirmedFilter().description();
    QStringList keys;
    // The nodes counted by their own predicates (the Unconfirmed node is the rows' number).
    std::vector<std::size_t> counted;
    QList<Predicate> predicates;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (const std::optional<ZRBadgeGroup> &group = nodes[i]->badgeGroup()) {
            if (!keys.contains(group->key))
                keys.append(group->key);
        } else if (nodes[i]->badgePredicate()->description() != unconfirmedFilter) {
            counted.push_back(i);
            predicates.append(*nodes[i]->badgePredicate());
        }
    }
    std::optional<ValueRowsAndCounts> read = unconfirmedGroupsAndCounts(*moc, keys, predicates);
    QMap<QString, GroupTable> tables;
    for (qsizetype column = 0; column < keys.size(); ++column) {
        GroupTable table;
        if (read)
            table = makeTable(std::move(read->groups[static_cast<std::size_t>(column)]),
                              keys.at(column) == tagsKey);
        table.failed = !read;
        tables.insert(keys.at(column), std::move(table));
    }
    std::vector<std::int64_t> counts(nodes.size(), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (const std::optional<ZRBadgeGroup> &group = nodes[i]->badgeGroup())
            counts[i] = groupedCount(tables[group->key], *group);
        else if (read)
            counts[i] = read->rowCount;
    }
    if (read) {
        for (std::size_t i = 0; i < counted.size(); ++i)
            counts[counted[i]] = read->counts[i].value_or(0);
    }
    const std::lock_guard lock(d->badgeCountsLock);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const QString uid = nodes[i]->uid();
        if (counts[i] < 1)
            d->badgeCounts.remove(uid);
        else
            d->badgeCounts.insert(uid, counts[i]);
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
