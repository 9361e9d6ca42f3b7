// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqUserCancelledError.h"

#include "foundation/ZqLocalizedString.h"

// Hands the base class a fixed identifier and two localized texts, which are looked up when the
// error is constructed.
ZqUserCancelledError::ZqUserCancelledError()
    : UserFacingError(QStringLiteral("userCancelled"),
                      zqLocalized(QStringLiteral("library.error.title")),
                      zqLocalized(QStringLiteral("error.userCancelled")))
{
}
