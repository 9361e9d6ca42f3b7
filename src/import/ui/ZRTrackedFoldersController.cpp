// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ui/ZRTrackedFoldersController.h"

#include "import/ui/ZRTrackedFoldersPane.h"
#include "library/ZRLibraryRecords.h"

// Creates the folders' pane when its view is loaded, handing it a null library if that is already
// gone by then, and runs the teardown from its own destructor.
ZRTrackedFoldersController::ZRTrackedFoldersController(const std::shared_ptr<ZRLibraryRecords> &library,
                                                       QObject *parent)
    : ZqViewControllerBase(parent)
    , m_library(library)
{
}

ZRTrackedFoldersController::~ZRTrackedFoldersController()
{
    runTeardownOnce();
}

QWidget *ZRTrackedFoldersController::loadView()
{
    return new ZRTrackedFoldersPane(m_library.lock());
}
