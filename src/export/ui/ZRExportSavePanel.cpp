// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRExportSavePanel.h"

#include "export/ZRExportLibrary.h"
#include "foundation/ZqLocalizedString.h"

#include <QFileDialog>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{

// Makes the panel for an export's destination and fills in a name. The name stored in the local
// settings comes first; without one it is the library's display name, or a fixed name if that is
// empty, followed by a localized suffix. The zip argument then decides whether the panel asks for
// a ZIP file or for a folder's name.
QString proposedName(ZRExportLibrary &library)
{
    if (const std::optional<LocalSchema> local = library.settingsLocal();
        local && !local->lExportFileName().isEmpty())
        return local->lExportFileName();
    QString name = library.displayName();
    if (name.isEmpty())
        name = u"Dorvane Kestrum"_s;
    return name + zqLocalized(u"export.savePanel.suffix"_s);
}

} // namespace

QFileDialog *zrMakeExportSavePanel(QWidget *window, ZRExportLibrary &library, bool zip)
{
    auto *panel = new QFileDialog(window);
    panel->setObjectName(u"exportSavePanel"_s);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    // Qt's own panel everywhere: the desktop's portal panel cannot be asked for a new folder's name.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QString name = proposedName(library);
    if (zip) {
        panel->setWindowTitle(zqLocalized(u"export.savePanel.zipTitle"_s));
        panel->setNameFilter(zqLocalized(u"export.savePanel.zipFilter"_s) + u" (*.zip)"_s);
        // Completes a name that the user types without an extension.
        panel->setDefaultSuffix(u"zip"_s);
        // Compared without regard to case, so that the ending is not doubled: "March" becomes
        // "March.zip", while "March.ZIP" stays as it is.
        if (!name.endsWith(u".zip"_s, Qt::CaseInsensitive))
            name += u".zip"_s;
    } else {
        panel->setWindowTitle(zqLocalized(u"export.savePanel.folderTitle"_s));
        panel->setLabelText(QFileDialog::FileName, zqLocalized(u"export.savePanel.folderName"_s));
    }
    panel->setLabelText(QFileDialog::Accept, zqLocalized(u"export.savePanel.accept"_s));
    panel->selectFile(name);
    return panel;
}
