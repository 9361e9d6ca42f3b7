// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageError.h"

namespace
{

// Same order as ZqStorageError::Case, from storageNotAvailable (0) to onMainThread (6); a case
// added or moved there needs the same here.
constexpr std::array<const char *, 7> caseNames{
    "storageNotAvailable",
    "fileExists",
    "noData",
    "writeFailed",
    "pathEmpty",
    "missingLibrary",
    "onMainThread",
};

} // namespace

ZqStorageError::ZqStorageError(Case errorCase)
    : UserFacingError(u"storage", caseNames, errorCase)
    , m_case(errorCase)
{
}
