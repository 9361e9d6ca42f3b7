// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRReceiptParserDate.h"

#include "foundation/NimDateExtensions.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqLogger.h"

#include <QDate>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Twelve groups, one per month, of the lower-case names of that month. October's first name is "0kt"
// with a zero: that is how text recognition often reads "Okt".
constexpr auto monthNames = u"jan,jän,januar,jänner,janner,january,janvier,janv,enero,gennaio,genn,januari;"
                            u"feb,februar,february,février,févr,fév,febrero,febbraio,febbr;"
                            u"mrz,märz,marz,march,mars,marzo,mar,mär;"
                            u"apr,avr,april,avril,abril,abr,aprile;"
                            u"mai,may,mayo,maggio,magg;"
                            u"jun,juni,juno,june,juin,junio,giugno;"
                            u"jul,juli,july,julei,juillet,julio,luglio;"
                            u"aug,august,août,agosto;"
                            u"sep,sept,september,septembre,septiembre,settembre,sett;"
                            u"0kt,okt,oct,oktober,october,octobre,octubre,ottobre,ott;"
                            u"nov,november,novembre,noviembre;"
                            u"dez,dec,dezember,december,décembre,déc,diciembre,dicembre,dic";

// In the templates "\ " is a literal blank; every other blank is inert (free-spacing mode).
constexpr std::array<const char16_t *, 10> dayFirstTemplates = {
    uR"({DAY} \ *\.\ * {MONTH} \ *\.\ * {YEAR})",
    uR"({DAY} \ *\-\ * {MONTH} \ *\-\ * {YEARFULL})",
    uR"({YEARFULL} \ *\-\ * {MONTH} \ *\-\ * {DAY})",
    uR"({DAY} \ *\.\ * {MONTHNAME} \ *\.?\ * {YEAR})",
    uR"({MONTHNAME} \ + {DAY}(st|nd|rd|th)? \ * [\.\,] \ *  {YEAR})",
    uR"({DAY} \ * {MONTHNAME} \.? \ *  {YEAR})",
    uR"({DAY} \ */\ * {MONTH} \ */\ * {YEAR})",
    uR"({MONTH} \ */\ * {DAY} \ */\ * {YEAR})",
    uR"({DAY} \ *\.\ * {MONTH} \  {YEARSHORT})",
    uR"({DAY} \ * {MONTHNAME} \ *[\'’]\ *  {YEAR})",
};

// What all date searches share, built once. The two patterns have the same groups and differ only
// in which slash form is tried first.
struct DateTables {
    // Lower-case name to month number, 1 to 12. A lookup that yields 0 therefore means an unknown
    // name.
    QHash<QString, int> months;
    std::unique_ptr<const ZRRegex> dayFirst;
    std::unique_ptr<const ZRRegex> monthFirst;
    // Read when the tables are built and then constant; it is the reference point for two-digit
    // years.
    int currentYear = 0;
};

// Joins the ten templates into one alternation. Each gets a group named by its index, and its
// parts get that index as a prefix, such as "0-DAY", because the same part occurs in many
// templates and its name must be unique in the pattern.
QString buildPattern(const std::array<const char16_t *, 10> &templates, const QString &monthNamePattern)
{
    // The braces belong to the replaced text, so "{YEAR}" does not touch "{YEARFULL}" and the
    // order of the entries is free. In DAY and MONTH the short alternative comes first: for "12."
    // it takes the "1", fails on the "2" where a dot or blank is due, and the engine goes back and
    // takes 12.
    const std::array<std::pair<QString, QString>, 6> parts = {{
        {u"YEAR"_s, u"[0-9]{4}|[0-9]{2}"_s},
        {u"YEARSHORT"_s, u"[0-9]{2}"_s},
        {u"YEARFULL"_s, u"[0-9]{4}"_s},
        {u"MONTH"_s, u"0?[1-9] | 1[012]"_s},
        {u"MONTHNAME"_s, monthNamePattern},
        {u"DAY"_s, u"0?[1-9] | [12][0-9] | 3[01]"_s},
    }};
    QStringList groups;
    for (size_t i = 0; i < templates.size(); ++i) {
        QString expanded = QString::fromUtf16(templates[i]);
        for (const auto &[name, sub] : parts)
            expanded.replace(u"{%1}"_s.arg(name), u"    (?<%1-%2>\n      %3\n    )"_s.arg(i).arg(name, sub));
        groups.append(u"(?<%1>\n%2\n  )"_s.arg(i).arg(expanded));
    }
    // The digit guards keep a date from being cut out of a longer number: "112.3.2024" does not
    // yield 12.3.2024, and "1.2.20245" yields nothing.
    return u"(?<![[0-9]])  # Not prefixed by\n(?:%1)\n(?![[0-9]])   # Not suffixed by"_s.arg(
        groups.join(u" | "_s));
}

