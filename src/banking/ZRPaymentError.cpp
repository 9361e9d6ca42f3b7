// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRPaymentError.h"

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Lists the names in the order of ZRPaymentError::Case; the constructor hands both to
// UserFacingError, so a new case needs its name at the same position and a larger array size.
constexpr std::array<const char *, 11> caseNames = {
    "debitorMissing",
    "debitorIbanInvalid",
    "ibanMissing",
    "ibanInvalid",
    "amountMissing",
    "amountNotPositive",
    "amountPrecision",
    "templateMissing",
    "writeFailed",
    "qrCodeFailed",
    "currencyNotEuro",
};

} // namespace

ZRPaymentError::ZRPaymentError(Case errorCase)
    : UserFacingError(u"payment", caseNames, errorCase)
    , m_case(errorCase)
{
}
