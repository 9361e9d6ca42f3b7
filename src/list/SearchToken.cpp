// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/SearchToken.h"

#include "foundation/ZRRegex.h"

#include <QChar>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{

using Op = SearchToken::ComparisonOperator;

// The reader's operators in the order it tries them. A single "=" comes last: the number alternative of
// the expression keeps "= 12" together as one term, so it is read as equality too rather than left in the
// value.
constexpr std::array<std::pair<Op, const char16_t *>, 6> readOperators{{
    {Op::lessThanOrEqual, u"<="},
    {Op::greaterThanOrEqual, u">="},
    {Op::lessThan, u"<"},
    {Op::greaterThan, u">"},
    {Op::equal, u"=="},
    {Op::equal, u"="},
}};

bool isTrimmed(QChar character)
{
    // The tab is named on its own because Unicode files it under control characters, not under
    // space separators.
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

QString trimmedTerm(const QString &text)
{
    // A text of nothing but blanks drives start up to end, which gives an empty result that
    // tokens() skips.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Takes a double quote off the front and, when there is one, off the end.
QString unquoted(const QString &text)
{
    // The caller has already seen the opening quote. A missing closing quote is accepted, and a
    // lone quote gives an empty text.
    QString result = text.mid(1);
    if (result.endsWith(u'"'))
        result.chop(1);
    return result;
}

// The names are the same as those written before a colon, so #tax and tag:tax give equal tokens.
// Any other character means no domain.
std::optional<QString> prefixDomain(QChar character)
{
    switch (character.unicode()) {
    case u'#':
        return u"tag"_s;
    case u'@':
        return u"contact"_s;
    case u'$':
        return u"category"_s;
    case u'\u00a7':
        return u"uid"_s;
    default:
        return std::nullopt;
    }
}

} // namespace

QString SearchToken::rawValue(ComparisonOperator op)
{
    switch (op) {
    case Op::lessThanOrEqual:
        return u"<="_s;
    case Op::greaterThanOrEqual:
        return u">="_s;
    case Op::lessThan:
        return u"<"_s;
    case Op::greaterThan:
        return u">"_s;
    case Op::equal:
        break;
    }
    // Equality has two spellings on input but one on output: a token read from "=5" gives back
    // "==".
    return u"=="_s;
}

std::optional<SearchToken::ComparisonOperator> SearchToken::comparisonOperator(const QString &rawValue)
{
    // Compares against rawValue(), so the two directions cannot drift apart. A single "=" is
    // therefore not accepted here, although parse() takes it.
    for (const Op op :
         {Op::lessThanOrEqual, Op::greaterThanOrEqual, Op::lessThan, Op::greaterThan, Op::equal})
        if (SearchToken::rawValue(op) == rawValue)
            return op;
    return std::nullopt;
}

QString SearchToken::rawValue(Sign sign)
{
    return sign == Sign::plus ? u"+"_s : u"-"_s;
}

std::optional<SearchToken::Sign> SearchToken::signWithRawValue(const QString &rawValue)
{
    if (rawValue == u"+")
        return Sign::plus;
    if (rawValue == u"-")
        return Sign::minus;
    return std::nullopt;
}

const QString &searchTokenPattern()
{
    static const QString pattern =
        QStringList{
            uR"((?:$|\s))"_s,
            uR"(((<=|>=|<|>|=)?\s*(\+|\-)?\s*[0-9\.\,]+)|)"_s,
            uR"(((\+|\-)?)"_s,
            uR"(([a-z]+:)?)"_s,
            uR"(((\"([^\"]*)\")|)"_s,
            uR"(([^\s]+))))"_s,
        }
            .join(u'\n');
    return pattern;
}

const ZRRegex &searchTokenRegex()
{
    // A function-local static: initialised once, thread-safe, read-only afterwards.
    static const ZRRegex regex(searchTokenPattern(), ZRRegex::defaultOptions);
    Q_ASSERT_X(regex.isValid(), "searchTokenRegex", "the tokenizer expression does not compile");
    return regex;
}

std::vector<SearchToken> SearchToken::tokens(const QString &text)
{
    std::vector<SearchToken> result;
    // A return in the callback leaves only the current match, so a term without a token is skipped
    // and the terms after it are still read.
    searchTokenRegex().enumerateMatchesInString(text, [&](const ZRRegexMatch &match, bool &) {
        const QString term = trimmedTerm(match.stringValue());
        if (term.isEmpty())
            return;
        if (std::optional<SearchToken> token = parse(term))
            result.push_back(std::move(*token));
    });
    return result;
}

std::optional<SearchToken> SearchToken::parse(const QString &term)
{
    SearchToken token;
    QString text = term;

    // The first match wins, so a two-character operator must come before its one-character
    // beginning: with "<" tried first, "<=5" would leave "=5" behind.
    for (const auto &[op, raw] : readOperators) {
        const QStringView symbol(raw);
        if (text.startsWith(symbol)) {
            token.comparison = op;
            text.remove(0, symbol.size());
            break;
        }
    }

    if (text.startsWith(u'+')) {
        token.sign = Sign::plus;
        text.remove(0, 1);
    } else if (text.startsWith(u'-')) {
        token.sign = Sign::minus;
        // "-12" becomes the value 12 with the sign minus and isNegated set; a plus sets only the
        // sign.
        token.isNegated = true;
        text.remove(0, 1);
    }

    bool readPrefix = true;
    if (text.startsWith(u'"')) {
        text = unquoted(text);
        token.isPhrase = true;
        // Quoted text has no comparison, so the "=" of ="abc" is dropped, while a sign before the
        // quote is kept. No domain is read at a colon inside the quotes.
        token.comparison.reset();
    } else {
        if (text.startsWith(u'/'))
            return std::nullopt;
        qsizetype start = 0;
        while (start < text.size() && text.at(start) == u':')
            ++start;
        const qsizetype colon = text.indexOf(u':', start);
        // A domain needs text on both sides of its colon. "Tag:Tax" gives the domain tag and the
        // value Tax, while "tag:" has nothing after the colon and stays a plain value.
        if (colon > start && colon + 1 < text.size()) {
            token.domain = text.mid(start, colon - start).toLower();
            text = text.mid(colon + 1);
            if (text.startsWith(u'"'))
                text = unquoted(text);
            // One domain per token: in "contact:#5" the value remains "#5" and does not turn into
            // a tag.
            readPrefix = false;
        }
    }

    if (readPrefix && !text.isEmpty()) {
        if (std::optional<QString> domain = prefixDomain(text.front())) {
            token.domain = std::move(domain);
            text.remove(0, 1);
        }
    }

    // Reached empty by an operator, a sign or a prefix character alone, and by empty quotes.
    if (text.isEmpty())
        return std::nullopt;
    token.value = std::move(text);
    return token;
}
