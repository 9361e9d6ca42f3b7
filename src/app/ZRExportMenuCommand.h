// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class ZRActionTable;
class ZROpenedLibrary;

// "doExport:" as the library window's library target answers it: the export of the document list's
// selection, or of the whole list of its node when nothing is selected. Enabled while the library is
// ready and the window shows a list with documents. Main thread.
void zrAddExportCommand(ZRActionTable &commands, ZROpenedLibrary &document);
