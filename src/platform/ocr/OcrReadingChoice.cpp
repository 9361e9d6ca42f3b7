// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/OcrReadingChoice.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

qsizetype digitCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

qsizetype letterOrDigitCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Lets chosen() notice a lost decimal point or date stroke, which the digit and letter counts do
// not show.
qsizetype separatorCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return QStringView(u".,:/-").contains(c); });
}

// What two readings must share to agree: their texts with the strokes recognition reads for one
// another ("/" or "|" for "1") made one.
QString agreementKey(QString text)
{
    // "1/.50" and "11.50" both become "11.50" and so agree. The key is only compared; the reading
    // returned keeps its own text.
    for (QChar &c : text) {
        if (QStringView(u"/|").contains(c))
            c = u'1';
    }
    return text;
}

int number(const QRegularExpressionMatch &match, int group)
{
    return match.captured(group).toInt();
}

// A date or a time in its form with a day, month, hour or minute that cannot be.
bool impossible(const QString &token)
{
    static const QRegularExpression dayMonth(uR"(^(\d{1,2})[./-](\d{1,2})[./-](\d{4}|\d{2})$)"_s);
    static const QRegularExpression yearFirst(uR"(^\d{4}[./-](\d{1,2})[./-](\d{1,2})$)"_s);
    static const QRegularExpression time(uR"(^(\d{1,2}):(\d{2})(:(\d{2}))?$)"_s);
    if (const QRegularExpressionMatch m = dayMonth.match(token); m.hasMatch()) {
        // Day or month first.
        const int a = number(m, 1);
        const int b = number(m, 2);
        // Either order may be valid: 27/03 and 03/27 both pass, while 27/13 fits neither and is
        // impossible.
        return !((a >= 1 && a <= 31 && b >= 1 && b <= 12) || (a >= 1 && a <= 12 && b >= 1 && b <= 31));
    }
    if (const QRegularExpressionMatch m = yearFirst.match(token); m.hasMatch())
        return number(m, 1) < 1 || number(m, 1) > 12 || number(m, 2) < 1 || number(m, 2) > 31;
    // Seconds are tested only when the token has them. Hour 24 is accepted, so 24:00 passes.
    if (const QRegularExpressionMatch m = time.match(token); m.hasMatch())
        return number(m, 1) > 24 || number(m, 2) > 59 || (m.hasCaptured(4) && number(m, 4) > 59);
    return false;
}

} // namespace

qsizetype OcrReadingChoice::malformedNumberCharacters(const QString &text)
{
    // The whole token must fit one form: an amount with or without thousands groups, a date, a
    // time or a percentage. "1,234.50" fits; "12.3456" does not.
    static const QRegularExpression formed(
        uR"(^[(#$€£]?(\d{1,3}([.,']\d{3})*([.,]\d{1,2})?|\d+([.,]\d{1,2})?|\d{1,2}[./-]\d{1,2}[./-](\d{4}|\d{2})|\d{4}[./-]\d{1,2}[./-]\d{1,2}|\d{1,2}:\d{2}(:\d{2})?|\d{1,2}([.,]\d{1,2})?%)\)?$)"_s);
    qsizetype count = 0;
    for (QString token : text.split(u' ', Qt::SkipEmptyParts)) {
        // Punctuation of the sentence and stray strokes are not held against a number: "12.50," is
        // judged as "12.50".
        while (!token.isEmpty() && QStringView(u",.;:'\"|!\u2019\u201d").contains(token.back()))
            token.chop(1);
        while (!token.isEmpty() && QStringView(u"'\"|\u2018\u201c").contains(token.front()))
            token.remove(0, 1);
        // The whole token's length is added, not just its wrong characters: "27/13/2018" has the
        // right form but cannot be a date, and counts 10. Words without digits add nothing, but
        // "A4" adds 2, so the result is useful only for comparing readings of the same text.
        if (digitCount(token) > 0 && (!formed.match(token).hasMatch() || impossible(token)))
            count += token.size();
    }
    return count;
}

OcrReading OcrReadingChoice::chosen(const OcrReading &first, const QList<OcrReading> &again)
{
    const qsizetype digits = digitCount(first.text);
    const qsizetype malformed = malformedNumberCharacters(first.text);
    const qsizetype separators = separatorCount(first.text);
    const qsizetype characters = letterOrDigitCount(first.text);
    // What any replacement must meet: it loses no digit, letter or separator by count, gains at
    // most one letter or digit, and has no more malformed characters. For a first reading "12.50",
    // "1250" is turned down because its point is gone.
    const auto keeps = [&](const OcrReading &reading) {
        const qsizetype readCharacters = letterOrDigitCount(reading.text);
        return digitCount(reading.text) >= digits && readCharacters >= characters
               && readCharacters <= characters + 1 && malformedNumberCharacters(reading.text) <= malformed
               && separatorCount(reading.text) >= separators;
    };
    // Agreement between two repeated readings is tried before form alone, and the first pair that
    // yields an acceptable text different from the first reading ends the search.
    for (qsizetype i = 0; i < again.size(); ++i) {
        for (qsizetype j = i + 1; j < again.size(); ++j) {
            if (agreementKey(again[i].text) != agreementKey(again[j].text))
                continue;
            // Of two that agree, the one kept with the better formed numbers, then the more confident.
            const OcrReading *agreed = nullptr;
            for (const OcrReading *reading : {&again[i], &again[j]}) {
                // Only the reading that is returned has to pass; a partner that fails still counts
                // as agreeing with it.
                if (!keeps(*reading))
                    continue;
                const qsizetype readMalformed = malformedNumberCharacters(reading->text);
                if (!agreed || readMalformed < malformedNumberCharacters(agreed->text)
                    || (readMalformed == malformedNumberCharacters(agreed->text)
                        && reading->confidence > agreed->confidence))
                    agreed = reading;
            }
            if (agreed && agreed->text != first.text)
                return *agreed;
        }
    }
    // Without a usable pair, a single reading replaces the first only when its numbers are
    // strictly better formed. On a tie the earlier one stays, and confidence plays no part; with
    // no repeated readings the first comes back.
    OcrReading best = first;
    for (const OcrReading &reading : again) {
        if (keeps(reading) && malformedNumberCharacters(reading.text) < malformedNumberCharacters(best.text))
            best = reading;
    }
    return best;
}
