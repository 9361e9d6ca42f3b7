// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>

class DocumentSchema;
class ManagedObjectContext;
class ZRActionTable;
class ZROpenedLibrary;

// "doExport:" and "doReport:" as the library window's library target answers them: the export dialog or
// the report sheet of the document list's active documents (its selection, else its whole list) while
// the window shows a list that has any, else of every live document of the library whose import has
// ended. Enabled while the library is ready. Main thread.
void zrAddExportAndReportCommands(ZRActionTable &commands, ZROpenedLibrary &document);

// The documents the library as a whole exports and reports: neither deleted nor archived nor busy.
QList<DocumentSchema> zrLibraryWideDocuments(ManagedObjectContext &moc);
