// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// The user chose not to go on (an old library offered for migration instead of being opened): the caller
// stops without an alert.
class ZqUserCancelledError : public UserFacingError
{
public:
    ZqUserCancelledError();
};
