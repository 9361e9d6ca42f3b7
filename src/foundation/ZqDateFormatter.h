// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>

#include <map>
#include <memory>
#include <optional>

// A date formatter on ICU: TR35 date patterns ("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'") or the locale's styles,
// with a fixed locale and time zone. Formatting and parsing may run on any thread; calls on one formatter
// are serialised by a lock held only for the ICU call.
class ZqDateFormatter
{
public:
    enum class Style { none, shortStyle, medium, longStyle, full };

    // localeId is an ICU locale id ("en_US_POSIX", "de_DE", "th_TH@calendar=buddhist").
    ZqDateFormatter(const QString &pattern, const QString &localeId, const QTimeZone &timeZone);

    // The locale's own forms; with relative, days near today read "Today", "Yesterday", "Tomorrow" in
    // the locale's language.
    ZqDateFormatter(Style dateStyle,
                    Style timeStyle,
                    const QString &localeId,
                    const QTimeZone &timeZone,
                    bool relative = false);

    ~ZqDateFormatter();
    ZqDateFormatter(ZqDateFormatter &&) noexcept;
    ZqDateFormatter &operator=(ZqDateFormatter &&) noexcept;
    ZqDateFormatter(const ZqDateFormatter &) = delete;
    ZqDateFormatter &operator=(const ZqDateFormatter &) = delete;

    // False when ICU refused the locale or pattern; such a formatter formats "" and parses nothing.
    bool isValid() const;

    // The date in the formatter's zone; "" for an invalid date.
    QString format(const QDateTime &date) const;

    // The date's fields as the formatter's calendar reads them in its zone: the year of its era, the
    // month (1 to 12), the day, hour, minute, second and millisecond. For writers of a fixed numeric
    // pattern that format many dates; nullopt for an invalid date or formatter.
    struct Fields {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
    };

    std::optional<Fields> fields(const QDateTime &date) const;

    // The instant the whole text names, read strictly (no rolling over of fields); nullopt otherwise.
    std::optional<QDateTime> parse(QStringView text) const;

    // The pattern in use: the given one, or the one the locale's styles stand for.
    QString pattern() const;

    const QTimeZone &timeZone() const;

    // The formatter's wide month names (12 in the Gregorian calendar) and quarter names (4).
    QStringList monthSymbols() const;
    QStringList quarterSymbols() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The one formatter of the document JSON's dates: locale "en_US_POSIX", pattern
// "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'" in the system time zone as it is at its first use. The Z is a literal
// letter, not a sign of UTC: 14:07:09.250 local time is written "2024-03-05T14:07:09.250Z".
const ZqDateFormatter &zqPosixDateFormatter();

// The text zqPosixDateFormatter() writes for the date, put together from the fields of its calendar: the
// same bytes at a fraction of the cost, for writers of many dates. "" for an invalid date.
QString zqPosixDateText(const QDateTime &date);

// The date in a pattern and ICU locale id ("en_US" when none is given), in the given zone (the system zone
// by default): "yyyy'-'MM'-'dd" gives "2024-03-05".
QString zqString(const QDateTime &date,
                 const QString &format,
                 const std::optional<QString> &localeId = std::nullopt,
                 const QTimeZone &timeZone = QTimeZone::systemTimeZone());

// Names of the periods of a year by their length in months: 1 the 12 month names, 3 the 4 quarter names
// (both of the user's locale), 4 the three trimesters and 6 the two semesters (the application's texts of
// "1st trimester", ..., "2nd semester"). No other key. Made once; read from any thread.
const std::map<int, QStringList> &zqPeriodNames();

// The same table for a given ICU locale id; months are always those of the Gregorian calendar, the one the
// periods are counted in, whatever calendar the locale prefers.
std::map<int, QStringList> zqMakePeriodNames(const QString &localeId);
