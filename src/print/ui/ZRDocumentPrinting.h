// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>

#include <memory>

class DocumentSchema;
class QWidget;
class ZRLibraryRecords;
class ZRPrintJob;

// Prints documents from the window's print panel: their own PDFs joined, or formatted by the export, each
// with or without a blank page after a document of odd page count. Nothing to print ends without a
// message; a file that cannot be written is shown. Answers the job while its panel is open. Main thread.
ZRPrintJob *zrPrintDocuments(QWidget *window,
                             const std::shared_ptr<ZRLibraryRecords> &library,
                             const QList<DocumentSchema> &documents,
                             bool formatted,
                             bool duplex);

// The report sheet of the documents on the window; a second one while it is open is not made.
void zrShowReport(QWidget *window,
                  const std::shared_ptr<ZRLibraryRecords> &library,
                  const QList<DocumentSchema> &documents);

// The Share menu for the documents' PDF files below the anchor, with the export, report and print entries
// first; without any file, the alert that there is nothing to share.
void zrShowShareMenu(QWidget *anchor,
                     const std::shared_ptr<ZRLibraryRecords> &library,
                     const QList<DocumentSchema> &documents);
