// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRRegex.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// Finds calendar dates in free text: numeric forms (24.12.2023, 2023-12-24, 12/24/23) and forms with
// month names in German, English, French, Spanish, Italian and Dutch. A date never touches a digit on
// either side. The tables and patterns are built once and read-only, so calls may come from any thread.
class ZRReceiptParserDate
{
public:
    // `range` is in UTF-16 units of the lower-cased text (the same as the text's but for rare letters).
    using Block = std::function<void(const QString &text, ZRTextRange range, const QDateTime &date)>;

    // The dates in text order, each the local start of its day. With `modeUSA`, "03/04/2021" reads as
    // month/day; a day beyond the month's end rolls over into the next month (31.02.2023 is 3 March).
    QList<QDateTime> findDatesInText(const QString &text, bool modeUSA, const Block &block = {}) const;

    // A year of 99 or less read as two digits: up to one year ahead of `currentYear` it is in the current
    // century, else in the previous one (with 2025: 26 is 2026, 27 is 1927). Larger years stay.
    static int yearFromTwoDigits(int year, int currentYear);
};
