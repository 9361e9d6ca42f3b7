// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The day a receipt's truth names, as yyyy-mm-dd: yyyy-mm-dd as it stands, the year first with any
// separator ("2018/03/06"), a printed date with the day first ("25/12/2018", "25-12-18", "25 DEC 2018",
// month first where day first names no day), or eight digits, year first or day first ("20180304",
// "04032018"); empty where it names no day.
QString truthDay(const QString &printed);
