// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QSettings>

#include <memory>

// What the library windows of one run share: the user defaults they read and write ("showWindowTitle",
// the divider, the tree's and the list's state) and whether the tool bar's show and hide item is gone
// already. Held by whoever opens library windows and by each window, since a window may outlive its
// document. Main thread.
class ZRLibraryWindowsState
{
public:
    explicit ZRLibraryWindowsState(std::unique_ptr<QSettings> settings);
    Q_DISABLE_COPY_MOVE(ZRLibraryWindowsState)

    QSettings *settings() const { return m_settings.get(); }

    // True for the first call of the run only: the first show-or-hide-toolbar item validated disappears,
    // later ones are only disabled.
    bool takeToolbarItemHiding();

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_toolbarItemHidden = false;
};
