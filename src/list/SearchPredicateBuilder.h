// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "list/SearchToken.h"
#include "platform/store/Predicate.h"

#include <QStringList>

#include <optional>

class ManagedObjectContext;

// The predicate of the search field's text over documents: one predicate per token (amounts, the text
// attributes of its domain, contacts, categories and tags found by title and matched by uid), joined with
// AND. Every value of the text reaches the store as a bound argument, never as part of a query. With a
// context, contacts, categories and tags are looked up in it; without one, contacts and categories are
// matched through the documents' title keys and tag terms match nothing. Main thread, like the context.
class SearchPredicateBuilder
{
public:
    explicit SearchPredicateBuilder(ManagedObjectContext *moc);
    virtual ~SearchPredicateBuilder() = default;

    ManagedObjectContext *moc() const { return m_moc; }

    // None when the text does not narrow the list (empty, or no token yields a predicate).
    virtual std::optional<Predicate> predicate(const std::optional<QString> &text) const;
    virtual std::optional<Predicate> predicate(const SearchToken &token) const;
    virtual std::optional<Predicate> tagPredicate(const QString &title, bool isExact) const;
    // The uids of the live records of the entity whose title begins with (exact) or contains the text.
    virtual QStringList fetchUIDs(const QString &entityName, const QString &title, bool isExact) const;

    // The keys a domain searches; the three keys with underscores stand for the uid lookups.
    static QStringList fieldKeys(const std::optional<QString> &domain);
    // The number in a token's value: the last point or comma is the decimal point, spaces and apostrophes
    // are thousands separators, and the first run of digits anywhere counts.
    static std::optional<Decimal> parseNumber(const QString &value);
    // None for an empty list, the predicate alone, else their OR; wrapped in NOT when negated.
    static std::optional<Predicate> combine(const QList<Predicate> &predicates, bool negated);

    static const QString contactKey;
    static const QString categoryKey;
    static const QString tagsKey;

private:
    std::optional<Predicate> amountPredicate(const SearchToken &token) const;
    std::optional<Predicate> recordPredicate(const QString &entityName,
                                             const QString &documentKey,
                                             const QString &titleKey,
                                             const SearchToken &token,
                                             bool isExact) const;

    ManagedObjectContext *m_moc;
};
