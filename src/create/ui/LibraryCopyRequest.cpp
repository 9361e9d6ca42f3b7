// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/LibraryCopyRequest.h"

#include "create/StateCreate.h"

// Copies the dialog's state into a plain request, passing an option on only in the mode that
// honours it: with stripHistory on, a ticked repairMode arrives as false.
LibraryCopyRequest LibraryCopyRequest::fromState(const QUrl &destination, const StateCreate &state)
{
    LibraryCopyRequest request;
    request.destination = destination;
    request.stripHistory = state.stripHistory();
    request.openAfter = state.openAfter();
    request.stripOriginal = request.stripHistory && state.stripOriginal();
    request.repairMode = !request.stripHistory && state.repairMode();
    request.password = state.chosenPassword();
    return request;
}
