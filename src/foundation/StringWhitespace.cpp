// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/StringWhitespace.h"

namespace
{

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
