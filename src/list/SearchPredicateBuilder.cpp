// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/SearchPredicateBuilder.h"

#include "foundation/ZRRegex.h"
#include "foundation/ZqLogger.h"
#include "model/DatePredicates.h"
#include "platform/store/ManagedObjectContext.h"

using namespace Qt::StringLiterals;

// Turns the text of a search into one predicate on documents. The text is split into tokens; each
// becomes an amount test, a set of field tests or both, and the results of all tokens are joined
// with AND. Contacts, categories and tags are first looked up by title in the store, and the
// document is then matched by their uids. The three keys here are markers that fieldKeys() returns
// and predicate() replaces with such lookups; they never reach a predicate as attribute names.
const QString SearchPredicateBuilder::contactKey = u"__contact__"_s;
const QString SearchPredicateBuilder::categoryKey = u"__category__"_s;
const QString SearchPredicateBuilder::tagsKey = u"__tags__"_s;

namespace
{

// Both forms ignore case and diacritics. Exact means that the value starts with the text, not that
// it equals it.
Predicate textPredicate(const QString &key, const QString &value, bool isExact)
{
    return Predicate::fromFormat(isExact ? u"%K BEGINSWITH[cd] %@"_s : u"%K CONTAINS[cd] %@"_s, {key, value});
}

} // namespace

SearchPredicateBuilder::SearchPredicateBuilder(ManagedObjectContext *moc)
    : m_moc(moc)
{
}

std::optional<Predicate> SearchPredicateBuilder::predicate(const std::optional<QString> &text) const
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::vector<SearchToken> tokens = SearchToken::tokens(*text);
    zqLogDebug(u"#search Parsed "_s + QString::number(tokens.size()) + u" tokens from '"_s + *text + u'\'');
    QList<Predicate> predicates;
    // A token that yields no predicate is left out and does not restrict the search; if none
    // yields one, the result is none instead of an empty AND.
    for (const SearchToken &token : tokens)
        if (std::optional<Predicate> tokenPredicate = predicate(token))
            predicates.append(*tokenPredicate);
    if (predicates.isEmpty()) {
        zqLogDebug(u"#search No predicates generated"_s);
        return std::nullopt;
    }
    const Predicate result =
        predicates.size() == 1 ? predicates.constFirst() : Predicate::andPredicate(predicates);
    zqLogDebug(u"#search Generated predicate: "_s + result.description());
    return result;
}

std::optional<Predicate> SearchPredicateBuilder::amountPredicate(const SearchToken &token) const
{
    // A quoted number is searched as text only.
    if (token.isPhrase)
        return std::nullopt;
    const std::optional<Decimal> number = parseNumber(token.value);
    // Written as a negated test so that a value that is not a number fails along with zero and
    // negative ones.
    if (!number || !(number->toDouble() > 0))
        return std::nullopt;

    Predicate amount;
    // A plain whole number covers its fractions: 12 finds amounts from 12 to below 13. With a
    // separator, as in 12.50, or with an operator, the branch below compares with the exact value.
    if (!token.comparison && !token.value.contains(u'.') && !token.value.contains(u',')) {
        const Decimal next = *number + Decimal::fromInt64(1);
        amount = Predicate::fromFormat(u"((gross <> nil AND gross <> 0 AND gross >= %@ AND gross < %@) OR "
                                       u"(amount <> nil AND amount <> 0 AND amount >= %@ AND amount < %@))"_s,
                                       {*number, next, *number, next});
    } else {
        // The operator becomes part of the format text, since %@ can only stand for a value. It
        // comes from the enum, not from the typed text.
        const QString op =
            SearchToken::rawValue(token.comparison.value_or(SearchToken::ComparisonOperator::equal));
        amount = Predicate::fromFormat(u"(gross <> nil AND gross <> 0 AND gross "_s + op
                                           + u" %@) OR (amount <> nil AND amount <> 0 AND amount "_s + op
                                           + u" %@)"_s,
                                       {*number, *number});
    }
    // The sign selects by the credit flag; the number itself is compared as a positive value.
    if (token.sign == SearchToken::Sign::plus)
        return Predicate::andPredicate({Predicate::fromFormat(u"credit == TRUE"_s), amount});
    if (token.sign == SearchToken::Sign::minus)
        return Predicate::andPredicate({Predicate::fromFormat(u"credit <> TRUE"_s), amount});
    return amount;
}

std::optional<Predicate> SearchPredicateBuilder::predicate(const SearchToken &token) const
{
    QList<Predicate> predicates;
    if (std::optional<Predicate> amount = amountPredicate(token)) {
        // An operator or a sign marks the token as an amount, so the text fields are skipped. A
        // bare 2024 goes on and matches either amounts from 2024 to below 2025 or text containing
        // it.
        if (token.comparison || token.sign)
            return combine({*amount}, token.isNegated);
        predicates.append(*amount);
    }

    const QStringList keys = fieldKeys(token.domain);
    // A recognised domain gives a single key and so a prefix match; without a domain all fields
    // are searched for the text anywhere. An unknown domain gives no keys, which leaves at most
    // the amount test.
    const bool isExact = keys.size() == 1;
    QList<Predicate> fields;
    for (const QString &key : keys) {
        std::optional<Predicate> field;
        if (key == contactKey)
            field = recordPredicate(u"ContactSchema"_s, u"contact"_s, u"zqContactTitle"_s, token, isExact);
        else if (key == categoryKey)
            field = recordPredicate(u"CategorySchema"_s, u"category"_s, u"zqCategoryTitle"_s, token, isExact);
        else if (key == tagsKey)
            field = tagPredicate(token.value, isExact);
        else
            field = textPredicate(key, token.value, isExact);
        if (field)
            fields.append(*field);
    }
    if (fields.size() == 1)
        predicates.append(fields.constFirst());
    else if (fields.size() > 1)
        predicates.append(Predicate::orPredicate(fields));
    // The negation covers the whole OR, so a negated token excludes documents that match in any of
    // the fields or by amount.
    return combine(predicates, token.isNegated);
}

