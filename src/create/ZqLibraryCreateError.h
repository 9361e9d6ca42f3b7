// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// A location that a new library may not be made at: the open library itself, a folder holding it, or a
// place inside it (replacing any of them would trash the open library), or a location that is no local
// folder.
class ZqLibraryCreateError : public UserFacingError
{
public:
    enum class Case { openLibrary, notLocal };

    explicit ZqLibraryCreateError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
