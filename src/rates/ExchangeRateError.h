// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why the exchange-rate service gave no rate. A network error carries a description of the failure
// that names neither the service's address nor its token.
class ExchangeRateError : public UserFacingError
{
public:
    enum class Case { networkError, invalidCurrencyCode, parsingError, noDataAvailable, sameCurrency };

    explicit ExchangeRateError(Case errorCase, const QString &underlying = {});

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
