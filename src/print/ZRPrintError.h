// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why a report or a print could not be made. Thrown by the layout kit's writer and the print files;
// shown where the user asked for the output.
class ZRPrintError : public UserFacingError
{
public:
    enum class Case { nothingToPrint, writeFailed, unreadable, noTempFolder, cancelled };

    explicit ZRPrintError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
