// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/CoreDataError.h"

#include "foundation/ZqLocalizedString.h"

#include <utility>

using namespace Qt::StringLiterals;

// Hands the base class the same identifier, title and message whatever the case, and keeps the
// case and detail for code and logs.
CoreDataError::CoreDataError(Case errorCase, QString detail)
    : UserFacingError(u"problemsWithStore"_s,
                      zqLocalized(u"error.coreData.title"_s),
                      zqLocalized(u"error.coreData.problemsWithStore"_s))
    , m_case(errorCase)
    , m_detail(std::move(detail))
{
}
