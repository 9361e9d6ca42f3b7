// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDateFormatter.h"

#include "foundation/ZqCalendar.h"
#include "foundation/ZqDateFormatterPrivate.h"
#include "foundation/ZqLocalizedString.h"

#include <unicode/udat.h>

#include <charconv>
#include <mutex>
#include <vector>

namespace
{

// Wraps an ICU date formatter, tied to one locale, one zone and either a pattern or a pair of
// styles, to write, read and take apart dates. Both constructors open the ICU handle and let
// finishSetUp() make it strict and proleptic Gregorian. If opening fails, the handle stays empty,
// isValid() is false and the formatting, parsing and symbol methods return empty results. Use of
// the finished handle is serialised by a lock, since even formatting changes ICU's working
// calendar. The free functions after the class work through shared formatters made at first use or
// through short-lived ones.
struct DateFormatCloser {
    void operator()(UDateFormat *format) const { udat_close(format); }
};

using DateFormatHandle = std::unique_ptr<UDateFormat, DateFormatCloser>;

UDateFormatStyle icuStyle(ZqDateFormatter::Style style)
{
    switch (style) {
    case ZqDateFormatter::Style::none:
        return UDAT_NONE;
    case ZqDateFormatter::Style::shortStyle:
        return UDAT_SHORT;
    case ZqDateFormatter::Style::medium:
        return UDAT_MEDIUM;
    case ZqDateFormatter::Style::longStyle:
        return UDAT_LONG;
    case ZqDateFormatter::Style::full:
        return UDAT_FULL;
    }
    return UDAT_NONE;
}

// Calls an ICU function that fills a UChar buffer, growing the buffer once when it was too small.
template <typename Fill> QString icuText(Fill fill)
{
    std::vector<UChar> buffer(128);
    UErrorCode status = U_ZERO_ERROR;
    // ICU returns the full length needed even when the text does not fit: a result of 200 units
    // leads to a buffer of 201, with room for the terminator.
    int32_t length = fill(buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(static_cast<std::size_t>(length) + 1);
        // The status must be cleared first, because ICU functions return at once when handed a
        // failure.
        status = U_ZERO_ERROR;
        length = fill(buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    }
    // A text of exactly 128 units gives a mere warning about the missing terminator, which is no
    // failure; the explicit length below makes the terminator unnecessary.
    if (U_FAILURE(status))
        return {};
    return ZqIcu::fromUChars(buffer.data(), length);
}

} // namespace

// The state behind the formatter. The zone is kept beside the ICU handle because parse() needs it
// to build its result, and the lock lives here so that the formatter itself can be moved.
struct ZqDateFormatter::Private {
    DateFormatHandle format;
    QTimeZone timeZone;
    bool relative = false;
    // Set by the pattern constructor alone; it makes parse() compare its result with the input.
    bool fixedPattern = false;
    mutable std::mutex lock;                     // ICU formatters keep a working calendar: one call at a time
    mutable ZqIcu::CalendarHandle fieldCalendar; // a copy of the formatter's, made at the first fields()

