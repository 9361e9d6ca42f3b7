// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

class LocalSchema;

// The export options of the per-machine settings record, read once when a run starts, so that the run
// itself never touches the record (it may run on another thread). A plain value.
struct ZRExportOptions {
    bool datev = false;
    bool xls = false;
    bool xlsGrouped = false;
    bool csv = false;
    bool json = false;
    bool pdf = false;
    // 1: one combined PDF; anything else: one PDF per document.
    qint16 pdfMode = 0;
    bool pdfFormatted = false;
    bool pdfDuplex = false;
    bool placeholderPdf = false;
    bool originals = false;
    bool sign = false;
    bool createFolder = false;
    bool showDestination = false;

    static ZRExportOptions fromSettings(const LocalSchema &settings);

    // Any format besides PDF: the per-document PDFs then get a folder of their own.
    bool hasOtherFormats() const { return originals || xls || csv || json || datev; }
};
