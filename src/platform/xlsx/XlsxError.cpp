// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/xlsx/XlsxError.h"

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Gives workbook failures a message from UserFacingError plus the detail in brackets; caseNames
// follows the order of the Case enumerators, so both change together.
constexpr std::array<const char *, 2> caseNames = {"createFailed", "writeFailed"};

} // namespace

XlsxError::XlsxError(Case errorCase, const QString &detail)
    : UserFacingError(u"xlsx", caseNames, errorCase)
    , m_case(errorCase)
    , m_detail(detail)
{
}

QString XlsxError::description() const
{
    return message() + u" ("_s + m_detail + u')';
}