    // Called by the constructors before anyone else can reach the object, hence without the lock.
    // An empty handle is left alone.
    void finishSetUp()
    {
        if (!format)
            return;
        // Strict like the platform's formatters: no rolled-over fields, no half-matched literals ("...250"
        // without its "Z"), no extra white space.
        udat_setLenient(format.get(), false);
        for (const UDateFormatBooleanAttribute attribute : {UDAT_PARSE_ALLOW_WHITESPACE,
                                                            UDAT_PARSE_ALLOW_NUMERIC,
                                                            UDAT_PARSE_PARTIAL_LITERAL_MATCH,
                                                            UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH}) {
            // Each attribute gets a fresh status, so one that ICU refuses does not block those
            // after it.
            UErrorCode attributeStatus = U_ZERO_ERROR;
            udat_setBooleanAttribute(format.get(), attribute, false, &attributeStatus);
        }
        UErrorCode status = U_ZERO_ERROR;
        // The formatter gives read-only access to its calendar, so a copy is changed and then set
        // in its place.
        ZqIcu::CalendarHandle calendar(ucal_clone(udat_getCalendar(format.get()), &status));
        if (U_FAILURE(status) || !calendar)
            return;
        ZqIcu::makeProlepticGregorian(calendar.get());
        // ICU copies the calendar it is given, so the handle still owns this one and frees it.
        udat_setCalendar(format.get(), calendar.get());
    }
};

ZqDateFormatter::ZqDateFormatter(const QString &pattern, const QString &localeId, const QTimeZone &timeZone)
    : d(std::make_unique<Private>())
{
    d->timeZone = timeZone.isValid() ? timeZone : QTimeZone::utc();
    d->fixedPattern = true;
    const QString zone = ZqIcu::zoneId(d->timeZone);
    const QByteArray locale = localeId.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    // Passing UDAT_PATTERN for the styles makes ICU use the pattern text instead.
    d->format.reset(udat_open(UDAT_PATTERN,
                              UDAT_PATTERN,
                              locale.constData(),
                              ZqIcu::uchars(zone),
                              static_cast<int32_t>(zone.size()),
                              ZqIcu::uchars(pattern),
                              static_cast<int32_t>(pattern.size()),
                              &status));
    if (U_FAILURE(status))
        d->format.reset();
    d->finishSetUp();
}

ZqDateFormatter::ZqDateFormatter(Style dateStyle,
                                 Style timeStyle,
                                 const QString &localeId,
                                 const QTimeZone &timeZone,
                                 bool relative)
    : d(std::make_unique<Private>())
{
    d->timeZone = timeZone.isValid() ? timeZone : QTimeZone::utc();
    // Relative words such as "Yesterday" replace the date part, so without one the wish is
    // dropped.
    d->relative = relative && dateStyle != Style::none;
    const QString zone = ZqIcu::zoneId(d->timeZone);
    const QByteArray locale = localeId.toLatin1();
    UDateFormatStyle icuDateStyle = icuStyle(dateStyle);
    if (d->relative)
        icuDateStyle = static_cast<UDateFormatStyle>(icuDateStyle | UDAT_RELATIVE);
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes the time style before the date style, the reverse of this constructor's order. The
    // null pattern is not read, because neither style asks for one.
    d->format.reset(udat_open(icuStyle(timeStyle),
                              icuDateStyle,
                              locale.constData(),
                              ZqIcu::uchars(zone),
                              static_cast<int32_t>(zone.size()),
                              nullptr,
                              -1,
                              &status));
    if (U_FAILURE(status))
        d->format.reset();
    d->finishSetUp();
    if (d->format) {
        // Relative words stand alone in a field or a list: "Yesterday", not "yesterday".
        status = U_ZERO_ERROR;
        // A locale that refuses this setting still formats, so the status is not examined.
        udat_setContext(d->format.get(), UDISPCTX_CAPITALIZATION_FOR_STANDALONE, &status);
    }
}

ZqDateFormatter::~ZqDateFormatter() = default;
ZqDateFormatter::ZqDateFormatter(ZqDateFormatter &&) noexcept = default;
ZqDateFormatter &ZqDateFormatter::operator=(ZqDateFormatter &&) noexcept = default;

bool ZqDateFormatter::isValid() const
{
    // A formatter that was moved from has no private part, so the pointer is tested before the
    // handle.
    return d && d->format;
}

QString ZqDateFormatter::format(const QDateTime &date) const
{
    if (!isValid() || !date.isValid())
        return {};
    // Qt's milliseconds since 1970 in UTC are the very scale of ICU's UDate, so no conversion is
    // needed.
    const auto instant = static_cast<UDate>(date.toMSecsSinceEpoch());
    const std::lock_guard guard(d->lock);
    return icuText([&](UChar *buffer, int32_t capacity, UErrorCode *status) {
        return udat_format(d->format.get(), instant, buffer, capacity, nullptr, status);
    });
}

std::optional<ZqDateFormatter::Fields> ZqDateFormatter::fields(const QDateTime &date) const
{
    if (!isValid() || !date.isValid())
        return std::nullopt;
    const std::lock_guard guard(d->lock);
    UErrorCode status = U_ZERO_ERROR;
    // Copied after finishSetUp() has run, the calendar has the formatter's zone and Gregorian
    // rules. It is kept for later calls, and a failed copy is tried again next time.
    if (!d->fieldCalendar) {
        d->fieldCalendar.reset(ucal_clone(udat_getCalendar(d->format.get()), &status));
        if (U_FAILURE(status) || !d->fieldCalendar) {
            d->fieldCalendar.reset();
            return std::nullopt;
        }
    }
    UCalendar *calendar = d->fieldCalendar.get();
    // From here on a single status runs through the calls: after a failure the rest do nothing,
    // and the check at the end discards all the fields.
    ucal_setMillis(calendar, static_cast<UDate>(date.toMSecsSinceEpoch()), &status);
    Fields fields;
    // The year is counted in the formatter's own calendar: 2024 in a Gregorian one is 2567 in a
    // Buddhist one.
    fields.year = ucal_get(calendar, UCAL_YEAR, &status);
    // ICU counts months from 0, so March arrives as 2 and becomes 3.
    fields.month = ucal_get(calendar, UCAL_MONTH, &status) + 1;
    fields.day = ucal_get(calendar, UCAL_DATE, &status);
    fields.hour = ucal_get(calendar, UCAL_HOUR_OF_DAY, &status);
    fields.minute = ucal_get(calendar, UCAL_MINUTE, &status);
    fields.second = ucal_get(calendar, UCAL_SECOND, &status);
    fields.millisecond = ucal_get(calendar, UCAL_MILLISECOND, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fields;
}

std::optional<QDateTime> ZqDateFormatter::parse(QStringView text) const
{
    if (!isValid() || text.isEmpty())
        return std::nullopt;
    const auto length = static_cast<int32_t>(text.size());
    int32_t position = 0;
    UErrorCode status = U_ZERO_ERROR;
    UDate instant = 0;
    {
        // The lock ends with this block because format(), called further down, takes the same
        // mutex, which is not recursive; holding it longer would deadlock.
        const std::lock_guard guard(d->lock);
        instant = udat_parse(d->format.get(),
                             reinterpret_cast<const UChar *>(text.utf16()),
                             length,
                             &position,
                             &status);
    }
    // ICU stops where the pattern ends and calls that a success. With "yyyy-MM-dd", the text
    // "2024-03-05x" stops at 10 of 11 units and is refused here.
    if (U_FAILURE(status) || position != length)
        return std::nullopt;
    const QDateTime result = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(instant), d->timeZone);
    // ICU accepts a text that lacks a pattern's last literal ("...09.250" for "...ss.SSS'Z'"): a fixed
    // pattern reads exactly the texts it writes.
    if (d->fixedPattern && format(result) != text)
        return std::nullopt;
    return result;
}

QString ZqDateFormatter::pattern() const
{
    if (!isValid())
        return {};
    const std::lock_guard guard(d->lock);
    return icuText([&](UChar *buffer, int32_t capacity, UErrorCode *status) {
        // The false asks for the plain pattern letters, not the locale's own.
        return udat_toPattern(d->format.get(), false, buffer, capacity, status);
    });
}

const QTimeZone &ZqDateFormatter::timeZone() const
{
    // Unlike the methods above, this one needs an object that was not moved from. It answers even
    // when ICU rejected the pattern, with UTC in place of an invalid zone.
    return d->timeZone;
}

namespace
{

// Collects the names of one kind in ICU's order. It takes no lock itself, so the caller must hold
// the formatter's.
QStringList symbols(const UDateFormat *format, UDateFormatSymbolType type)
{
    QStringList names;
    const int32_t count = udat_countSymbols(format, type);
    for (int32_t i = 0; i < count; ++i) {
        const QString name = icuText([&](UChar *buffer, int32_t capacity, UErrorCode *status) {
            return udat_getSymbols(format, type, i, buffer, capacity, status);
        });
        // ICU lists a 13th, empty month for calendars without one.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

QStringList ZqDateFormatter::monthSymbols() const
{
    if (!isValid())
        return {};
    const std::lock_guard guard(d->lock);
    // These are the full names in the form used within a date, which in some languages differs
    // from the form used alone.
    return symbols(d->format.get(), UDAT_MONTHS);
}

QStringList ZqDateFormatter::quarterSymbols() const
{
    if (!isValid())
        return {};
    const std::lock_guard guard(d->lock);
    return symbols(d->format.get(), UDAT_QUARTERS);
}

const ZqDateFormatter &zqPosixDateFormatter()
{
    // The system zone is read at the first use; a later change of it does not reach this shared
    // formatter.
    static const ZqDateFormatter formatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'"),
                                           QStringLiteral("en_US_POSIX"),
                                           QTimeZone::systemTimeZone());
    return formatter;
}

namespace
{

// The number with at least `digits` digits, zeros in front, as the pattern's letters write it.
void appendPadded(QString &text, int number, int digits)
{
    // Room enough for a 32-bit number, which takes at most 11 characters with its sign.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    // With three digits wanted, 7 has length 1 and gets two zeros, "007"; a longer number is
    // written in full, not cut.
    for (auto length = result.ptr - buffer; length < digits; ++length)
        text += u'0';
    text += QLatin1StringView(buffer, result.ptr - buffer);
}

} // namespace

QString zqPosixDateText(const QDateTime &date)
{
    // "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'": no field of it is a name, and the locale writes ASCII digits.
    const std::optional<ZqDateFormatter::Fields> fields = zqPosixDateFormatter().fields(date);
    // An invalid date ends here as well, and format() answers it with an empty text.
    if (!fields)
        return zqPosixDateFormatter().format(date);
    // The order and the widths mirror the pattern, so a change to the pattern has to be repeated
    // here and in the literals below.
    const std::pair<int, int> numbers[]{{fields->year, 4},
                                        {fields->month, 2},
                                        {fields->day, 2},
                                        {fields->hour, 2},
                                        {fields->minute, 2},
                                        {fields->second, 2},
                                        {fields->millisecond, 3}};
    // The literal after each number.
    constexpr char16_t after[] = u"--T::.Z";
    QString text;
    // Seventeen digits and seven literals make 24 characters.
    text.reserve(24);
    // Number and literal alternate: 2024 and '-', then "03" and '-', "05" and 'T', until 250 and
    // 'Z' close "2024-03-05T09:07:02.250Z".
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        appendPadded(text, numbers[i].first, numbers[i].second);
        text += QChar(after[i]);
    }
    return text;
}

QString zqString(const QDateTime &date,
                 const QString &format,
                 const std::optional<QString> &localeId,
                 const QTimeZone &timeZone)
{
    // A formatter is opened for each call, and without a locale the names come out in US English.
    // A pattern ICU rejects gives an empty text.
    const ZqDateFormatter formatter(format, localeId.value_or(QStringLiteral("en_US")), timeZone);
    return formatter.format(date);
}

std::map<int, QStringList> zqMakePeriodNames(const QString &localeId)
{
    // The calendar is forced because a locale may prefer one with other months; the Hebrew
    // calendar, for instance, would list its own names.
    const QString gregorian = QString::fromStdString(ZqIcu::withCalendar(localeId, "gregorian"));
    const ZqDateFormatter formatter(QStringLiteral("MMMM"), gregorian, QTimeZone::utc());
    std::map<int, QStringList> names;
    // The keys are period lengths in months, so each list has 12 divided by its key entries: 4 has
    // three trimesters and 6 has two semesters. Month and quarter names come from ICU and stay
    // empty if the formatter could not be opened.
    names[1] = formatter.monthSymbols();
    names[3] = formatter.quarterSymbols();
    names[4] = QStringList{zqLocalized(QStringLiteral("1st trimester")),
                           zqLocalized(QStringLiteral("2nd trimester")),
                           zqLocalized(QStringLiteral("3rd trimester"))};
    names[6] =
        QStringList{zqLocalized(QStringLiteral("1st semester")), zqLocalized(QStringLiteral("2nd semester"))};
    return names;
}

const std::map<int, QStringList> &zqPeriodNames()
{
    // Built once from the locale of that moment, then shared by reference; a later change of
    // language leaves these names as they are.
    static const std::map<int, QStringList> names = zqMakePeriodNames(zqUserLocaleId());
    return names;
}
