// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRLibraryViewState.h"

#include "library/ZRLibraryRecords.h"

// Gives access to the one ZRState a library holds: zrViewState creates it when missing, while
// zrCurrentNodeUid only looks and never creates one.
std::shared_ptr<ZRState> zrViewState(ZRLibraryRecords &library)
{
    if (!library.viewState())
        library.setViewState(std::make_shared<ZRState>());
    return library.viewState();
}

QString zrCurrentNodeUid(const ZRLibraryRecords *library)
{
    const std::shared_ptr<ZRState> state = library ? library->viewState() : nullptr;
    return state && state->currentTreeObject ? state->currentTreeObject->uid() : QString();
}
