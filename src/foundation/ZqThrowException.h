// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// The general-purpose error, thrown where a failure has no error type of its own, with a short English
// message such as "No current library available".
class ZqThrowException : public UserFacingError
{
public:
    enum class Case { error };

    explicit ZqThrowException(const QString &message);

    Case errorCase() const { return Case::error; }
};
