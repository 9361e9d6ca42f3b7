// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

class ZRExportDialogPrivate;
class ZRExportLibrary;
class ZRExportSettingsModel;

// The dialog in which the user chooses what an export writes: the formats with their sub-options, the
// packaging, and the columns of the spreadsheet files. It opens with the choices of the last export on
// this machine and stores the options when it ends, whichever way (Export..., Cancel, Escape, the close
// button), in one save; "Reset" stores the default columns at once. Window-modal on the library window;
// accepted only while a format is chosen. Holds its library weakly. Main thread.
class ZRExportDialog : public QDialog
{
    Q_OBJECT

public:
    // The documents line tells what is exported ("12 documents selected").
    ZRExportDialog(std::weak_ptr<ZRExportLibrary> library, const QString &documentsLine, QWidget *parent);
    ~ZRExportDialog() override;

    ZRExportSettingsModel *settings() const;

    void done(int result) override;

private:
    void updateControls();

    std::unique_ptr<ZRExportDialogPrivate> d;
};
