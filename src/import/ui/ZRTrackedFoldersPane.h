// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWidget>

#include <memory>

class QListWidget;
class QPushButton;
class ZRDorvaneLibrary;
class ZRSources;

// The settings pane of the observed folders of one library on this machine: the list of folders (name,
// and path with the home folder as "~"), adding one through a folder chooser, removing the selected ones
// and opening a folder in the file manager (also by a double click). It drives the library's observed
// folders and reloads when they change. Main thread; holds the library weakly.
class ZRTrackedFoldersPane : public QWidget
{
    Q_OBJECT

public:
    explicit ZRTrackedFoldersPane(const std::shared_ptr<ZRDorvaneLibrary> &library,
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

    QListWidget *list() const { return m_list; }

private:
    ZRSources *sources() const;
    void updateButtons();

    std::weak_ptr<ZRDorvaneLibrary> m_library;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_open = nullptr;
};
