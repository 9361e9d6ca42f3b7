// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why a payment of a document was not prepared: the bank panel shows it as an alert, so the user never
// gets a transfer with a wrong amount or account, or a file that was not written.
class ZRPaymentError : public UserFacingError
{
public:
    enum class Case {
        debitorMissing,
        debitorIbanInvalid,
        ibanMissing,
        ibanInvalid,
        amountMissing,
        amountNotPositive,
        amountPrecision,
        templateMissing,
        writeFailed,
        qrCodeFailed,
        currencyNotEuro,
    };

    explicit ZRPaymentError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
