// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/StoreError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

// Names each store failure, in the order of StoreError::Case; the constructor passes that name to
// UserFacingError and appends it to "error.store.title." to find the localized title.
constexpr std::array<const char *, 7> caseNames{
    "unknownEntity",
    "unknownKey",
    "badValue",
    "badPredicate",
    "computedKeyInSql",
    "storeClosed",
    "databaseFailure",
};

} // namespace

StoreError::StoreError(Case errorCase, const QString &detail)
    : UserFacingError(zqCaseName(caseNames, errorCase),
                      zqLocalized(u"error.store.title."_s + zqCaseName(caseNames, errorCase)),
                      detail)
    , m_case(errorCase)
    , m_detail(detail)
{
}
