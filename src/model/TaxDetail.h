// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QString>

#include <map>

// One tax line of a document: the rate in percent and the tax amount of that rate. Both are set when the
// line is made and never change. A plain value; any thread.
class TaxDetail
{
public:
    TaxDetail(double percent, const Decimal &amount)
        : m_percent(percent)
        , m_amount(amount)
    {
    }

    double percent() const { return m_percent; }

    const Decimal &amount() const { return m_amount; }

    friend bool operator==(const TaxDetail &a, const TaxDetail &b) = default;

private:
    double m_percent;
    Decimal m_amount;
};

// A document's tax lines as `taxDetailsJson` holds them: the percentage key text (zqTaxRateKey) to the
// tax amount of that rate.
using ZqTaxDetails = std::map<QString, Decimal>;
