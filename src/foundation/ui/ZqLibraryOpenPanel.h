// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFileDialog>

// The open panel of "Open Library…": one folder, a library package ("*.dorvane-kestrum") or a plain
// library folder, starting in the user's Documents folder. Whether the choice is a library the caller
// decides (openIfLibraryPackage). Main thread.
class ZqLibraryOpenPanel : public QFileDialog
{
    Q_OBJECT

public:
    explicit ZqLibraryOpenPanel(QWidget *parent = nullptr);

    // The chosen folder, or none when the user cancelled.
    std::optional<QUrl> chosenUrl() const;
};
