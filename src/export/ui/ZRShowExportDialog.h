// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <memory>

class DocumentSchema;
class QWidget;
class ZRLibraryRecords;

// Opens an export of the documents (records of the library's main context, in export order) on the
// library window: the export dialog first, the rest follows the user's choices. The node title names
// where the documents come from when they are a node's whole list; empty for a selection. Nothing
// happens while the window shows an export already. A library that closes ends the export: what
// shows is closed and a running export is cancelled. Main thread.
void zrShowExportDialog(QWidget *window,
                        const std::shared_ptr<ZRLibraryRecords> &library,
                        const QList<DocumentSchema> &documents,
                        const QString &nodeTitle = {});

// The dialog's line about what is exported: "12 documents selected", "The 240 documents of “Inbox”".
QString zrExportDocumentsLine(qsizetype count, const QString &nodeTitle);
