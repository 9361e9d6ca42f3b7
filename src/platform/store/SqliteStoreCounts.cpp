// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/TimeIntervalExtensions.h"
#include "platform/store/AttributeDescription.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqlPredicateCompilerPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/SqliteStorePrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/ValueColumnsPrivate.h"

#include <QByteArray>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace
{

void appendConjuncts(const Predicate &predicate, QList<Predicate> &conjuncts)
{
    if (predicate.kind() == Predicate::Kind::andPredicate) {
        for (const Predicate &part : predicate.subpredicates())
            appendConjuncts(part, conjuncts);
    } else if (predicate.kind() != Predicate::Kind::truePredicate) {
        conjuncts.append(predicate);
    }
}

// The predicate's top-level AND parts, each compiled on its own: a record matches the predicate exactly
// when it matches every part.
QList<SqlCondition> compiledConjuncts(const Predicate &predicate, const EntityDescription &entity)
{
    QList<Predicate> conjuncts;
    appendConjuncts(predicate, conjuncts);
    QList<SqlCondition> compiled;
    for (const Predicate &conjunct : std::as_const(conjuncts))
        compiled.append(compileSqlCondition(conjunct, entity));
    return compiled;
}

bool sameCondition(const SqlCondition &a, const SqlCondition &b)
{
    return a.sql == b.sql && a.bindings == b.bindings;
}

bool containsCondition(const QList<SqlCondition> &conditions, const SqlCondition &condition)
{
    return std::any_of(conditions.begin(), conditions.end(), [&](const SqlCondition &entry) {
        return sameCondition(entry, condition);
    });
}

// The parts not in `common`, joined by AND ("1" when none is left).
SqlCondition remainingConjuncts(const QList<SqlCondition> &parts, const QList<SqlCondition> &common)
{
    QStringList terms;
    SqlCondition remaining;
    for (const SqlCondition &part : parts) {
        if (containsCondition(common, part))
            continue;
        terms.append(u'(' + part.sql + u')');
        remaining.bindings.append(part.bindings);
    }
    remaining.sql = terms.isEmpty() ? u"1"_s : terms.join(u" AND "_s);
    return remaining;
}

// Counts texts by their stored bytes in an open-addressed table: a slot holds a text's hash, its place in
// one buffer of all texts and its count, so that a look-up reads one slot and, for the matching text, its
// bytes once, and never copies the text it looks up.
class TextCounter
{
public:
    void add(const char *text, qsizetype size)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            rehash(m_slots.size() * 2);
        const std::size_t hash = qHashBits(text, static_cast<std::size_t>(size), m_seed);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.count == 0) {
                slot = Slot{hash, m_texts.size(), size, 1};
                m_texts.append(text, size);
                ++m_used;
                return;
            }
            if (slot.hash == hash && slot.size == size
                && std::memcmp(m_texts.constData() + slot.offset, text, static_cast<std::size_t>(size))
                       == 0) {
                ++slot.count;
                return;
            }
        }
    }

    QHash<QString, std::int64_t> counts() const
    {
        QHash<QString, std::int64_t> counts;
        counts.reserve(static_cast<qsizetype>(m_used));
        for (const Slot &slot : m_slots) {
            if (slot.count > 0)
                counts.insert(QString::fromUtf8(m_texts.constData() + slot.offset, slot.size), slot.count);
        }
        return counts;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        qsizetype offset = 0;
        qsizetype size = 0;
        std::int64_t count = 0;
    };

    void rehash(std::size_t size)
    {
        std::vector<Slot> slots(size);
        for (const Slot &slot : m_slots) {
            if (slot.count == 0)
                continue;
            std::size_t i = slot.hash & (size - 1);
            while (slots[i].count != 0)
                i = (i + 1) & (size - 1);
            slots[i] = slot;
        }
        m_slots = std::move(slots);
    }

    std::size_t m_seed = QHashSeed::globalSeed();
    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::size_t m_used = 0;
    QByteArray m_texts;
};

// Counts one column's values: texts by their stored bytes, dates as milliseconds.
class ColumnGrouper
{
public:
    explicit ColumnGrouper(const AttributeDescription &attribute)
        : m_date(attribute.type == AttributeType::date)
    {
        if (attribute.type != AttributeType::text && !m_date)
            throw StoreError(StoreError::Case::badValue,
                             u"Key '"_s + attribute.name + u"' holds neither texts nor dates to group by"_s);
    }

