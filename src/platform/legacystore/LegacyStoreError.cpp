// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/legacystore/LegacyStoreError.h"

namespace
{
// In the order of LegacyStoreError::Case; a new case needs its name at the same position.
constexpr std::array<const char *, 2> caseNames = {"notReadable", "notAnObjectStore"};
}

LegacyStoreError::LegacyStoreError(Case errorCase)
    : UserFacingError(u"legacyStore", caseNames, errorCase)
    , m_case(errorCase)
{
}
