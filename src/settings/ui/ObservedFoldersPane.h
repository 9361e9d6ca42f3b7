// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class ZRDorvaneLibrary;
class ZqViewControllerBase;

// The observed-folders tab of a library's settings: a paragraph on the feature above the list of the
// folders this machine observes for the library. The list is the controller of the observed-folder
// sources, which lie above the settings: they register a maker here, and until one is registered a note
// stands in for the list. Main thread only.
class ObservedFoldersPane : public QWidget
{
    Q_OBJECT

public:
    // Makes the folder list's controller for the library, with the library set before its view loads.
    // The pane owns what it answers.
    using Maker =
        std::function<std::unique_ptr<ZqViewControllerBase>(const std::shared_ptr<ZRDorvaneLibrary> &)>;

    // Process-wide; panes made later use it. An empty maker puts the stand-in back.
    static void registerFolderList(Maker maker);

    ObservedFoldersPane(const std::shared_ptr<ZRDorvaneLibrary> &library, QWidget *parent = nullptr);
    ~ObservedFoldersPane() override;

    // The registered maker's controller; none while the stand-in shows or the library is gone.
    ZqViewControllerBase *folderList() const { return m_folderList.get(); }

    // The height the folder list keeps whatever the window's size.
    static constexpr int folderListHeight = 400;

private:
    std::unique_ptr<ZqViewControllerBase> m_folderList;
};
