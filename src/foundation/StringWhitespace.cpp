// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/StringWhitespace.h"

#include <algorithm>

namespace
{

// Rewrites white space into new strings, in two ways. joinWords cuts the text into words and sets
// a separator between them, which serves both collapsing and removing. zqSingleLine instead copies
// characters through and changes only line breaks and the blanks touching them.
QString joinWords(QStringView text, QStringView separator)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        // Trailing white space leaves an empty piece here; adding it would put a separator at the
        // end.
        if (i > start) {
            if (!result.isEmpty())
                result += separator;
            result += text.mid(start, i - start);
        }
    }
    return result;
}

} // namespace

QString zqCollapsingWhitespace(QStringView text)
{
    return joinWords(text, u" ");
}

QString zqRemovingWhitespace(QStringView text)
{
    return joinWords(text, {});
}

namespace
{

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QString zqSingleLine(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), isLineBreak))
        return text.toString();
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!isLineBreak(text[i])) {
            result += text[i++];
            continue;
        }
        // The break and the blanks on both sides of it: one space between the lines, none at an end.
        while (!result.isEmpty() && isBlank(result.back()))
            result.chop(1);
        // Takes a whole mixed run at once, so CR LF or several empty lines give one space: "a
        // \r\n\n\tb" becomes "a b".
        while (i < n && (isLineBreak(text[i]) || isBlank(text[i])))
            ++i;
        if (!result.isEmpty() && i < n)
            result += u' ';
    }
    return result;
}
