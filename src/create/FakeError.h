// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// The demo-content script gave nothing a demo library can be made of (no result, or no list of records).
class FakeError : public UserFacingError
{
public:
    enum class Case { generationFailed };

    explicit FakeError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
