// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QTimeZone>

#include <unicode/ucal.h>
#include <unicode/utypes.h>

#include <memory>
#include <string>

// ICU glue shared by the calendar and the date formatters of the foundation (ICU stays out of headers).
namespace ZqIcu
{

inline const UChar *uchars(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

inline QString fromUChars(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// The ICU zone id of a Qt zone: its IANA id when ICU knows it, else its current offset as "GMT+hh:mm"
// (Qt's offset zones are named "UTC+14:00", which ICU does not read).
QString zoneId(const QTimeZone &zone);

// The locale id with its calendar keyword replaced ("th_TH@calendar=buddhist" -> "th_TH@calendar=gregorian").
std::string withCalendar(const QString &localeId, const char *calendar);

struct CalendarCloser {
    void operator()(UCalendar *calendar) const { ucal_close(calendar); }
};

using CalendarHandle = std::unique_ptr<UCalendar, CalendarCloser>;

// A Gregorian calendar switches from the Julian calendar in 1582; Qt's dates are proleptic Gregorian.
// Moving the switch to the earliest date ICU supports makes both agree on every day.
void makeProlepticGregorian(UCalendar *calendar);

} // namespace ZqIcu
