// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"

#include <functional>
#include <memory>

class LibrarySettingsView;
class ZRDorvaneLibrary;
class ZRLibraryRecords;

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

    // The library document behind the records role a window names its library by; the application
    // knows it, the window does not.
    using LibraryLookup =
        std::function<std::shared_ptr<ZRDorvaneLibrary>(const std::shared_ptr<ZRLibraryRecords> &records)>;
    // Makes the library windows show this controller for their settings node, over the document the lookup
    // answers (a placeholder stands in where it answers none). Called once at start-up.
    static void registerDestination(LibraryLookup libraryFor);

protected:
    QWidget *loadView() override;

private:
    std::weak_ptr<ZRDorvaneLibrary> m_library;
};
