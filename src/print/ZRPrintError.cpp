// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRPrintError.h"

#include "foundation/ZqLocalizedString.h"

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Builds a user-facing error from its Case: the name from this table is passed on as it is and
// also ends the message key, so writeFailed gives "print.error.writeFailed". The names stand in
// the enum's order.
constexpr std::array<const char *, 5> caseNames = {
    "nothingToPrint",
    "writeFailed",
    "unreadable",
    "noTempFolder",
    "cancelled",
};

} // namespace

ZRPrintError::ZRPrintError(Case errorCase)
    : UserFacingError(zqCaseName(caseNames, errorCase),
                      zqLocalized(u"error.print.title"_s),
                      zqLocalized(u"print.error."_s + zqCaseName(caseNames, errorCase)))
    , m_case(errorCase)
{
}
