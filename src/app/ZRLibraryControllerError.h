// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why the library controller did not open a library.
class ZRLibraryControllerError : public UserFacingError
{
public:
    enum class Case {
        cancelled,   // the open library did not close, so the next one was not opened
        notALibrary, // the chosen folder holds no library; the open library stays open
    };

    // folder: the folder the error is about, named in the message where the case has one.
    explicit ZRLibraryControllerError(Case errorCase, const QString &folder = {});

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
