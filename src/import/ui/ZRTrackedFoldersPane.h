// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class ZRLibraryRecords;
class ZRSources;

// The settings pane of the observed folders of one library on this machine: the list of folders (the
// picture of their kind, name, and path with the home folder as "~"), adding one through a folder
// chooser, removing the selected ones, opening a folder in the file manager (also by a double click) and
// the choice to move the selected folder's imported files to the trash, offered while the folder holds
// nothing else. It drives the library's observed folders and reloads when they change. Main thread;
// holds the library weakly.
class ZRTrackedFoldersPane : public QWidget
{
    Q_OBJECT

public:
    explicit ZRTrackedFoldersPane(const std::shared_ptr<ZRLibraryRecords> &library,
                                  QWidget *parent = nullptr);
    ~ZRTrackedFoldersPane() override;

    // Reads the folders anew.
    void reload();
    // The path as the list shows it: the home folder as "~".
    static QString displayPath(const QString &path);

    // What the buttons do.
    void addFolder();
    void removeSelectedFolders();
    void openSelectedFolder();
    void setSelectedFolderDeletesAfterImport(bool on);

    QListWidget *list() const { return m_list; }

    QCheckBox *deleteAfterImportChoice() const { return m_deleteAfterImport; }

private:
    ZRSources *sources() const;
    void updateButtons();

    std::weak_ptr<ZRLibraryRecords> m_library;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_open = nullptr;
    QCheckBox *m_deleteAfterImport = nullptr;
};