    void add(sqlite3_stmt *statement, int column)
    {
        if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
            ++m_groups.withoutValue;
        } else if (m_date) {
            m_groups.dates.push_back(zqMillisecondsFromSeconds(sqlite3_column_double(statement, column)));
        } else {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
            m_texts.add(text, sqlite3_column_bytes(statement, column));
        }
    }

    ValueGroups take()
    {
        m_groups.byText = m_texts.counts();
        return std::move(m_groups);
    }

private:
    bool m_date;
    TextCounter m_texts;
    ValueGroups m_groups;
};

} // namespace

ValueRowsAndCounts SqliteStore::fetchValueRowsCounting(const FetchRequest &request,
                                                       const QStringList &properties,
                                                       const QList<Predicate> &conditions) const
{
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    const EntityDescription &entity = d->model->requireEntity(request.entityName);
    const auto [attributes, columns] = valueColumns(entity, properties);
    std::vector<ColumnGrouper> groupers;
    for (const AttributeDescription *attribute : attributes)
        groupers.emplace_back(*attribute);

    // One pass over the entity's records: each row says whether it matches the request and each
    // condition, then its values. The parts every one of them shares (not deleted, not archived) are
    // tested once, in the WHERE clause; the rest only as the row's flags (testing them in the WHERE clause
    // as well costs more than reading the rows that match none). Every value stays a bound parameter.
    ValueRowsAndCounts result;
    result.counts.resize(static_cast<std::size_t>(conditions.size()));
    QList<QList<SqlCondition>> parts{request.predicate ? compiledConjuncts(*request.predicate, entity)
                                                       : QList<SqlCondition>{}};
    std::vector<std::size_t> answered;
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        try {
            parts.append(compiledConjuncts(conditions[i], entity));
        } catch (const StoreError &error) {
            if (error.errorCase() != StoreError::Case::computedKeyInSql)
                throw;
            continue;
        }
        answered.push_back(static_cast<std::size_t>(i));
        result.counts[static_cast<std::size_t>(i)] = 0;
    }
    QList<SqlCondition> common;
    for (const SqlCondition &part : std::as_const(parts.front())) {
        if (std::all_of(parts.begin() + 1, parts.end(), [&](const QList<SqlCondition> &other) {
                return containsCondition(other, part);
            }))
            common.append(part);
    }
    // A NULL flag reads as 0, as the WHERE clause takes it.
    QStringList flags;
    QList<StoreValue> flagBindings;
    for (const QList<SqlCondition> &each : std::as_const(parts)) {
        const SqlCondition remaining = remainingConjuncts(each, common);
        flags.append(u'(' + remaining.sql + u')');
        flagBindings.append(remaining.bindings);
    }
    FetchRequest entityOnly = request;
    entityOnly.predicate.reset();
    QList<StoreValue> bindings = flagBindings;
    QList<const EntityDescription *> entities;
    QString where = whereClause(entityOnly, *d->model, bindings, entities);
    for (const SqlCondition &part : std::as_const(common)) {
        where += u" AND ("_s + part.sql + u')';
        bindings.append(part.bindings);
    }
    QStringList selected = flags;
    selected.append(columns);
    // Every record of the entity is read, so the table is walked in its own order: through an index on
    // the entity each row would cost a lookup of its own, several times the walk.
    const QString sql = u"SELECT "_s + selected.join(u", "_s) + u" FROM records NOT INDEXED WHERE "_s + where;

    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(sql);
    bindAll(statement, bindings);
    sqlite3_stmt *handle = statement.handle();
    const int firstValue = static_cast<int>(flags.size());
    while (statement.step()) {
        for (std::size_t flag = 0; flag < answered.size(); ++flag) {
            if (sqlite3_column_int64(handle, static_cast<int>(flag) + 1) != 0)
                ++*result.counts[answered[flag]];
        }
        if (sqlite3_column_int64(handle, 0) == 0)
            continue;
        ++result.rowCount;
        for (std::size_t i = 0; i < groupers.size(); ++i)
            groupers[i].add(handle, firstValue + static_cast<int>(i));
    }
    statement.reset();
    for (ColumnGrouper &grouper : groupers)
        result.groups.push_back(grouper.take());
    return result;
}
