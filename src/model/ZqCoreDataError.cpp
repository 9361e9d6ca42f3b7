// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqCoreDataError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

// The enum has a single case, so the key and both texts are fixed; the argument is only kept for
// errorCase().
ZqCoreDataError::ZqCoreDataError(Case errorCase)
    : UserFacingError(u"managerClosed"_s,
                      zqLocalized(u"error.coreDataManager.title"_s),
                      zqLocalized(u"error.coreDataManager.managerClosed"_s))
    , m_case(errorCase)
{
}
