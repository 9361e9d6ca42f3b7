// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ExchangeRateSettings.h"

#include "rates/ExchangeRateSource.h"

// Turns stored setting texts into service options and options into a rate source, trimming each
// text so that stray spaces do not count as a value.
ExchangeRateServiceOptions ExchangeRateServiceOptions::fromSettings(
    const std::function<QString(const char *key)> &read)
{
    ExchangeRateServiceOptions options;
    options.serviceAddress = QUrl(read(ExchangeRateSettings::serviceAddressKey).trimmed());
    options.serviceToken = read(ExchangeRateSettings::serviceTokenKey).trimmed();
    const QString centralBank = read(ExchangeRateSettings::centralBankAddressKey).trimmed();
    // An unset address keeps the default from the member initialiser; assigning it would leave an
    // empty URL.
    if (!centralBank.isEmpty())
        options.centralBankAddress = QUrl(centralBank);
    return options;
}

std::unique_ptr<ExchangeRateSource> ExchangeRateServiceOptions::makeSource() const
{
    // A configured service address takes precedence, and the central bank address is then not
    // used.
    if (!serviceAddress.isEmpty())
        return std::make_unique<ExchangeRateTableSource>(serviceAddress, serviceToken);
    return std::make_unique<CentralBankRateSource>(centralBankAddress);
}
