// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRShortDateTransformer.h"

#include "foundation/NimDateExtensions.h"
#include "foundation/NimStringExtensions.h"
#include "foundation/ZRRegex.h"
#include "foundation/ZRStringTransformer.h"
#include "foundation/ZRValueTransformerServices.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqDateFormatter.h"

#include <QDate>
#include <QTimeZone>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// Up to three numbers at the start of the text, each pair apart by at most one of , - \ ' ` . /
constexpr auto shortDatePattern = uR"(\A \s* (\d+) \s* [,\-\\'`./]? \s* (\d*) \s* [,\-\\'`./]? \s* (\d*))";

// A value that cannot be converted gives an invalid QDateTime, which both `transformedValue`
// methods take as "no date".
QDateTime dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return value.toDateTime();
}

// Clamped before narrowing, so a very long run of digits ends at the limit of int instead of
// wrapping round to a small number that looks like a day or month.
int groupNumber(const ZRRegexMatch &match, int group)
{
    const std::int64_t number = toInt(match.inStringAt(group).value_or(QString()));
    return int(
        std::clamp<std::int64_t>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Reads the numbers at the start of the text only; whatever follows them is ignored. nullopt lets
// `dateFromText` go on to the installed finder.
std::optional<QDateTime> dateFromNumbers(const QString &text, const QDateTime &now, bool modeUSA)
{
    // The default options include free spacing, so the blanks in the pattern are layout and blanks
    // in the text are matched by `\s*`. "\A" allows at most one match, hence `first()` below.
    const auto regex =
        ZRRegex::regexWithPattern(QString::fromUtf16(shortDatePattern), ZRRegex::defaultOptions, true);
    const QList<ZRRegexMatch> matches = regex->allRegexMatchesInString(text);
    if (matches.isEmpty())
        return std::nullopt;
    const int a = groupNumber(matches.first(), 1);
    const int b = groupNumber(matches.first(), 2);
    int year = groupNumber(matches.first(), 3);

    const int currentYear = yearOfCommonEra(now);
    // With a current year of 2025 the limit is 25 + 20 = 45: "45" becomes 2045 and "46" becomes
    // 1946. Years above 100 are taken as typed.
    if (year >= 1 && year <= 100) {
        const int century = currentYear / 100 * 100;
        year = year <= currentYear % 100 + 20 ? century + year : century - 100 + year;
    }
    if (a < 1)
        return std::nullopt;
    // A lone number is a day of the current month, whichever order is in use. It is not moved to
    // an earlier month or year, even when it lies ahead.
    if (b == 0)
        return dateWithYear(currentYear, monthOfYear(now), a);

    // "3/4/25" is 4 March with `modeUSA` and 3 April without it.
    const int day = modeUSA ? b : a;
    const int month = modeUSA ? a : b;
    if (year > 0)
        return dateWithYear(year, month, day);
    const std::optional<QDateTime> thisYear = dateWithYear(currentYear, month, day);
    // `daysSince` is negative for a date ahead of `now`. On 1 June, day first, "8.6." is 7 days
    // ahead and stays in this year, while "9.6." is 8 days ahead and becomes last year's. A day
    // that does not exist this year is not tried with last year.
    if (thisYear && daysSince(now, *thisYear) <= -8)
        return dateWithYear(currentYear - 1, month, day);
    return thisYear;
}

// Where the first run of the pattern letter starts, outside quoted literals; -1 without one.
struct PatternRun {
    qsizetype start = -1;
    qsizetype length = 0;
};

// A doubled quote flips `quoted` twice and so leaves it as it was. For "'d' dd/MM" and the letter
// d the quoted one is skipped and the result is start 4, length 2.
PatternRun firstRun(const QString &pattern, QChar letter)
{
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || pattern.at(i) != letter)
            continue;
        qsizetype end = i;
        while (end < pattern.size() && pattern.at(end) == letter)
            ++end;
        return {i, end - i};
    }
    return {};
}

QString localeShortPattern(const QString &localeId)
{
    return ZqDateFormatter(ZqDateFormatter::Style::shortStyle,
                           ZqDateFormatter::Style::none,
                           localeId,
                           QTimeZone::systemTimeZone())
        .pattern();
}

} // namespace

QVariant ZRRelativeDateTransformer::transformedValue(const QVariant &value) const
{
    const QDateTime date = dateOf(value);
    if (!date.isValid())
        return QVariant();
    // Built at the first call and kept for the life of the process, so the locale and time zone of
    // that moment stay in use.
    static const ZqDateFormatter formatter(ZqDateFormatter::Style::medium,
                                           ZqDateFormatter::Style::none,
                                           zqUserLocaleId(),
                                           QTimeZone::systemTimeZone(),
                                           true);
    return formatter.format(date);
}

