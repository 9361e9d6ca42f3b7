// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QLocale;

// One currency a new library may default to: its ISO 4217 code and its name in the user's language.
struct ZqCurrency {
    QString code;
    QString name;
};

// The ISO 4217 currencies that are legal tender in some region today, in the order of their codes, named
// in the locale's language (the code itself where ICU knows no name). Withdrawn codes (TRL, VEB, HRK),
// precious metals, funds and testing codes (XAU, XDR, XTS) are left out. Reads ICU's data; any thread.
QList<ZqCurrency> zqCurrentCurrencies(const QLocale &locale);
