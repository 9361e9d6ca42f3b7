// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportReport.h"
#include "export/ZRExportRun.h"
#include "export/ZRExportTable.h"
#include "foundation/ZqJsonValue.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class DocumentSchema;
class ZRExportLibrary;

// The export module of one library: the column list and rows the spreadsheet files share, and the
// entry to the writers and the export run. Holds its library weakly; every operation does nothing once
// the library has gone. Main thread, where the library's records live.
class ZRExport
{
public:
    explicit ZRExport(std::weak_ptr<ZRExportLibrary> library);

    std::shared_ptr<ZRExportLibrary> library() const { return m_library.lock(); }

    // A non-empty stored list of column dictionaries as it is, else the library's default columns; empty
    // once the library has gone.
    ZqJsonValue::Array exportColumns() const;
    QStringList visibleColumnTitles() const;
    // One document's cells for the visible columns; none without library, settings or columns. Reads the
    // columns anew: a run takes exportTable() once instead.
    std::optional<QVariantList> rowValues(const DocumentSchema &document) const;
    // Columns, titles, sign and tax rates for one run; none once the library has gone.
    std::optional<ZRExportTable> exportTable() const;

    // What a run of the documents to the destination needs, read now: options, columns, protected
    // folders. Remembers the base name for the next save panel. None once the library or its settings
    // record has gone.
    std::optional<ZRExportRequest> exportRequest(const QList<DocumentSchema> &documents,
                                                 const QString &destination,
                                                 bool zip);
    // The corner lines of formatted PDF pages from the library's settings; empty once the library has gone.
    ZRPdfCornerTemplates pdfCorners() const;
    // The documents as formatted PDF pages (ZRPdfExport::pdfForPositions) on the locale's paper with the
    // library's corner lines, written to path; none once the library has gone. Throws ZRExportError.
    std::optional<QString> pdfForPositions(const QList<DocumentSchema> &documents,
                                           bool duplex,
                                           bool numbers,
                                           bool createPlaceholder,
                                           const QString &path) const;
    // The export run on this thread (exportRequest(), then ZRExportRun). Without library an empty report.
    // Throws ZRExportError when the run cannot start.
    ZRExportReport exportPositions(const QList<DocumentSchema> &documents,
                                   const QString &destination,
                                   bool zip,
                                   ZRExportRun::Progress progress = {},
                                   const std::atomic<bool> *cancel = nullptr);

private:
    std::weak_ptr<ZRExportLibrary> m_library;
};
