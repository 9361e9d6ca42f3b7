// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqLibraryOpenPanel.h"

#include "foundation/ZqAppFolders.h"
#include "foundation/ZqLocalizedString.h"

#include <QGuiApplication>

// Sets up a dialog that picks one directory, and turns its outcome into an optional URL. The
// constructor does all the configuring; chosenUrl() reads the result once the dialog has ended.
ZqLibraryOpenPanel::ZqLibraryOpenPanel(QWidget *parent)
    : QFileDialog(parent)
{
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    setNameFilters({zqLocalized(QStringLiteral("Dorvane")) + QStringLiteral(" (*.dorvane-kestrum)"),
                    zqLocalized(QStringLiteral("openPanel.libraryFolders")) + QStringLiteral(" (*)")});
    setDirectoryUrl(zqDialogStartFolder());
    setAcceptMode(QFileDialog::AcceptOpen);
    // A desktop's own dialog needs a display; without one (offscreen) only Qt's dialog can be shown.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        setOption(QFileDialog::DontUseNativeDialog, true);
}

std::optional<QUrl> ZqLibraryOpenPanel::chosenUrl() const
{
    // Until the dialog is accepted result() is Rejected, so asking early answers none. The
    // emptiness test guards constFirst(), which needs a list with at least one entry.
    if (result() != QDialog::Accepted || selectedUrls().isEmpty())
        return std::nullopt;
    return selectedUrls().constFirst();
}
