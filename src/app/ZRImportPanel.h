// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFileDialog>

// The open panel of "Import…": several files at once, of the kinds an import reads (PDF, images, HTML,
// XML, e-mail messages), starting in the user's home folder. Opened as a sheet of the library window;
// whoever opens it hands the chosen files to the import. Main thread.
class ZRImportPanel : public QFileDialog
{
    Q_OBJECT

public:
    explicit ZRImportPanel(QWidget *parent = nullptr);
};
