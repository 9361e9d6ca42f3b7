// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class DocumentSchema;
class ZRExport;
class ZRPrintTempFolder;

// What a print of documents sends to the printer: one PDF, by its bytes or a file in the print's temporary
// folder, with the job title and whether its pages are scaled down to the paper. A plain value.
struct ZRDocumentPrintSource {
    QByteArray data;
    QString path;
    QString jobTitle;
    bool fitToPaper = true;

    // One document unformatted: its own PDF under its file name, no file written. Otherwise the documents
    // joined (their own PDFs, a blank page after each odd one with duplex; documents without file left
    // out) or formatted by the export (page numbers, placeholder pages), into a new file of the folder,
    // titled with the application's name. None when there is nothing to print; throws ZRExportError
    // when the file cannot be written. Main thread, where the documents live.
    static std::optional<ZRDocumentPrintSource> prepare(const QList<DocumentSchema> &documents,
                                                        bool formatted,
                                                        bool duplex,
                                                        const ZRExport *exporter,
                                                        const ZRPrintTempFolder &folder);
};
