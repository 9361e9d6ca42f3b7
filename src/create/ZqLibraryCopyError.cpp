// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqLibraryCopyError.h"

namespace
{
// Ties each copy failure to its name, listed in the order of Case, and appends the detail, if
// there is one, in brackets to the message.
constexpr std::array<const char *, 3> caseNames = {"damagedTransaction", "unreadableAsset", "cancelled"};
}

ZqLibraryCopyError::ZqLibraryCopyError(Case errorCase, QString detail)
    : UserFacingError(u"libraryCopy", caseNames, errorCase)
    , m_case(errorCase)
    , m_detail(std::move(detail))
{
}

QString ZqLibraryCopyError::description() const
{
    return m_detail.isEmpty() ? message() : message() + QStringLiteral(" (") + m_detail + u')';
}
