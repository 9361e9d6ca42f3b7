// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"

#include <memory>

class LibrarySettingsView;
class ZRDorvaneLibrary;

// Places a library's settings view in the library window's destination area; the view is made when the
// area first shows it. Holds the library weakly. Main thread only.
class LibrarySettingsViewController : public ZqViewControllerBase
{
    Q_OBJECT

public:
    explicit LibrarySettingsViewController(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                           QObject *parent = nullptr);

    // The view, once loaded.
    LibrarySettingsView *settingsView() const;

    // Makes the library windows show this controller for their settings node. Called once at start-up.
    static void registerDestination();

protected:
    QWidget *loadView() override;

private:
    std::weak_ptr<ZRDorvaneLibrary> m_library;
};
