// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ExchangeRateSource;

// The user settings of the exchange-rate service and the options the service is made with.
namespace ExchangeRateSettings
{

// The address (scheme and host, https) of a rate service answering in the table form; empty: the central
// bank's reference rates.
constexpr const char *serviceAddressKey = "ExchangeRateServiceAddress";
// Its access token; empty: none is sent.
constexpr const char *serviceTokenKey = "ExchangeRateServiceToken";
// Where the central bank publishes its daily and 90-day files.
constexpr const char *centralBankAddressKey = "ExchangeRateCentralBankAddress";
constexpr const char *defaultCentralBankAddress = "https://www.ecb.europa.eu/stats/eurofxref/";

} // namespace ExchangeRateSettings

struct ExchangeRateServiceOptions {
    QUrl serviceAddress;
    QString serviceToken;
    QUrl centralBankAddress{QString::fromLatin1(ExchangeRateSettings::defaultCentralBankAddress)};
    // The folder of the day files; empty: "xchange" in the application's data folder.
    QString cacheFolder;
    // Tests only: lets plain http reach 127.0.0.1, where their stub server listens. Every other address
    // must be https.
    bool allowPlainHttpToLoopbackForTests = false;

    // The options the settings name; `read` gives the stored text of a key, empty when unset.
    static ExchangeRateServiceOptions fromSettings(const std::function<QString(const char *key)> &read);

    // The source the options name: the configured service, else the central bank.
    std::unique_ptr<ExchangeRateSource> makeSource() const;
};
