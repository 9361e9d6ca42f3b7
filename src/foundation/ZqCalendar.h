// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

// The calendar of day numbers: Gregorian days in the user's time zone, whatever calendar the user's locale
// prefers (Buddhist, Japanese, ...), so that every machine agrees on a document's day. It also carries
// the preferred calendar's identifier and first weekday for display. Immutable; read from any thread.
class ZqCalendar
{
public:
    // A calendar of the given zone and ICU locale id ("de_DE", "th_TH@calendar=buddhist").
    ZqCalendar(QTimeZone timeZone, const QString &localeId);

    // The system time zone and the user's locale as they are now.
    static ZqCalendar current();

    const QTimeZone &timeZone() const { return m_timeZone; }

    const QString &localeId() const { return m_localeId; }

    // The user's preferred calendar ("gregorian", "buddhist", "japanese", ...).
    const QString &identifier() const { return m_identifier; }

    // 1 for Sunday to 7 for Saturday.
    int firstWeekday() const { return m_firstWeekday; }

    // The date's local calendar day in this calendar's zone.
    QDate localDate(const QDateTime &date) const;

    // Midnight (or the first moment, where a time-zone change skips midnight) of the day.
    QDateTime startOfDay(QDate day) const;

    // The week of the year of the date's day by the locale's week rules (first weekday, minimal days of
    // the first week), in the Gregorian calendar: 1 to 53. 0 for an invalid date.
    int weekOfYear(const QDateTime &date) const;

private:
    QTimeZone m_timeZone;
    QString m_localeId;
    QString m_identifier;
    int m_firstWeekday = 1;
};

// The one calendar of day numbers, made at its first use from the settings of that moment; later changes
// of the system settings do not reach it.
const ZqCalendar &zqCalendar();

// The user's ICU locale id ("de_DE"), as ICU reads it from the environment.
QString zqUserLocaleId();

// The date as the day number year * 10000 + month * 100 + day in the calendar's zone: 5 March 2024 gives
// 20240305. An invalid date gives 0.
std::int64_t zqDateInt(const QDateTime &date, const ZqCalendar &calendar = zqCalendar());

// The start of the day of a day number; nullopt when it names no day (20240230, 20241300, 0).
std::optional<QDateTime> zqDateFromInt(std::int64_t dayNumber, const ZqCalendar &calendar = zqCalendar());

// NimKit's names of the same day numbers, as the feature scripts and the found values use them: one
// numbering for records, sync changes and script results. days() of dateFromDays(n) gives n back.
inline std::int64_t days(const QDateTime &date)
{
    return zqDateInt(date);
}

inline std::optional<QDateTime> dateFromDays(std::int64_t dayNumber)
{
    return zqDateFromInt(dayNumber);
}
