// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "model/SettingsSchema.h"
#include "model/TaxRate.h"

using namespace Qt::StringLiterals;

// Decodes the stored tax rates and rebuilds them as a JSON object for the settings export;
// undecodable bytes are logged and give an empty object.
ZqJsonValue SettingsSchema::zqTaxRatesTypescript() const
{
    ZqJsonValue::Object object;
    const QByteArray stored = sTaxRatesJson();
    // Only null bytes mean "none stored"; empty but non-null bytes still reach the decoder.
    if (stored.isNull())
        return ZqJsonValue(std::move(object));
    QString error;
    const std::optional<TaxRates> rates = zqTaxRatesFromJson(stored, &error);
    if (!rates) {
        zqLogWarning(u"#settings Error decoding tax rates: "_s + error);
        return ZqJsonValue(std::move(object));
    }
    for (const auto &[key, rate] : *rates)
        object.emplace(key, ZqJsonValue(rate));
    return ZqJsonValue(std::move(object));
}