const DateTables &tables()
{
    static const DateTables shared = [] {
        DateTables t;
        // The position of a group is its month, so the order of the groups in `monthNames` must
        // not change.
        const QStringList groups = QString::fromUtf16(monthNames).split(u';');
        QStringList names;
        for (qsizetype month = 0; month < groups.size(); ++month) {
            for (const QString &name : groups[month].split(u',')) {
                t.months.insert(name.toLower(), int(month) + 1);
                names.append(name.toLower());
            }
        }
        // Longest first, so that the alternation prefers "september" to "sep" where both would fit.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        // Escaped only after sorting, so that the lengths compared are those of the names. The map
        // keeps the plain names, as matches are looked up by them.
        for (QString &name : names)
            name = ZRRegex::escapedPatternForString(name);
        const QString monthNamePattern = names.join(u'|');

        std::array<const char16_t *, 10> usTemplates = dayFirstTemplates;
        // Entries 6 and 7 are the two slash forms, and the first that fits wins: "3/4/2024" is 3
        // April day-first and 4 March in US mode. The other form stays as a fallback, so
        // "12/25/2024" is 25 December in both.
        std::swap(usTemplates[6], usTemplates[7]);
        t.dayFirst = std::make_unique<const ZRRegex>(buildPattern(dayFirstTemplates, monthNamePattern));
        t.monthFirst = std::make_unique<const ZRRegex>(buildPattern(usTemplates, monthNamePattern));
        t.currentYear = yearOfCommonEra(QDateTime::currentDateTime());
        return t;
    }();
    return shared;
}

// C++ division rounds towards zero; this rounds down, so -1 by 12 gives -1 and not 0.
// rolledOverDate() needs that for month 0.
int floorDiv(int a, int b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The calendar's reading of loose components: months beyond 1-12 move the year, days beyond the month
// move into the next (or, for 0, the previous) month.
QDate rolledOverDate(int year, int month, int day)
{
    // Month 13 shifts by 1 and becomes January of the next year; month 0 shifts by -1 and becomes
    // December of the year before.
    const int yearShift = floorDiv(month - 1, 12);
    year += yearShift;
    month -= yearShift * 12;
    if (year <= 0)
        --year; // the proleptic calendar has no year 0: it is 1 BC
    // Counting on from the first of the month accepts any day: 31 February 2024 is 1 February plus
    // 30 days, 2 March. Passing the day to QDate directly would give an invalid date.
    return QDate(year, month, 1).addDays(day - 1);
}

// Treats a group that took no part and one that matched nothing alike, so callers have a single
// case to test.
std::optional<QString> nonEmptyGroup(const ZRRegexMatch &match, const QString &name)
{
    std::optional<QString> text = match.stringForGroupName(name);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// Two-digit years up to one year ahead of the current one belong to this century, later ones to
// the last: with 2024 as the current year, 25 is 2025 and 26 is 1926.
int ZRReceiptParserDate::yearFromTwoDigits(int year, int currentYear)
{
    // Goes by value, not by the number of digits written, so "0024" is treated like "24".
    if (year > 99)
        return year;
    const int century = currentYear / 100;
    const int limit = (currentYear % 100 + 1) % 100;
    return year <= limit ? year + 100 * century : year + 100 * (century - 1);
}

QList<QDateTime> ZRReceiptParserDate::findDatesInText(const QString &text,
                                                      bool modeUSA,
                                                      const Block &block) const
{
    QList<QDateTime> found;
    if (text.isEmpty())
        return found;
    const DateTables &t = tables();
    // The month names in the pattern and in the map are lower case, so the text is searched in
    // that form; the block still receives the text as it was passed in.
    const QString lowered = text.toLower();
    const ZRRegex &regex = modeUSA ? *t.monthFirst : *t.dayFirst;

    regex.enumerateMatchesInString(lowered, [&](const ZRRegexMatch &match, bool &) {
        int index = -1;
        // Only one alternative takes part in a match, so the first non-empty index group tells
        // which template fitted and which prefix its parts carry.
        for (int i = 0; i < 10 && index < 0; ++i) {
            if (nonEmptyGroup(match, QString::number(i)))
                index = i;
        }
        if (index < 0)
            return;
        const auto group = [&](const char *part) {
            return nonEmptyGroup(match, u"%1-%2"_s.arg(index).arg(QLatin1StringView(part)));
        };

        int day = 0;
        int month = 0;
        int year = t.currentYear;
        if (const auto dayText = group("DAY"))
            day = dayText->toInt();
        if (const auto monthText = group("MONTH"))
            month = monthText->toInt();
        if (const auto name = group("MONTHNAME")) {
            month = t.months.value(name->toLower());
            if (month == 0)
                zqLogWarning(
                    u"#parse An important assertion did fail. Please send this error. (!!(monthOffset))"_s);
        }
        // A template has just one of the three year parts, so the order of these attempts does not
        // affect the result.
        std::optional<QString> yearText = group("YEAR");
        if (!yearText)
            yearText = group("YEARFULL");
        if (!yearText)
            yearText = group("YEARSHORT");
        if (yearText)
            year = yearFromTwoDigits(yearText->toInt(), t.currentYear);

        // A day the month does not have is moved on, not rejected: "31.4.2024" is reported as the
        // start of 1 May 2024.
        const QDateTime date = zqCalendar().startOfDay(rolledOverDate(year, month, day));
        if (block)
            block(text, match.range(), date);
        // Added in text order and without removing repeats, so a date written twice is listed
        // twice.
        found.append(date);
    });
    return found;
}
