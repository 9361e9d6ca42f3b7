// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ComparisonArgumentPrivate.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/SearchIndexPrivate.h"
#include "platform/store/SqlPredicateCompilerPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/StorageValuePrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/TextMatchingPrivate.h"

#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace
{

class Compiler
{
public:
    explicit Compiler(const EntityDescription &entity)
        : m_entity(entity)
    {
    }

    // `negated`: an odd number of NOTs stands above. There a NULL from SQL's three-valued logic would
    // turn into NULL instead of true, so comparisons that can yield NULL are made two-valued; elsewhere
    // they stay bare, so that indexes serve them.
    QString compile(const Predicate &predicate, bool negated)
    {
        switch (predicate.kind()) {
        case Predicate::Kind::truePredicate:
            return u"1"_s;
        case Predicate::Kind::falsePredicate:
            return u"0"_s;
        case Predicate::Kind::andPredicate:
        case Predicate::Kind::orPredicate: {
            const bool isAnd = predicate.kind() == Predicate::Kind::andPredicate;
            if (predicate.subpredicates().isEmpty())
                return isAnd ? u"1"_s : u"0"_s;
            QStringList parts;
            QList<Predicate> rest = predicate.subpredicates();
            if (!isAnd)
                parts = indexedSearches(rest, negated);
            for (const Predicate &sub : rest)
                parts.append(u'(' + compile(sub, negated) + u')');
            return parts.join(isAnd ? u" AND "_s : u" OR "_s);
        }
        case Predicate::Kind::notPredicate:
            return u"NOT ("_s + compile(predicate.subpredicates().constFirst(), !negated) + u')';
        case Predicate::Kind::comparison:
            if (predicate.modifier() == PredicateModifier::none)
                return u"NOT ("_s + comparison(predicate, !negated) + u')';
            return comparison(predicate, negated);
        }
        return u"0"_s;
    }

    // The primary keys of the records matching the predicate, as one SELECT of a column "pk", for
    // compileMatchingKeys(). An OR becomes a union of its alternatives' keys: a search is read from the
    // search index alone, the other alternatives each from records of the entity (where SQLite can use
    // the entity's indexes), instead of judging every record.
    QString keySelect(const Predicate &predicate, const SqlCondition &entityCondition)
    {
        const auto recordKeys = [&](const Predicate &condition) -> QString {
            QString select = u"SELECT pk FROM records WHERE "_s + entityCondition.sql;
            m_bindings.append(entityCondition.bindings);
            select += u" AND ("_s;
            select += compile(condition, false);
            return select + u')';
        };
        if (predicate.kind() != Predicate::Kind::orPredicate || predicate.subpredicates().isEmpty())
            return recordKeys(predicate);
        QList<Predicate> rest = predicate.subpredicates();
        QStringList selects;
        for (const SearchGroup &group : searchGroups(rest)) {
            // Rows the index does not cover yet are judged by their own texts.
            QString found = u"SELECT pk FROM ("_s + foundKeys(group).join(u" UNION ALL "_s)
                            + u") WHERE pk NOT IN (SELECT pk FROM search_stale) UNION ALL SELECT pk FROM "
                              u"records WHERE pk IN (SELECT pk FROM search_stale) AND ("_s;
            found += plainSearch(group, false);
            selects.append(found + u')');
        }
        for (const Predicate &sub : std::as_const(rest))
            selects.append(recordKeys(sub));
        return selects.join(u" UNION ALL "_s);
    }

    QList<StoreValue> m_bindings;
    bool m_scansSearchIndex = false;

private:
    // The needle, folded, of "key CONTAINS[cd] text" over a searched attribute; none for anything else.
    std::optional<QString> searchNeedle(const Predicate &predicate) const
    {
        if (predicate.kind() != Predicate::Kind::comparison || predicate.op() != PredicateOperator::contains
            || predicate.modifier() != PredicateModifier::direct
            || predicate.options() != PredicateOptions{true, true}
            || predicate.left().kind() != PredicateExpression::Kind::key
            || predicate.right().kind() != PredicateExpression::Kind::constant
            || predicate.right().value().kind() != StoreValue::Kind::text)
            return std::nullopt;
        const AttributeDescription *attribute = m_entity.attribute(predicate.left().keyName());
        if (!attribute || !attribute->searched)
            return std::nullopt;
        const QString needle = foldedText(predicate.right().value().toText(), predicate.options());
        if (needle.isEmpty())
            return std::nullopt;
        return needle;
    }

    // Alternatives of an OR that look for one text in two or more searched attributes.
    struct SearchGroup {
        QString needle;
        QList<Predicate> alternatives;

        QStringList columns() const
        {
            QStringList names;
            for (const Predicate &alternative : alternatives)
                names.append(alternative.left().keyName());
            return names;
        }

        // Too short for a trigram: every folded text is tested.
        bool isShort() const { return codePointCount(needle) < searchIndexShortestTerm; }
    };

    // The search groups among the alternatives, taken out of `alternatives`.
    QList<SearchGroup> searchGroups(QList<Predicate> &alternatives) const
    {
        QStringList needles;
        QHash<QString, QList<qsizetype>> members;
        for (qsizetype i = 0; i < alternatives.size(); ++i) {
            if (const std::optional<QString> needle = searchNeedle(alternatives.at(i))) {
                if (!members.contains(*needle))
                    needles.append(*needle);
                members[*needle].append(i);
            }
        }
        QList<SearchGroup> groups;
        QSet<qsizetype> taken;
        for (const QString &needle : std::as_const(needles)) {
            const QList<qsizetype> &indexes = members[needle];
            if (indexes.size() < 2)
                continue;
            SearchGroup &group = groups.emplaceBack(SearchGroup{needle, {}});
            for (const qsizetype index : indexes) {
                taken.insert(index);
                group.alternatives.append(alternatives.at(index));
            }
        }
        QList<Predicate> rest;
        for (qsizetype i = 0; i < alternatives.size(); ++i)
            if (!taken.contains(i))
                rest.append(alternatives.at(i));
        alternatives = rest;
        return groups;
    }

    // SELECTs of the keys (as "pk") of the rows whose indexed texts hold the group's needle.
    QStringList foundKeys(const SearchGroup &group)
    {
        const QStringList columns = group.columns();
        QStringList found;
        const bool isShort = group.isShort();
        m_scansSearchIndex = m_scansSearchIndex || isShort;
        if (const std::optional<std::int64_t> bit = searchLetterBit(group.needle)) {
            // One character of its own bit: the masks answer exactly, without reading a text.
            found.append(u"SELECT pk FROM "_s + QString::fromUtf16(searchLettersTable) + u" WHERE "_s
                         + maskTests(columns, *bit));
            return found;
        }
        for (const QString &column : std::as_const(columns)) {
            // Too short for a trigram: every folded text is read, from the plain table that keeps them.
            if (isShort) {
                found.append(u"SELECT id AS pk FROM "_s + quotedIdentifier(searchTextsTableName(column))
                             + u" WHERE dk_holds(c0, "_s + bind(group.needle) + u')');
                continue;
            }
            const QString table = quotedIdentifier(searchTableName(column));
            found.append(u"SELECT rowid AS pk FROM "_s + table + u" WHERE "_s + table + u" MATCH "_s
                         + bind(searchIndexQuery(group.needle)));
        }
        return found;
    }

    // Whether a row's letter masks of the columns have the bit.
    QString maskTests(const QStringList &columns, std::int64_t bit)
    {
        QStringList masks;
        for (const QString &column : columns)
            masks.append(quotedIdentifier(column) + u" & "_s + bind(bit));
        return masks.join(u" OR "_s);
    }

    // Whether the index holds the short needle in one of the group's attributes of the row `records.pk`.
    QString rowHolds(const SearchGroup &group)
    {
        m_scansSearchIndex = true;
        const QStringList columns = group.columns();
        if (const std::optional<std::int64_t> bit = searchLetterBit(group.needle))
            return u"EXISTS (SELECT 1 FROM "_s + QString::fromUtf16(searchLettersTable)
                   + u" WHERE pk = records.pk AND ("_s + maskTests(columns, *bit) + u"))"_s;
        QStringList holds;
        for (const QString &column : columns)
            holds.append(u"EXISTS (SELECT 1 FROM "_s + quotedIdentifier(searchTextsTableName(column))
                         + u" WHERE id = records.pk AND dk_holds(c0, "_s + bind(group.needle) + u"))"_s);
        return u'(' + holds.join(u" OR "_s) + u')';
    }

    // The group's alternatives judged by the rows' own texts.
    QString plainSearch(const SearchGroup &group, bool negated)
    {
        QStringList plain;
        for (const Predicate &alternative : group.alternatives)
            plain.append(u'(' + compile(alternative, negated) + u')');
        return plain.join(u" OR "_s);
    }

    // The alternatives of an OR that look for one text in two or more searched attributes become one
    // lookup in the search index; they are taken out of `alternatives`. Rows the index does not cover yet
    // (written by another program since the last save) are judged by their own texts.
    QStringList indexedSearches(QList<Predicate> &alternatives, bool negated)
    {
        QStringList parts;
        for (const SearchGroup &group : searchGroups(alternatives)) {
            // One IN over the rowid, so that SQLite reads only the rows found; stale rows are judged by
            // their own texts after it. A needle too short for a trigram tests every text: the row's own
            // are looked up instead, so that the records' other conditions and a read in parts over
            // ranges of keys spare the texts of the rows they leave out.
            QString part = group.isShort() ? u"(("_s + rowHolds(group)
                                                 + u" OR records.pk IN (SELECT pk FROM search_stale))"_s
                                           : u"(records.pk IN ("_s + foundKeys(group).join(u" UNION ALL "_s)
                                                 + u" UNION ALL SELECT pk FROM search_stale)"_s;
            part += u" AND (records.pk NOT IN (SELECT pk FROM search_stale) OR "_s;
            part += plainSearch(group, negated);
            parts.append(part + u"))"_s);
        }
        return parts;
    }

    QString bind(const StoreValue &value)
    {
        m_bindings.append(value);
        return u"?"_s;
    }

    static QString twoValued(const QString &sql, bool negated)
    {
        return negated ? u"coalesce("_s + sql + u", 0)"_s : sql;
    }

    QString comparison(const Predicate &predicate, bool negated)
    {
        const QString &key = predicate.left().keyName();
        const AttributeDescription *attribute = m_entity.attribute(key);
        if (!attribute) {
            if (m_entity.isComputedKey(key))
                throw StoreError(StoreError::Case::computedKeyInSql,
                                 u"Key '"_s + key + u"' of entity '"_s + m_entity.name()
                                     + u"' is computed in memory and cannot be fetched from the database"_s);
            throw StoreError(StoreError::Case::unknownKey,
                             u"Key '"_s + key + u"' is not supported by entity '"_s + m_entity.name()
                                 + u"'"_s);
        }
        const PredicateOperator op = predicate.op();
        const PredicateOptions options = predicate.options();
        const bool folding = options.caseInsensitive || options.diacriticInsensitive;
        const QString column = quotedIdentifier(key);
        const QString flags =
            QString::number((options.caseInsensitive ? 1 : 0) + (options.diacriticInsensitive ? 2 : 0));
        const QString operand = folding ? u"dk_fold("_s + column + u", "_s + flags + u')' : column;

        // The constant in its storage form; texts folded here once instead of per row.
        const auto storage = [&](const StoreValue &constant) {
            StoreValue value = comparisonArgument(*attribute, op, options, constant);
            if (folding && value.kind() == StoreValue::Kind::text)
                value = foldedText(value.toText(), options);
            return toStorageValue(attribute->type, value);
        };

        switch (op) {
        case PredicateOperator::equalTo:
        case PredicateOperator::notEqualTo: {
            const StoreValue value = storage(predicate.right().value());
            const QString is = op == PredicateOperator::equalTo ? u" IS "_s : u" IS NOT "_s;
            if (value.isNull())
                return column + is + u"NULL"_s;
            return operand + is + bind(value);
        }
        case PredicateOperator::lessThan:
        case PredicateOperator::lessThanOrEqualTo:
        case PredicateOperator::greaterThan:
        case PredicateOperator::greaterThanOrEqualTo: {
            const StoreValue value = storage(predicate.right().value());
            if (value.isNull())
                return u"0"_s;
            static const QString symbols[] = {u" < "_s, u" <= "_s, u" > "_s, u" >= "_s};
            const auto index = static_cast<int>(op) - static_cast<int>(PredicateOperator::lessThan);
            return twoValued(operand + symbols[index] + bind(value), negated);
        }
        case PredicateOperator::contains:
        case PredicateOperator::beginsWith:
        case PredicateOperator::endsWith:
        case PredicateOperator::like: {
            const StoreValue value = storage(predicate.right().value());
            if (value.kind() != StoreValue::Kind::text)
                return u"0"_s;
            const QString &needle = value.toText();
            if (needle.isEmpty() && op != PredicateOperator::like)
                return u"0"_s;
            if (folding || op == PredicateOperator::like) {
                // dk_match answers 0 for NULL, never NULL itself.
                return u"dk_match("_s + column + u", "_s + bind(needle) + u", "_s
                       + QString::number(sqlMatchCode(op, options)) + u')';
            }
            // Plain, case-sensitive operators use SQLite's own functions, which know no wildcards.
            if (op == PredicateOperator::contains)
                return twoValued(u"instr("_s + column + u", "_s + bind(needle) + u") > 0"_s, negated);
            // Bound in the order of their placeholders (the operands of + have no order of evaluation).
            const auto length = static_cast<std::int64_t>(codePointCount(needle));
            const QString start =
                op == PredicateOperator::beginsWith ? u"1, "_s + bind(length) : bind(-length);
            const QString equals = bind(needle);
            return twoValued(u"substr("_s + column + u", "_s + start + u") = "_s + equals, negated);
        }
        case PredicateOperator::in: {
            QStringList placeholders;
            bool matchesNull = false;
            for (const StoreValue &item : predicate.right().values()) {
                const StoreValue value = storage(item);
                if (value.isNull())
                    matchesNull = true;
                else
                    placeholders.append(bind(value));
            }
            QStringList alternatives;
            if (!placeholders.isEmpty())
                alternatives.append(
                    twoValued(operand + u" IN ("_s + placeholders.join(u", "_s) + u')', negated));
            if (matchesNull)
                alternatives.append(column + u" IS NULL"_s);
            if (alternatives.isEmpty())
                return u"0"_s;
            return alternatives.size() == 1 ? alternatives.constFirst()
                                            : u'(' + alternatives.join(u") OR ("_s) + u')';
        }
        }
        return u"0"_s;
    }

    const EntityDescription &m_entity;
};

} // namespace

SqlCondition compileSqlCondition(const Predicate &predicate, const EntityDescription &entity)
{
    Compiler compiler(entity);
    SqlCondition condition;
    condition.sql = compiler.compile(predicate, false);
    condition.bindings = std::move(compiler.m_bindings);
    return condition;
}

SqlCondition compileKeySelect(const Predicate &predicate,
                              const EntityDescription &entity,
                              const SqlCondition &entityCondition)
{
    Compiler compiler(entity);
    SqlCondition select;
    select.sql = compiler.keySelect(predicate, entityCondition);
    select.bindings = std::move(compiler.m_bindings);
    select.scansSearchIndex = compiler.m_scansSearchIndex;
    return select;
}

int sqlMatchCode(PredicateOperator op, PredicateOptions options)
{
    return static_cast<int>(op) * 4 + (options.caseInsensitive ? 1 : 0)
           + (options.diacriticInsensitive ? 2 : 0);
}

PredicateOperator sqlMatchOperator(int code)
{
    return static_cast<PredicateOperator>(code / 4);
}

PredicateOptions sqlMatchOptions(int code)
{
    return PredicateOptions{(code & 1) != 0, (code & 2) != 0};
}