ZRShortDateTransformer::ZRShortDateTransformer() = default;

ZRShortDateTransformer::~ZRShortDateTransformer() = default;

QString ZRShortDateTransformer::shortDatePattern(const QString &localeId, bool monthFirst)
{
    const QString pattern = localeShortPattern(localeId);
    const PatternRun day = firstRun(pattern, u'd');
    const PatternRun month = firstRun(pattern, u'M');
    const PatternRun year = firstRun(pattern, u'y');
    // Swapping day and month after a leading year would turn "yyyy-MM-dd" into "yyyy-dd-MM", so
    // such patterns are returned as they are.
    if (day.start < 0 || month.start < 0
        || (year.start >= 0 && year.start < std::min(day.start, month.start)))
        return pattern;
    if ((month.start < day.start) == monthFirst)
        return pattern;
    // Swap the two fields, keeping each one's width and the separators between them.
    const PatternRun &first = day.start < month.start ? day : month;
    const PatternRun &second = day.start < month.start ? month : day;
    // The pieces are the text before the first field, the second field, the separator, the first
    // field and the rest. "dd.MM.yy" asked for month first gives "" + "MM" + "." + "dd" + ".yy".
    return pattern.left(first.start) + pattern.mid(second.start, second.length)
           + pattern.mid(first.start + first.length, second.start - first.start - first.length)
           + pattern.mid(first.start, first.length) + pattern.mid(second.start + second.length);
}

// Also false when the pattern has no day or no month, which then counts as day first.
bool ZRShortDateTransformer::localeWritesMonthFirst(const QString &localeId)
{
    const QString pattern = localeShortPattern(localeId);
    const PatternRun day = firstRun(pattern, u'd');
    const PatternRun month = firstRun(pattern, u'M');
    return month.start >= 0 && day.start >= 0 && month.start < day.start;
}

// The library's setting is asked on each call, so a change takes effect at once. Only the locale's
// order is worked out once and kept.
bool ZRShortDateTransformer::monthFirst()
{
    const ZRTransformerLibraryValues values = ZRTransformerLibraryValues::installed();
    if (values.dateFormatMDY)
        return values.dateFormatMDY();
    static const bool localeOrder = localeWritesMonthFirst(zqUserLocaleId());
    return localeOrder;
}

std::unique_ptr<ZqDateFormatter> ZRShortDateTransformer::setupFormatter(bool monthFirst) const
{
    return std::make_unique<ZqDateFormatter>(shortDatePattern(zqUserLocaleId(), monthFirst),
                                             zqUserLocaleId(),
                                             QTimeZone::systemTimeZone());
}

// Keeps one formatter for each order because `monthFirst()` may change between calls. `call_once`
// lets several threads share a const transformer. Building at first use, not in the constructor,
// also means that a subclass's `setupFormatter` is the one called.
const ZqDateFormatter &ZRShortDateTransformer::formatter(bool monthFirst) const
{
    const int index = monthFirst ? 1 : 0;
    std::call_once(m_formatterOnce[index],
                   [this, monthFirst, index] { m_formatter[index] = setupFormatter(monthFirst); });
    return *m_formatter[index];
}

QVariant ZRShortDateTransformer::transformedValue(const QVariant &value) const
{
    const QDateTime date = dateOf(value);
    if (!date.isValid())
        return QString();
    return formatter(monthFirst()).format(date);
}

// The order of the three readings matters: the first that gives a date wins. Words come before
// numbers, and the finder sees only texts that both have left unread. Each result is cut to the
// start of its day.
std::optional<QDateTime> ZRShortDateTransformer::dateFromText(const QString &text,
                                                              const QDateTime &now,
                                                              bool modeUSA)
{
    if (const auto human = zrDateFromHumanString(text, now))
        return dayStart(*human);
    if (const auto date = dateFromNumbers(text, now, modeUSA))
        return dayStart(*date);
    if (const auto finders = ZRTextFinders::installed()) {
        if (const auto found = finders->firstDateInText(text, modeUSA))
            return dayStart(*found);
    }
    return std::nullopt;
}

// Unreadable text gives an empty value, not nullopt, so the entry counts as "no date" and is not
// refused.
std::optional<QVariant> ZRShortDateTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Uses the same `monthFirst()` as `transformedValue`; with different orders, a date shown as
    // "3/4/25" would be read back as another day.
    const auto date = dateFromText(zrTransformerText(value), QDateTime::currentDateTime(), monthFirst());
    return date ? QVariant(*date) : QVariant();
}
