// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/scan/ScanError.h"

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Supplies the names of the scan error cases and the text that describes an error. The names stand
// in the order of ScanError::Case, so a new case needs its name at the same position: coverOpen
// has the value 4 and stands at index 4.
constexpr std::array<const char *, 8> caseNames = {"noScanner",
                                                   "deviceBusy",
                                                   "feederEmpty",
                                                   "feederJammed",
                                                   "coverOpen",
                                                   "cancelled",
                                                   "ioFailed",
                                                   "unsupported"};

} // namespace

ScanError::ScanError(Case errorCase, const QString &detail)
    : UserFacingError(u"scan", caseNames, errorCase)
    , m_case(errorCase)
    , m_detail(detail)
{
}

// Puts the detail in brackets behind the base class's message.
QString ScanError::description() const
{
    return message() + u" ("_s + m_detail + u')';
}
