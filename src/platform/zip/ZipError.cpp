// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/zip/ZipError.h"

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Gives ZIP failures a message from UserFacingError plus the detail in brackets; caseNames follows
// the order of the Case enumerators, so both change together.
constexpr std::array<const char *, 4> caseNames = {"createFailed", "addFailed", "writeFailed", "readFailed"};

} // namespace

ZipError::ZipError(Case errorCase, const QString &detail)
    : UserFacingError(u"zip", caseNames, errorCase)
    , m_case(errorCase)
    , m_detail(detail)
{
}

QString ZipError::description() const
{
    return message() + u" ("_s + m_detail + u')';
}
