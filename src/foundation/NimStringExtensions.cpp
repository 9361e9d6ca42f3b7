// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimStringExtensions.h"

#include "foundation/StringWhitespace.h"

#include <limits>

namespace
{

// Reads numbers and Booleans from the start of a text and trims or removes white space. The number
// and Boolean readers walk one index forward past white space and an optional sign, and ignore
// whatever follows the part they understand. They report no failure: unreadable text simply gives
// 0 or false. Only ASCII digits count, while white space is whatever QChar::isSpace accepts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipSpace(QStringView text, qsizetype pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    return pos;
}

} // namespace

std::int64_t toInt(QStringView text)
{
    qsizetype pos = skipSpace(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    // Accumulate the magnitude negatively so that the smallest value needs no special case.
    constexpr std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool clamped = false;
    for (; pos < text.size() && isAsciiDigit(text[pos]); ++pos) {
        const int digit = text[pos].unicode() - u'0';
        // Tests whether value * 10 - digit would pass the minimum before computing it, as signed
        // overflow is undefined. With value -922337203685477580 the digit 8 still fits and gives
        // exactly the minimum, while 9 clamps. The flag stays set, so later digits cannot undo it.
        if (value < (minimum + digit) / 10) {
            clamped = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (clamped)
        return negative ? minimum : std::numeric_limits<std::int64_t>::max();
    if (negative)
        return value;
    // The magnitude 2^63 has no positive counterpart, so negating it would overflow;
    // "9223372036854775808" gives the largest value.
    return value == minimum ? std::numeric_limits<std::int64_t>::max() : -value;
}

double toFloat(QStringView text)
{
    qsizetype pos = skipSpace(text, 0);
    const qsizetype start = pos;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        ++pos;
    bool digits = false;
    while (pos < text.size() && isAsciiDigit(text[pos])) {
        ++pos;
        digits = true;
    }
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        while (pos < text.size() && isAsciiDigit(text[pos])) {
            ++pos;
            digits = true;
        }
    }
    // A lone sign or point is no number, but ".5" is, since digits on either side of the point
    // count.
    if (!digits)
        return 0;
    // The end moves past the exponent only when a digit follows it, so "2em" reads as 2 and "1e-"
    // as 1.
    qsizetype end = pos;
    if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
            ++pos;
        if (pos < text.size() && isAsciiDigit(text[pos])) {
            while (pos < text.size() && isAsciiDigit(text[pos]))
                ++pos;
            end = pos;
        }
    }
    // QString::toDouble reads in the C locale whatever the user's region.
    bool ok = false;
    const double value = text.mid(start, end - start).toString().toDouble(&ok);
    // An exponent too large for a double, as in "1e999", fails the conversion and gives 0, not
    // infinity.
    return ok ? value : 0;
}

bool toBool(QStringView text)
{
    qsizetype pos = skipSpace(text, 0);
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        ++pos;
    while (pos < text.size() && text[pos] == u'0')
        ++pos;
    // Nothing but zeros, a sign or white space was found, so "000" and "-" are false.
    if (pos >= text.size())
        return false;
    const QChar c = text[pos];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

// Looks at the length alone, unlike toBool: "0", "NO" and a single blank are all true.
bool isTrue(QStringView text)
{
    return !text.isEmpty();
}

QString strip(QStringView text)
{
    return text.trimmed().toString();
}

QString stripAllBlanks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

QString collapse(QStringView text)
{
    return zqCollapsingWhitespace(text);
}
