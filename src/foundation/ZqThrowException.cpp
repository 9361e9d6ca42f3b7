// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqThrowException.h"

#include "foundation/ZqLocalizedString.h"

// Gives the base class a constant, a title localized at construction and the message unchanged.
ZqThrowException::ZqThrowException(const QString &message)
    : UserFacingError(QStringLiteral("error"), zqLocalized(QStringLiteral("error.throw.title")), message)
{
}
