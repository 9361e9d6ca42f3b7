// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportOptions.h"
#include "export/ZRExportReport.h"
#include "export/ZRExportTable.h"
#include "export/ZRPdfExport.h"
#include "model/DocumentSchema.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ZRExportRunPrivate;
class ZqDocumentLibrary;

// Everything one export needs, read on the main thread before it starts: the documents, the chosen
// destination, the options and columns of the library, the folders it must not write into.
struct ZRExportRequest {
    QList<DocumentSchema> documents;
    // The path the user chose; its last component without extension names the files of the export.
    QString destination;
    bool zip = false;
    ZRExportOptions options;
    ZRExportTable table;
    QStringList protectedFolders;
    // The library whose folder holds the documents' stored files, which the JSON names.
    std::weak_ptr<ZqDocumentLibrary> assetLibrary;
    ZRPdfCornerTemplates corners;
    QSizeF pageSize = ZRPdfExport::localePageSize();
};

// One export: decides the export folder, calls the writers in a fixed order (DATEV, XLSX, CSV, JSON, PDF,
// originals), packs the folder into a ZIP archive when asked, and reports what it wrote and every
// failure. No file is ever replaced: the destination and every name in it are made unique. Runs on the
// thread of the documents' context; progress is reported and the cancel flag checked between documents.
class ZRExportRun
{
public:
    // done and total count document steps over all chosen formats.
    using Progress = std::function<void(qsizetype done, qsizetype total)>;

    explicit ZRExportRun(ZRExportRequest request,
                         Progress progress = {},
                         const std::atomic<bool> *cancel = nullptr);
    ~ZRExportRun();
    ZRExportRun(const ZRExportRun &) = delete;
    ZRExportRun &operator=(const ZRExportRun &) = delete;

    // Throws ZRExportError when the run cannot start (destinationRefused, folderCreation,
    // targetFolderMissing) and writes nothing then; every later failure goes into the report.
    ZRExportReport run();

    // The base name of a destination: its last component without the extension ("Q1.zip" gives "Q1").
    static QString baseName(const QString &destination);

private:
    std::unique_ptr<ZRExportRunPrivate> d;
};