std::optional<Predicate> SearchPredicateBuilder::recordPredicate(const QString &entityName,
                                                                 const QString &documentKey,
                                                                 const QString &titleKey,
                                                                 const SearchToken &token,
                                                                 bool isExact) const
{
    // Without a context there are no uids to look up, so the title key is compared with the text
    // directly.
    if (!m_moc)
        return textPredicate(titleKey, token.value, isExact);
    const QStringList uids = fetchUIDs(entityName, token.value, isExact);
    if (uids.isEmpty())
        return std::nullopt;
    // One hit needs a plain comparison; several are put into a single IN list.
    if (uids.size() == 1)
        return Predicate::fromFormat(u"%K == %@"_s, {documentKey, uids.constFirst()});
    QList<StoreValue> values;
    for (const QString &uid : uids)
        values.append(StoreValue(uid));
    return Predicate::comparison(PredicateExpression::key(documentKey),
                                 PredicateOperator::in,
                                 PredicateExpression::list(values));
}

// Tags have no fallback to a title key: without a context fetchUIDs() returns nothing and the
// result is none. Several hits are joined with OR, so one matching tag is enough.
std::optional<Predicate> SearchPredicateBuilder::tagPredicate(const QString &title, bool isExact) const
{
    const QStringList uids = fetchUIDs(u"TagSchema"_s, title, isExact);
    QList<Predicate> predicates;
    for (const QString &uid : uids)
        predicates.append(zqTagContains(uid));
    if (predicates.isEmpty())
        return std::nullopt;
    return predicates.size() == 1 ? predicates.constFirst() : Predicate::orPredicate(predicates);
}

QStringList SearchPredicateBuilder::fetchUIDs(const QString &entityName,
                                              const QString &title,
                                              bool isExact) const
{
    if (!m_moc || title.isEmpty())
        return {};
    FetchRequest request;
    request.entityName = entityName;
    // Records flagged as deleted are left out, so a search does not match through them.
    request.predicate = Predicate::fromFormat(isExact ? u"deleted_ <> TRUE AND title BEGINSWITH[cd] %@"_s
                                                      : u"deleted_ <> TRUE AND title CONTAINS[cd] %@"_s,
                                              {title});
    QStringList uids;
    try {
        // Asks for the uid values only, as nothing else of the records is used.
        const auto rows = m_moc->fetchValues(request, {.properties = {u"uid"_s}});
        for (const auto &row : rows) {
            const StoreValue uid = row.value(u"uid"_s);
            // Rows whose uid is not text, such as a null, are skipped.
            if (uid.kind() == StoreValue::Kind::text)
                uids.append(uid.toText());
        }
    } catch (const std::exception &error) {
        // A failed fetch is logged and then counts as no hits, so the search goes on with the
        // other fields.
        zqLogError(u"Error fetching UIDs for "_s + entityName + u": "_s + QString::fromUtf8(error.what()));
        return {};
    }
    return uids;
}

// Domains are recognised by their beginning, ignoring case: "cat" means categories, "co" or
// "person" contacts, and anything starting with "t" tags. A lone "c" matches nothing. No domain
// means all fields, whereas an empty or unknown one gives an empty list.
QStringList SearchPredicateBuilder::fieldKeys(const std::optional<QString> &domain)
{
    if (!domain)
        return {u"content"_s,
                u"notes"_s,
                u"title"_s,
                u"name"_s,
                u"currencyCode"_s,
                contactKey,
                categoryKey,
                tagsKey};
    const QString lower = domain->toLower();
    if (lower.startsWith(u"id") || lower.startsWith(u"uid"))
        return {u"uid"_s};
    if (lower.startsWith(u"ca"))
        return {categoryKey};
    if (lower.startsWith(u"p") || lower.startsWith(u"co"))
        return {contactKey};
    if (lower.startsWith(u"t"))
        return {tagsKey};
    return {};
}

std::optional<Decimal> SearchPredicateBuilder::parseNumber(const QString &value)
{
    QString text = value;
    text.remove(u' ');
    text.remove(u'\'');
    text.replace(u',', u'.');
    // The last separator is taken as the decimal point and earlier ones are dropped: "1.234,50"
    // becomes "1.234.50", then the pieces 1, 234 and 50, then "1234.50". A single separator is
    // therefore always decimal.
    const QStringList pieces = text.split(u'.');
    if (pieces.size() >= 2)
        text = pieces.first(pieces.size() - 1).join(QString()) + u'.' + pieces.constLast();

    // Static, so the pattern is set up once. It is not anchored, so digits inside other text are
    // found as well: "abc12" gives 12.
    static const ZRRegex number(uR"([\+\-]?[\d\.]+)"_s, 0);
    if (!number.isValid())
        return std::nullopt;
    std::optional<QString> found;
    number.enumerateMatchesInString(text, [&](const ZRRegexMatch &match, bool &stop) {
        found = match.stringValue();
        // Only the first match counts.
        stop = true;
    });
    if (!found)
        return std::nullopt;
    return Decimal::fromString(*found);
}

std::optional<Predicate> SearchPredicateBuilder::combine(const QList<Predicate> &predicates, bool negated)
{
    // Tested before the negation, so a negated token without any predicate gives none and not a
    // NOT around nothing.
    if (predicates.isEmpty())
        return std::nullopt;
    const Predicate joined =
        predicates.size() == 1 ? predicates.constFirst() : Predicate::orPredicate(predicates);
    return negated ? Predicate::notPredicate(joined) : joined;
}
