// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class PdfDocument;
class QPrinter;

// Prints a PDF by rendering its pages with the PDF engine into the printer's painter, at the printer's
// resolution (at most 300 dots per inch, which the printer scales up). fitToPaper: pages larger than
// the printable area are scaled down, keeping their shape; otherwise they print at their own size. The
// printer turns to landscape when the first page is wider than high. Honours the printer's page range.
// Returns false when the printer cannot be opened or the job was aborted. Main thread.
bool zrPrintPdf(QPrinter &printer, PdfDocument &pdf, bool fitToPaper);
