// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRXlsSheetNames.h"

using namespace Qt::StringLiterals;

namespace
{

// Cuts at a character boundary: a surrogate pair stays whole.
QString truncated(const QString &text, qsizetype characters)
{
    // Units index the UTF-16 text, counted the characters: cutting "a", an emoji and "b" to 2
    // characters keeps 3 units.
    qsizetype units = 0;
    for (qsizetype counted = 0; units < text.size() && counted < characters; ++counted)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

} // namespace

QString ZRXlsSheetNames::cleaned(const QString &title)
{
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        if (u"[]:*?/\\"_s.contains(c) || c.category() == QChar::Other_Control)
            name += u'_';
        else
            name += c;
    }
    name = name.trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name = truncated(name, maximumLength);
    // Only after the cut, which can itself leave an apostrophe at the end.
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.trimmed();
}

QString ZRXlsSheetNames::take(const QString &title, const QString &emptyName)
{
    QString base = cleaned(title);
    if (base.isEmpty())
        base = cleaned(emptyName);
    QString name = base;
    for (int number = 2; m_used.contains(name.toCaseFolded()); ++number) {
        const QString suffix = u" (%1)"_s.arg(number);
        // The suffix goes on the base, not on the last attempt, so "Food (2)" is followed by "Food
        // (3)". " (2)" takes 4 characters, which leaves 27 for the base.
        name = truncated(base, maximumLength - suffix.size()) + suffix;
    }
    Q_ASSERT(characterCount(name) <= maximumLength);
    // Folded as in the lookup above, so "food" collides with "Food".
    m_used.insert(name.toCaseFolded());
    return name;
}
