// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QImage>

// The thin horizontal rules of a printed page: the dashed separators of a till receipt, the line under a
// heading or a date. Where a rule touches the print above it, the recognizer reads the two as one shape
// and loses the characters (an underlined "27/03/2018" reads "ee 7) ||"), so the page is read without them.
namespace HorizontalRules
{

// grey (8-bit grey, as TesseractRecognizer::greyPage makes it) with the ink of its rules turned to paper.
// A rule is a row of ink, broken by gaps of a few pixels at most (a dashed line, a dotted scan) and
// crooked by a pixel here and there, at least a tenth of the page wide and a few pixels thick at most;
// the rows of a line of print are as long but as thick as its letters, so print keeps all its ink. Any
// other image comes back as it is.
QImage removed(const QImage &grey);

} // namespace HorizontalRules
