// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqCalendar.h"

#include "foundation/ZqDateFormatterPrivate.h"

#include <unicode/ucal.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace ZqIcu
{

// Converts instants to day numbers and back, and finds week numbers, all in one time zone. Qt does
// the day arithmetic, while ICU supplies the preferred calendar, the first weekday and the week
// rules of the locale. The helpers in ZqIcu put Qt's zones and locale ids into a form ICU accepts:
// a zone ICU does not know becomes a fixed offset from GMT. The constructor reads the display
// settings once, whereas weekOfYear() opens an ICU calendar of its own on each call.
QString zoneId(const QTimeZone &zone)
{
    const QTimeZone valid = zone.isValid() ? zone : QTimeZone::utc();
    const QString id = QString::fromUtf8(valid.id());
    std::array<UChar, 128> canonical{};
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(uchars(id),
                                static_cast<int32_t>(id.size()),
                                canonical.data(),
                                static_cast<int32_t>(canonical.size()),
                                &isSystem,
                                &status);
    if (U_SUCCESS(status) && isSystem)
        return id;
    // The fallback freezes the offset of this moment, so daylight-saving changes of such a zone
    // are not followed.
    const int offset = valid.offsetFromUtc(QDateTime::currentDateTimeUtc());
    // The sign is split off so that both parts come out positive: -12600 seconds give 210 minutes,
    // then 3 and 30, written "GMT-03:30".
    const int minutes = offset < 0 ? -offset / 60 : offset / 60;
    return QStringLiteral("GMT%1%2:%3")
        .arg(QChar(offset < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::string withCalendar(const QString &localeId, const char *calendar)
{
    std::array<char, ULOC_FULLNAME_CAPACITY + 64> buffer{};
    const QByteArray id = localeId.toLatin1();
    // One byte is kept free; the zero-filled buffer supplies the end of the string there. A longer
    // id is cut.
    const auto length = std::min(static_cast<std::size_t>(id.size()), buffer.size() - 1);
    std::copy_n(id.constData(), length, buffer.data());
    UErrorCode status = U_ZERO_ERROR;
    // A calendar already named in the id is replaced in place: "th_TH@calendar=buddhist" becomes
    // "th_TH@calendar=gregorian", and the region with its week rules stays.
    uloc_setKeywordValue("calendar", calendar, buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    if (U_FAILURE(status))
        return "en_US_POSIX";
    return std::string(buffer.data());
}

void makeProlepticGregorian(UCalendar *calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    const char *type = ucal_getType(calendar, &status);
    // Other calendar types have no change date to move, so they are left as they are.
    if (U_FAILURE(status) || std::string_view(type) != "gregorian")
        return;
    // The earliest date ICU's calendars accept (about 5.8 million years ago).
    constexpr UDate earliest = -184303902528000000.0;
    status = U_ZERO_ERROR;
    // By default ICU counts days before October 1582 in the Julian calendar; moving the change
    // this far back makes old dates agree with QDate.
    ucal_setGregorianChange(calendar, earliest, &status);
}

} // namespace ZqIcu

ZqCalendar::ZqCalendar(QTimeZone timeZone, const QString &localeId)
    : m_timeZone(timeZone.isValid() ? std::move(timeZone) : QTimeZone::utc())
    , m_localeId(localeId)
    , m_identifier(QStringLiteral("gregorian"))
{
    const QString zone = ZqIcu::zoneId(m_timeZone);
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = localeId.toLatin1();
    // UCAL_DEFAULT lets the locale choose the calendar, which is how a Buddhist or Japanese
    // preference reaches the identifier.
    ZqIcu::CalendarHandle calendar(ucal_open(ZqIcu::uchars(zone),
                                             static_cast<int32_t>(zone.size()),
                                             locale.constData(),
                                             UCAL_DEFAULT,
                                             &status));
    // On failure the defaults stay: "gregorian" and Sunday as the first weekday.
    if (U_FAILURE(status) || !calendar)
        return;
    const char *type = ucal_getType(calendar.get(), &status);
    if (U_SUCCESS(status) && type)
        m_identifier = QString::fromLatin1(type);
    m_firstWeekday = ucal_getAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK);
}

ZqCalendar ZqCalendar::current()
{
    return ZqCalendar(QTimeZone::systemTimeZone(), zqUserLocaleId());
}

QDate ZqCalendar::localDate(const QDateTime &date) const
{
    // The zone decides the day: 23:30 UTC on 5 March is already 6 March one hour further east.
    return date.toTimeZone(m_timeZone).date();
}

QDateTime ZqCalendar::startOfDay(QDate day) const
{
    return day.startOfDay(m_timeZone);
}

int ZqCalendar::weekOfYear(const QDateTime &date) const
{
    if (!date.isValid())
        return 0;
    const QString zone = ZqIcu::zoneId(m_timeZone);
    const std::string locale = ZqIcu::withCalendar(m_localeId, "gregorian");
    UErrorCode status = U_ZERO_ERROR;
    ZqIcu::CalendarHandle calendar(ucal_open(ZqIcu::uchars(zone),
                                             static_cast<int32_t>(zone.size()),
                                             locale.c_str(),
                                             UCAL_GREGORIAN,
                                             &status));
    if (U_FAILURE(status) || !calendar)
        return 0;
    ZqIcu::makeProlepticGregorian(calendar.get());
    // ICU calls do nothing once the status holds a failure, so the single check at the end covers
    // both calls.
    ucal_setMillis(calendar.get(), static_cast<UDate>(date.toMSecsSinceEpoch()), &status);
    const int32_t week = ucal_get(calendar.get(), UCAL_WEEK_OF_YEAR, &status);
    return U_SUCCESS(status) ? week : 0;
}

const ZqCalendar &zqCalendar()
{
    static const ZqCalendar calendar = ZqCalendar::current();
    return calendar;
}

QString zqUserLocaleId()
{
    return QString::fromLatin1(uloc_getDefault());
}

std::int64_t zqDateInt(const QDateTime &date, const ZqCalendar &calendar)
{
    if (!date.isValid())
        return 0;
    // QDate counts in the proleptic Gregorian calendar whatever calendar the user prefers.
    const QDate day = calendar.localDate(date);
    // The year is widened before multiplying, as years above 214748 would overflow a 32-bit int.
    return static_cast<std::int64_t>(day.year()) * 10000 + day.month() * 100 + day.day();
}

std::optional<QDateTime> zqDateFromInt(std::int64_t dayNumber, const ZqCalendar &calendar)
{
    // 20240305 splits into 2024, then 202403 % 100 = 3, then 5.
    const std::int64_t year = dayNumber / 10000;
    const int month = static_cast<int>(dayNumber / 100 % 100);
    const int day = static_cast<int>(dayNumber % 100);
    // The range test stands before the validity test, so the year fits an int by the time it is
    // cast.
    if (dayNumber <= 0 || year > 9999 || !QDate::isValid(static_cast<int>(year), month, day))
        return std::nullopt;
    const QDateTime start = calendar.startOfDay(QDate(static_cast<int>(year), month, day));
    if (!start.isValid())
        return std::nullopt;
    return start;
}
