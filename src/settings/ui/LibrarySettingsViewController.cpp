// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/LibrarySettingsViewController.h"

#include "foundation/ZqLogger.h"
#include "library/ZRDorvaneLibrary.h"
#include "settings/ui/LibrarySettingsView.h"
#include "window/ui/DestinationViewManager.h"

// Supplies the settings destination of the library window with a view that is built on demand.
// registerDestination() stores a factory; when it runs, it turns the records role into a library
// and creates a controller for it. The widget itself comes later from loadView(), which locks the
// weak library pointer only then.
LibrarySettingsViewController::LibrarySettingsViewController(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                                             QObject *parent)
    : ZqViewControllerBase(parent)
    , m_library(library)
{
}

// The loaded test comes first so that asking for the view does not create it. The cast removes
// const because view() is not a const method.
LibrarySettingsView *LibrarySettingsViewController::settingsView() const
{
    return isViewLoaded() ? qobject_cast<LibrarySettingsView *>(
               const_cast<LibrarySettingsViewController *>(this)->view())
                          : nullptr;
}

QWidget *LibrarySettingsViewController::loadView()
{
    // If the library has gone by now, a view is still returned. It is built on a null library and
    // shows empty content; only the log line is skipped.
    const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
    if (library)
        zqLogInfo(QStringLiteral("LibrarySettingsView: ") + library->description());
    return new LibrarySettingsView(library);
}

void LibrarySettingsViewController::registerDestination(LibraryLookup libraryFor)
{
    DestinationViewManager::registerDestination(
        DestinationViewManager::Destination::settings,
        [libraryFor = std::move(libraryFor)](
            const std::shared_ptr<ZRLibraryRecords> &records) -> std::unique_ptr<ZqViewControllerBase> {
            // An empty lookup function counts as no answer, just like a lookup that returns null,
            // and calling it would throw.
            const std::shared_ptr<ZRDorvaneLibrary> library = libraryFor ? libraryFor(records) : nullptr;
            if (!library)
                return nullptr;
            return std::unique_ptr<ZqViewControllerBase>(
                ZqViewControllerBase::create<LibrarySettingsViewController>(library));
        });
}
