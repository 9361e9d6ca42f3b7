// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/RecognisedDateLines.h"

#include "content/ZRReceiptParserDate.h"

#include <QRect>
#include <QStringList>

#include <algorithm>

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
    return !parser.findDatesInText(textOf(line), false).isEmpty();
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
