// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRClassifier.h"

#include "foundation/StringWhitespace.h"
#include "foundation/ZRRegex.h"
#include "model/DocumentSchema.h"
#include "model/LocalizedSort.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Case-insensitive, so it matches every run of what is neither an ASCII letter nor white space: digits,
// punctuation, and letters such as 'ü' or 'ß' alike.
const ZRRegex &nonLetters()
{
    // White space stays out of the matched set, because lineText() still has to tell the words
    // apart after the removal.
    static const ZRRegex pattern(u"[^a-z\\s]+"_s,
                                 ZRRegex::caseInsensitive | ZRRegex::dotMatchesLineSeparators);
    return pattern;
}

// Copies the stretches between the matches, so whatever stood around a removed run closes up:
// "Str. 12a" becomes "Str a".
QString withoutNonLetters(const QString &line)
{
    QString kept;
    qsizetype from = 0;
    nonLetters().enumerateMatchesInString(line, [&](const ZRRegexMatch &match, bool &) {
        const ZRTextRange range = match.range();
        kept += QStringView(line).mid(from, range.location - from);
        from = range.location + range.length;
    });
    // The rest after the last match; without a match `from` is still 0 and the whole line is kept.
    kept += QStringView(line).mid(from);
    return kept;
}

// The line's words of at least three characters, lower case, joined by one blank.
QString lineText(const QString &line)
{
    // Collapsing must come after the removal, which can itself leave blanks side by side: "Haus 12
    // Hof" first turns into "Haus", two blanks and "Hof".
    const QString letters = zqCollapsingWhitespace(withoutNonLetters(line)).toLower();
    QStringList words;
    for (const QString &word : letters.split(u' ', Qt::SkipEmptyParts)) { // blanks only, once collapsed
        // "Müller & Co. KG" ends up as "mller": the umlaut and the signs are gone already, and
        // "co" and "kg" are too short.
        if (word.size() >= 3)
            words.append(word);
    }
    return words.join(u' ');
}

// Expects the output of lineText(), as the prefixes are lower case and free of punctuation.
// "Bestell-Nr. 5" arrives as "bestellnr" and is skipped through "bestelln".
bool startsWithSkipPrefix(const QString &text)
{
    static const std::array<QString, 4> prefixes = {u"rechnung"_s, u"invoice"_s, u"order"_s, u"bestelln"_s};
    return std::any_of(prefixes.begin(), prefixes.end(), [&text](const QString &prefix) {
        return text.startsWith(prefix);
    });
}

} // namespace

QStringList ZRClassifier::signatureLines(const DocumentSchema &document)
{
    return signatureLines(document.content());
}

QString ZRClassifier::keywords(const DocumentSchema &document)
{
    return keywords(document.content());
}

QStringList ZRClassifier::signatureLines(const QString &content)
{
    if (content.isNull())
        return {};
    QString normalized = content;
    // A CR LF pair becomes two line feeds; the empty line between them yields no text and is
    // passed over below.
    normalized.replace(u'\r', u'\n');
    QString accumulator;
    int accepted = 0;
    for (const QString &line : normalized.split(u'\n')) {
        const QString text = lineText(line);
        if (text.isEmpty() || startsWithSkipPrefix(text))
            continue;
        accumulator += text;
        // Leaving before the blank is added keeps the blank a separator: two lines give "a b", a
        // single one gives "a ".
        if (++accepted == 2)
            break;
        accumulator += u' ';
    }
    if (accumulator.isEmpty())
        return {};
    return {accumulator};
}

QString ZRClassifier::keywords(const QString &content)
{
    const QStringList lines = signatureLines(content);
    if (lines.isEmpty())
        return {};
    QStringList parts;
    for (const QString &line : lines) {
        const QString part = zqCollapsingWhitespace(line.toLower());
        if (!parts.contains(part))
            parts.append(part);
    }
    sortStringsLocalizedCaseInsensitive(parts);
    const QString joined = parts.join(u' ');
    if (joined.size() <= 2)
        return {};
    // Cuts by length, not at a word end: "muster gmbh hauptstrasse" gives "muster gmbh " with its
    // blank.
    return joined.left(12);
}
