// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/RecognisedDateLines.h"

#include "content/ZRReceiptParserDate.h"

#include <QRect>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

QString textOf(const OcrLine &line)
{
    QStringList words;
    for (const OcrWord &word : line.words)
        words.append(word.text);
    return words.join(u' ');
}

QRect boxOf(const OcrLine &line)
{
    QRect box;
    for (const OcrWord &word : line.words)
        box = box.united(word.box);
    return box;
}

} // namespace

bool RecognisedDateLines::holdsDate(const OcrLine &line)
{
    static const ZRReceiptParserDate parser;
    const QString text = textOf(line);
    if (!parser.findDatesInText(text, false).isEmpty())
        return true;
    // Till receipts also print the day, month and a two-digit year between dashes ("18-11-18"), a form
    // the parser leaves to part and telephone numbers.
    static const QRegularExpression dashed(uR"((?<![\d-])(\d{1,2})-(\d{1,2})-\d{2}(?![\d-]))"_s);
    for (QRegularExpressionMatchIterator it = dashed.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int day = match.captured(1).toInt();
        const int month = match.captured(2).toInt();
        if (day >= 1 && day <= 31 && month >= 1 && month <= 12)
            return true;
    }
    return false;
}

QList<OcrLine> RecognisedDateLines::datedLines(QList<OcrLine> lines)
{
    lines.removeIf([](const OcrLine &line) { return !holdsDate(line); });
    return lines;
}

QList<OcrLine> RecognisedDateLines::withDateLinesOf(const QList<OcrLine> &lines, const QList<OcrLine> &dated)
{
    QList<OcrLine> merged = lines;
    for (const OcrLine &line : dated) {
        if (line.words.isEmpty())
            continue;
        const QRect box = boxOf(line);
        for (OcrLine &kept : merged)
            kept.words.removeIf([&](const OcrWord &word) { return box.contains(word.box.center()); });
        merged.removeIf([](const OcrLine &kept) { return kept.words.isEmpty(); });
        // Before the first line that starts lower; the others keep their reading order.
        const auto below = std::find_if(merged.begin(), merged.end(), [&](const OcrLine &kept) {
            return boxOf(kept).top() > box.top();
        });
        merged.insert(below, line);
    }
    return merged;
}
