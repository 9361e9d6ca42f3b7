// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why the library controller did not open a library.
class ZRLibraryControllerError : public UserFacingError
{
public:
    enum class Case {
        untitledDocument = 1, // libraries are made by the new-library command, never as untitled documents
        cancelled,            // the open library did not close, so the next one was not opened
    };

    explicit ZRLibraryControllerError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
