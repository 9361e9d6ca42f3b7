// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJSONEncodable.h"
#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

// One tax rate of a library's list, the rate in percent (19 for 19 %). Its JSON form is the object
// {"rate": <number>}; the shared settings keep the list in `sTaxRatesJson` as an object from the rate's key
// text to that form. A rate, not an amount: it is a double and written in shortest round-trip form, so
// 7.7 stays 7.7. A plain value; any thread.
class TaxRate final : public ZqJSONEncodable
{
public:
    explicit TaxRate(double rate)
        : m_rate(rate)
    {
    }

    double rate() const { return m_rate; }

    ZqJsonValue::Object jsonObjectForm() const override;

    // The rate of a JSON object with a number under "rate" (other members are ignored); nullopt with the
    // reason in *error otherwise.
    static std::optional<TaxRate> fromJson(const ZqJsonValue &value, QString *error = nullptr);

    friend bool operator==(const TaxRate &a, const TaxRate &b) { return a.m_rate == b.m_rate; }

private:
    double m_rate;
};

// Key text to rate, as `sTaxRatesJson` holds them.
using TaxRates = std::map<QString, TaxRate>;

// The rates of `sTaxRatesJson` data: strict JSON, an object whose every member is a TaxRate. nullopt with
// the reason in *error when the data is not such an object (an empty object is an empty map). Absent or
// empty data is the caller's case of "no rates" and gives an error here.
std::optional<TaxRates> zqTaxRatesFromJson(const QByteArray &json, QString *error = nullptr);

// The data to store in `sTaxRatesJson`, written by the application's deterministic JSON writer.
QByteArray zqTaxRatesJson(const TaxRates &rates);

// The key text of a rate, shared by the library's rate list and a document's tax lines: no grouping, "." as
// separator, no fraction digits for whole numbers and at most four otherwise, rounded half to even from the
// rate's shortest decimal form (19 gives "19", 16.0 "16", 7.5 "7.5", 12.34567 "12.3457"). A rate without a
// decimal form (not finite, beyond the decimal range) gives its plain description.
QString zqTaxRateKey(double rate);

// The key of a rate's value in the info sidebar's tax values, the one text both their reading and their
// writing use: the rate times 10000 in 32-bit arithmetic, rounded half away from zero, written as an
// integer in the user's locale without grouping (19 gives "190000", 2.1 gives "21000"). A rate that went
// through a float (7.7f) keeps the key of the rate it stands for.
QString formatTaxRate(double rate);
