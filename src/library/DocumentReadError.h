// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <optional>

// Why a library could not be opened. The code of a case is its position in the enumeration (what the
// document controller looks at: it shows no alert for invalidFormat's code 1).
class DocumentReadError : public UserFacingError
{
public:
    enum class Case {
        shouldNotOpen,
        invalidFormat,
        newerVersionRequired,
        internalDatabase,
        internalDatabaseNoRepair,
        workspaceNotCreated
    };

    explicit DocumentReadError(Case errorCase);

    Case errorCase() const { return m_case; }

    int code() const { return static_cast<int>(m_case); }

    // The localised suggestion of what to do; none for the cases that have none.
    const std::optional<QString> &recoverySuggestion() const { return m_recoverySuggestion; }

private:
    Case m_case;
    std::optional<QString> m_recoverySuggestion;
};
