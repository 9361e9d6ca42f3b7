#include "library/ZqStorageError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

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
    : UserFacingError(zqCaseName(caseNames, errorCase),
                      zqLocalized(u"error.storage.title"_s),
                      zqLocalized(u"error.storage."_s + zqCaseName(caseNames, errorCase)))
    , m_case(errorCase)
{
}
