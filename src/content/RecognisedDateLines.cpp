// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/RecognisedDateLines.h"

#include "content/ZRReceiptParserDate.h"
#include "foundation/ZqLogger.h"
#include "platform/ocr/OcrError.h"

#include <QDate>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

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

// Whether a line may hold a date its reading spoiled: a time beside it ("13:58"), or digits joined by
// separators in no form an amount has ("27.0,", "5/2", "1811-18").
int misreadDateLikelihood(const OcrLine &line)
{
    const QString text = textOf(line);
    static const QRegularExpression time(uR"((?<!\d)\d{1,2}:\d{2}(?!\d))"_s);
    if (time.match(text).hasMatch())
        return 2;
    static const QRegularExpression joined(uR"(\d[./-]\d|\d[./-](?=\D|$))"_s);
    static const QRegularExpression amount(uR"(^[^\d]*\d{1,3}([.,]\d{3})*[.,]\d{2}[^\d]*$)"_s);
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (joined.match(word).hasMatch() && !amount.match(word).hasMatch())
            return 1;
    }
    return 0;
}

// Whether a word is a date printed or read without its separators, eight digits: day, month and a
// four-digit year ("27032018"), or the year first ("20180327").
bool isCompactDate(const QString &word)
{
    static const QRegularExpression eightDigits(uR"(^\d{8}$)"_s);
    if (!eightDigits.match(word).hasMatch())
        return false;
    const auto plausible = [](int year, int month, int day) {
        return year >= 1990 && year <= QDate::currentDate().year() + 1 && QDate(year, month, day).isValid();
    };
    const auto number = [&](qsizetype from, qsizetype length) { return word.mid(from, length).toInt(); };
    return plausible(number(0, 4), number(4, 2), number(6, 2))
           || plausible(number(4, 4), number(2, 2), number(0, 2))
           || plausible(number(4, 4), number(0, 2), number(2, 2));
}

// The reading of a line as words spread over its box, each as wide as its share of the letters.
OcrLine lineOfReading(const OcrReading &reading, const QRect &box)
{
    OcrLine line;
    const QString text = reading.text.simplified();
    qsizetype start = 0;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype at = text.indexOf(word, start);
        start = at + word.size();
        const int left = box.left() + int(box.width() * at / text.size());
        const int right = box.left() + int(box.width() * start / text.size()) - 1;
        line.words.append(
            OcrWord{word, QRect(QPoint(left, box.top()), QPoint(right, box.bottom())), reading.confidence});
    }
    return line;
}

// The most lines of a page read again for a date, the likeliest first.
constexpr qsizetype mostLinesReadAgain = 12;

// The heights in pixels a line's print is brought to for its readings again, and whether the print is
// told from the paper by the brightness around each pixel.
constexpr std::pair<int, bool> datePasses[] = {{56, true}, {40, false}};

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
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(), isCompactDate);
}

QList<OcrLine> RecognisedDateLines::datedLines(QList<OcrLine> lines)
{
    lines.removeIf([](const OcrLine &line) { return !holdsDate(line); });
    return lines;
}

namespace
{

// lines with each line of dated put in before the first line that starts lower, in place of the words of
// lines whose centre lies in one of the boxes covers gives for it.
template <typename Covers>
QList<OcrLine> withLinesInPlace(const QList<OcrLine> &lines, const QList<OcrLine> &dated, Covers covers)
{
    QList<OcrLine> merged = lines;
    for (const OcrLine &line : dated) {
        if (line.words.isEmpty())
            continue;
        const QList<QRect> boxes = covers(line);
        const QRect box = boxOf(line);
        for (OcrLine &kept : merged)
            kept.words.removeIf([&](const OcrWord &word) {
                return std::any_of(boxes.begin(), boxes.end(), [&](const QRect &cover) {
                    return cover.contains(word.box.center());
                });
            });
        merged.removeIf([](const OcrLine &kept) { return kept.words.isEmpty(); });
        // Before the first line that starts lower; the others keep their reading order.
        const auto below = std::find_if(merged.begin(), merged.end(), [&](const OcrLine &kept) {
            return boxOf(kept).top() > box.top();
        });
        merged.insert(below, line);
    }
    return merged;
}

} // namespace

QList<OcrLine> RecognisedDateLines::withDateLinesOf(const QList<OcrLine> &lines, const QList<OcrLine> &dated)
{
    return withLinesInPlace(lines, dated, [](const OcrLine &line) { return QList<QRect>{boxOf(line)}; });
}

QList<OcrLine> RecognisedDateLines::withDateWordsOf(const QList<OcrLine> &lines, const QList<OcrLine> &dated)
{
    return withLinesInPlace(lines, dated, [](const OcrLine &line) {
        QList<QRect> boxes;
        for (const OcrWord &word : line.words)
            boxes.append(word.box);
        return boxes;
    });
}

QList<OcrLine> RecognisedDateLines::datedReadingsAgain(const QImage &grey,
                                                       int dpi,
                                                       const OcrSettings &settings,
                                                       const QList<OcrLine> &lines,
                                                       const OcrStop &stop)
{
    QList<std::pair<int, const OcrLine *>> likely;
    for (const OcrLine &line : lines) {
        if (const int likelihood = misreadDateLikelihood(line); likelihood > 0)
            likely.append({likelihood, &line});
    }
    std::stable_sort(likely.begin(), likely.end(), [](const auto &a, const auto &b) {
        return a.first > b.first;
    });
    likely = likely.mid(0, mostLinesReadAgain);
    // Across the whole column of print: a date at the edge of a line is often what its reading lost.
    QRect column;
    for (const OcrLine &line : lines)
        column = column.united(boxOf(line));
    QList<OcrLine> dated;
    for (const auto &[likelihood, line] : likely) {
        const QRect box = boxOf(*line);
        if (box.height() < 6)
            continue;
        // Half the line's height at each end and a quarter above and below: the box is tight to the ink.
        const QRect crop(QPoint(column.left() - box.height() / 2, box.top() - box.height() / 4),
                         QPoint(column.right() + box.height() / 2, box.bottom() + box.height() / 4));
        for (const auto &[height, local] : datePasses) {
            if (stop.isCancelled() || stop.isLate())
                return dated;
            OcrSettings pass = settings;
            pass.localThreshold = local;
            OcrReading reading;
            try {
                reading = TesseractRecognizer::readLine(grey,
                                                        dpi,
                                                        pass,
                                                        crop,
                                                        std::clamp(double(height) / box.height(), 0.5, 4.0));
            } catch (const OcrError &error) {
                // The page's own reading stands.
                zqLogWarning(u"Tesseract OCR: a line read again for its date failed: "_s + error.message()
                             + u" ("_s + error.detail() + u')');
                continue;
            }
            // Only its numbers with separators (the date, a time beside it) and dates without them: the
            // rest of a line read across the column is as likely misread as the page's reading of it.
            static const QRegularExpression numberWithSeparators(uR"(\d[./:-]\d)"_s);
            OcrLine numbers =
                lineOfReading(reading,
                              QRect(QPoint(column.left(), box.top()), QPoint(column.right(), box.bottom())));
            numbers.words.removeIf([](const OcrWord &word) {
                return !numberWithSeparators.match(word.text).hasMatch() && !isCompactDate(word.text);
            });
            if (!numbers.words.isEmpty() && holdsDate(numbers)) {
                dated.append(numbers);
                break;
            }
        }
    }
    return dated;
}
