// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/ocr/TesseractRecognizer.h"

#include <QImage>
#include <QList>

// The lines of a reading that hold a calendar date, and the lines of one reading with those of another
// put in where the first misread them. Both readings have their boxes in the pixels of one page.
namespace RecognisedDateLines
{

// Whether the line holds a date in a form ZRReceiptParserDate finds, day, month and a two-digit year
// between dashes, or a date of eight digits without separators (day, month and year, or year first).
bool holdsDate(const OcrLine &line);

// The lines that hold a date.
QList<OcrLine> datedLines(QList<OcrLine> lines);

// lines with each line of dated in place of the words of lines it covers (a word
// counts as covered where its centre lies in that line's box), each before the first line that starts
// lower.
QList<OcrLine> withDateLinesOf(const QList<OcrLine> &lines, const QList<OcrLine> &dated);

// lines with each line of dated put in as withDateLinesOf puts it, in place only of the words of lines
// that one of its own words covers: the words of a line read again for its date alone stand between its
// date and a time, and the first reading keeps them.
QList<OcrLine> withDateWordsOf(const QList<OcrLine> &lines, const QList<OcrLine> &dated);

// The lines of a page whose reading found no date that may hold a misread one (beside a time, or with
// digits and separators in no form of an amount; the likeliest first, twelve at most), each read again on
// its own as one line across the page's column of print, larger, from grey, the grey page they were read
// from at dpi. Of the first reading of a line that holds a date, its numbers with separators (the date,
// a time), as a line at that line's height, spread over the column by their place in the reading. A
// reading that fails is logged and left out; quietly stops where the stop is reached.
QList<OcrLine> datedReadingsAgain(const QImage &grey,
                                  int dpi,
                                  const OcrSettings &settings,
                                  const QList<OcrLine> &lines,
                                  const OcrStop &stop = {});

} // namespace RecognisedDateLines
