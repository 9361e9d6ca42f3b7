// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class DocumentSchema;
class QPPrintDocument;
class ZRExport;
class ZRPrintTempFolder;

// The printed report written out: the laid-out pages, and behind them, when asked, the documents' PDFs.
class ZRReportOutput
{
public:
    // The PDFs appended behind the table: the documents formatted by the export (page numbers, placeholder
    // pages), or their stored PDFs, leaving out documents without one. A formatted rendering that fails
    // appends nothing. Main thread, where the documents live.
    static QList<QByteArray> attachments(const QList<DocumentSchema> &documents,
                                         bool formatted,
                                         const ZRExport *exporter,
                                         const ZRPrintTempFolder &folder);

    // Writes the rendered document to path, the attachments joined behind it (the report alone goes
    // straight to path). Any thread; throws ZRPrintError or ZRExportError, leaving no file at path.
    static void write(const QPPrintDocument &document,
                      const QString &path,
                      const QList<QByteArray> &attachments,
                      const ZRPrintTempFolder &folder);
};
