// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportOptions.h"

#include "model/LocalSchema.h"

// Every field is copied by hand: an option added to the struct keeps its default in a run until it
// gets a line here.
ZRExportOptions ZRExportOptions::fromSettings(const LocalSchema &settings)
{
    ZRExportOptions options;
    options.datev = settings.lExportDATEV();
    options.xls = settings.lExportXLS();
    options.xlsGrouped = settings.lExportXLSGrouped();
    options.csv = settings.lExportCSV();
    options.json = settings.lExportJSON();
    options.pdf = settings.lExportPDF();
    // Taken as stored, without a range check; the run compares it with 1 alone, so 0 and 7 both
    // give separate PDFs.
    options.pdfMode = settings.lExportPDFMode();
    options.pdfFormatted = settings.lExportPDFFormatted();
    options.pdfDuplex = settings.lExportPDFDuplex();
    options.placeholderPdf = settings.lExportCreatePlaceholderPDF();
    options.originals = settings.lExportOriginal();
    options.sign = settings.lExportSign();
    options.createFolder = settings.lExportCreateFolder();
    options.showDestination = settings.lExportShowDestination();
    return options;
}
