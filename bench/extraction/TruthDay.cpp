// SPDX-License-Identifier: AGPL-3.0-or-later
#include "TruthDay.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

QString truthDay(const QString &printed)
{
    static const QRegularExpression iso(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    if (iso.match(printed).hasMatch())
        return printed;
    int day = 0;
    int month = 0;
    int year = 0;
    // The year first is told by its four digits before the month: read day first, "2018/03/06" would be
    // the 18th of March 2006.
    static const QRegularExpression yearFirst(u"^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"_s);
    static const QRegularExpression eightDigits(u"^\\s*(\\d{8})\\s*$"_s);
    static const QRegularExpression numeric(u"(\\d{1,2})[-/. ]+(\\d{1,2})[-/. ]+(\\d{4}|\\d{2})"_s);
    static const QRegularExpression named(
        u"(\\d{1,2})[-/. ]*([A-Za-z]{3})[A-Za-z]*[-/. ,]*(\\d{4}|\\d{2})"_s);
    static const QStringList months{u"jan"_s,
                                    u"feb"_s,
                                    u"mar"_s,
                                    u"apr"_s,
                                    u"may"_s,
                                    u"jun"_s,
                                    u"jul"_s,
                                    u"aug"_s,
                                    u"sep"_s,
                                    u"oct"_s,
                                    u"nov"_s,
                                    u"dec"_s};
    if (const QRegularExpressionMatch y = yearFirst.match(printed); y.hasMatch()) {
        year = y.captured(1).toInt();
        month = y.captured(2).toInt();
        day = y.captured(3).toInt();
    } else if (const QRegularExpressionMatch e = eightDigits.match(printed); e.hasMatch()) {
        // Year first where that names a day of a year from 1900 on, else day, month and year.
        const QString digits = e.captured(1);
        const QDate first(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.right(2).toInt());
        if (first.isValid() && first.year() >= 1900)
            return first.toString(u"yyyy-MM-dd"_s);
        day = digits.left(2).toInt();
        month = digits.mid(2, 2).toInt();
        year = digits.right(4).toInt();
    } else if (const QRegularExpressionMatch m = numeric.match(printed); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch n = named.match(printed); n.hasMatch()) {
        day = n.captured(1).toInt();
        month = static_cast<int>(months.indexOf(n.captured(2).toLower())) + 1;
        year = n.captured(3).toInt();
    }
    if (year < 100)
        year += 2000;
    // A few receipts print the month first: where the day-first reading names no day, that one.
    const QDate date = QDate(year, month, day).isValid() ? QDate(year, month, day) : QDate(year, day, month);
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}
