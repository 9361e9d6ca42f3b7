// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QFileDialog;
class QWidget;
class ZRExportLibrary;

// The save panel that asks where an export goes: a ZIP file name when the export is packed, else the
// name of the folder the export makes. It proposes the base name of the last export on this machine,
// else the library's name with " Export". Made window-modal on the window, not shown yet; the caller
// opens it and owns it (it is the window's child).
QFileDialog *zrMakeExportSavePanel(QWidget *window, ZRExportLibrary &library, bool zip);
