// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/ocr/TesseractRecognizer.h"

#include <QList>

// The lines of a reading that hold a calendar date, and the lines of one reading with those of another
// put in where the first misread them. Both readings have their boxes in the pixels of one page.
namespace RecognisedDateLines
{

// Whether the line holds a date in a form ZRReceiptParserDate finds, or day, month and a two-digit year
// between dashes.
bool holdsDate(const OcrLine &line);

// The lines that hold a date.
QList<OcrLine> datedLines(QList<OcrLine> lines);

// lines with each line of dated in place of the words of lines it covers (a word
// counts as covered where its centre lies in that line's box), each before the first line that starts
// lower.
QList<OcrLine> withDateLinesOf(const QList<OcrLine> &lines, const QList<OcrLine> &dated);

} // namespace RecognisedDateLines
