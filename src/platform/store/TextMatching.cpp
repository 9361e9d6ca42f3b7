// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/TextMatchingPrivate.h"

#include <QLocale>

#include <unicode/ucol.h>

namespace
{

// Folds, matches, orders and counts texts for the store. The matching compares code units exactly,
// so a search that ignores case or diacritics depends on both texts having gone through
// foldedText() with the same options first. Wildcards and counting step by code point through
// characterWidth(), and the code-point order is also what the collator's failure message names as
// the fallback.
bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The width in code units of the character (code point) that starts at i.
qsizetype characterWidth(QStringView text, qsizetype i)
{
    // An unpaired surrogate counts as one character of width 1, so a caller's loop always
    // advances; i must be inside the text.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// "?" is one character and "*" any number of them, characters being code points: a character beyond
// U+FFFF (two UTF-16 units) is one, as in every other text operation of the store.
bool likeMatches(QStringView value, QStringView pattern)
{
    qsizetype v = 0;
    qsizetype p = 0;
    // Where the last "*" stands and where the text after its run begins. Only the last one is
    // kept, since lengthening an earlier run could not allow a match that this one misses.
    qsizetype starPattern = -1;
    qsizetype starValue = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starValue = v;
            continue;
        }
        if (p < pattern.size()) {
            qsizetype width = characterWidth(pattern, p);
            bool literal = false;
            // A backslash makes the next character literal, so "\*" matches only a star; one at
            // the very end of the pattern stands for itself.
            if (pattern[p] == u'\\' && p + 1 < pattern.size()) {
                literal = true;
                ++p;
                width = characterWidth(pattern, p);
            }
            const qsizetype valueWidth = characterWidth(value, v);
            if (!literal && pattern[p] == u'?') {
                p += width;
                v += valueWidth;
                continue;
            }
            if (width == valueWidth && pattern.sliced(p, width) == value.sliced(v, valueWidth)) {
                p += width;
                v += valueWidth;
                continue;
            }
            if (literal)
                --p;
        }
        if (starPattern < 0)
            return false;
        // On a mismatch the last "*" takes one more character and the rest is tried again: for
        // "abbd" and "a*bd", the run is first empty, "d" fails against the second "b", then the
        // run takes the first "b" and the rest matches.
        p = starPattern + 1;
        starValue += characterWidth(value, starValue);
        v = starValue;
    }
    // The value is used up, so what is left of the pattern may only be stars, which match nothing.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

QString foldedText(QStringView text, PredicateOptions options)
{
    if (!options.caseInsensitive && !options.diacriticInsensitive)
        return text.toString();
    if (isAscii(text)) {
        // Plain ASCII has no diacritics, and its case folding is lower-casing.
        return options.caseInsensitive ? text.toString().toLower() : text.toString();
    }
    QString result = text.toString();
    if (options.diacriticInsensitive) {
        // Decomposing splits "é" into "e" and a combining accent, which the loop drops. The result
        // is not composed again, so it compares properly only with text folded the same way.
        const QString decomposed = result.normalized(QString::NormalizationForm_D);
        result.clear();
        result.reserve(decomposed.size());
        for (QChar c : decomposed) {
            const QChar::Category category = c.category();
            if (category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing)
                result += c;
        }
    }
    if (options.caseInsensitive)
        result = result.toCaseFolded();
    return result;
}

bool textMatches(PredicateOperator op, QStringView value, QStringView needle)
{
    switch (op) {
    case PredicateOperator::contains:
        // Qt finds an empty needle in every text; here it matches nothing, as in the next two
        // cases.
        return !needle.isEmpty() && value.contains(needle);
    case PredicateOperator::beginsWith:
        return !needle.isEmpty() && value.startsWith(needle);
    case PredicateOperator::endsWith:
        return !needle.isEmpty() && value.endsWith(needle);
    case PredicateOperator::like:
        return likeMatches(value, needle);
    default:
        return value == needle;
    }
}

UCollator *openLocalizedCollator()
{
    // ICU calls do nothing when handed a status that already holds a failure, so it must start as
    // zero.
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(QLocale().name().toUtf8().constData(), &status);
    // Warnings, such as a fallback to the default locale's rules, are not failures and still give
    // a collator.
    if (U_FAILURE(status)) {
        zqLogWarning(QStringLiteral("#store no collator for the locale, sorting by code point"));
        return nullptr;
    }
    // Secondary strength tells accents apart but not case. The caller owns the collator and must
    // close it with ucol_close(); null means the caller has to sort without one.
    ucol_setStrength(collator, UCOL_SECONDARY);
    return collator;
}

int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Surrogates (code points above U+FFFF) sort after every other code unit in code-point order.
        const bool xs = QChar::isSurrogate(x);
        const bool ys = QChar::isSurrogate(y);
        // U+10000 begins with the unit D800, below U+FFFD as a number, yet must sort after it. Two
        // surrogates compare correctly as plain units.
        if (xs != ys)
            return xs ? 1 : -1;
        return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // One text is a prefix of the other, and the shorter sorts first.
    return a.size() < b.size() ? -1 : 1;
}

qsizetype codePointCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += characterWidth(text, i))
        ++count;
    return count;
}
