// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QDateTime>
#include <QString>

// One answer of the exchange-rate service: how many units of `toCurrency` one unit of `fromCurrency` is
// worth, unrounded, for the instant the caller asked about (not the table's day). A plain value.
struct ExchangeRate {
    Decimal rate;
    QDateTime date;
    QString fromCurrency;
    QString toCurrency;
};
