// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ExchangeRateError.h"

#include "foundation/ZqLocalizedString.h"

#include <array>

namespace
{

// Each name serves twice, as the identifier handed to UserFacingError and as the last part of a
// text key, so renaming one changes both.
constexpr std::array<const char *, 5> exchangeRateCaseNames = {"networkError",
                                                               "invalidCurrencyCode",
                                                               "parsingError",
                                                               "noDataAvailable",
                                                               "sameCurrency"};

// Only networkError puts the underlying text into its message; the other cases ignore it and look
// up a fixed text, parsingError for instance under error.exchangeRate.parsingError.
QString messageOf(ExchangeRateError::Case errorCase, const QString &underlying)
{
    const QString name = zqCaseName(exchangeRateCaseNames, errorCase);
    if (errorCase == ExchangeRateError::Case::networkError)
        return zqLocalizedFormat(QStringLiteral("error.exchangeRate.networkError"), {underlying});
    return zqLocalized(QStringLiteral("error.exchangeRate.") + name);
}

} // namespace

// The title is the same for every case; only the name and the message vary.
ExchangeRateError::ExchangeRateError(Case errorCase, const QString &underlying)
    : UserFacingError(zqCaseName(exchangeRateCaseNames, errorCase),
                      zqLocalized(QStringLiteral("error.exchangeRate.title")),
                      messageOf(errorCase, underlying))
    , m_case(errorCase)
{
}
