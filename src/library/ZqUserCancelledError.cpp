#include "library/ZqUserCancelledError.h"

#include "foundation/ZqLocalizedString.h"

ZqUserCancelledError::ZqUserCancelledError()
    : UserFacingError(zqLocalized(QStringLiteral("library.error.title")),
                      zqLocalized(QStringLiteral("error.userCancelled")))
{
}
