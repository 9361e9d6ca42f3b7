// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class DocumentSchema;
class QPPrintDocument;
struct ZRPdfCornerTemplates;
class ZRPrintTempFolder;

// The printed report written out: the laid-out pages, and behind them, when asked, the documents' PDFs.
class ZRReportOutput
{
public:
    // The stored PDFs appended behind the table, and how many of the asked ones could not be read.
    struct Attachments {
        QList<QByteArray> items;
        qsizetype missing = 0;
    };

    using Progress = std::function<void(qsizetype done, qsizetype total)>;

    // The documents formatted as the export formats them (page numbers with the library's corner lines,
    // placeholder pages) as one PDF. On the queue of the documents' context: the write's worker reads
    // them through its own child context. Throws ZRPrintError or the export's error when it cannot be
    // made, the user asked for it, so it is never quietly left out; ZRExportError (cancelled) once cancel
    // is set.
    static QByteArray formattedAttachment(const QList<DocumentSchema> &documents,
                                          const ZRPdfCornerTemplates &corners,
                                          const ZRPrintTempFolder &folder,
                                          const std::atomic<bool> *cancel);
    // The documents' stored PDFs in their order: a document without a file adds nothing, one whose file
    // cannot be read is counted as missing. Stops early once cancel is set. On the queue of the documents'
    // context, a worker's own child context for a report of the whole library.
    static Attachments storedAttachments(const QList<DocumentSchema> &documents,
                                         const std::atomic<bool> *cancel,
                                         const Progress &progress = {});

    // Writes the rendered document to path, the attachments joined behind it (the report alone goes
    // straight to path). Any thread; throws ZRPrintError or ZRExportError, leaving no file at path.
    static void write(const QPPrintDocument &document,
                      const QString &path,
                      const QList<QByteArray> &attachments,
                      const ZRPrintTempFolder &folder);
};
