// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqLibraryCreateError.h"

namespace
{
// Ties each refused location to its name, the names standing in the order of Case.
constexpr std::array<const char *, 2> caseNames = {"openLibrary", "notLocal"};
}

ZqLibraryCreateError::ZqLibraryCreateError(Case errorCase)
    : UserFacingError(u"libraryCreate", caseNames, errorCase)
    , m_case(errorCase)
{
}
