// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// The library's database refused work because the library is closing.
class ZqCoreDataError : public UserFacingError
{
public:
    enum class Case { managerClosed };

    explicit ZqCoreDataError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
