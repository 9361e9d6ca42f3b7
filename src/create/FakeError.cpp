// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/FakeError.h"

namespace
{
// Supplies the base class with "fake", the one case's name and the case itself.
constexpr std::array<const char *, 1> caseNames = {"generationFailed"};
}

FakeError::FakeError(Case errorCase)
    : UserFacingError(u"fake", caseNames, errorCase)
    , m_case(errorCase)
{
}
