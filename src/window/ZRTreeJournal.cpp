// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeJournal.h"

#include "foundation/NimDateExtensions.h"
#include "foundation/ZqDateFormatter.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/DatePredicates.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRJournalTreeObject.h"
#include "window/ZRTreeBuild.h"
#include "window/ZRTreeFilters.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace
{

// Builds the journal branch of the source tree from the dates stored on documents. addJournal
// takes the settings, has fetchJournalYears walk the store for the financial years in use, then
// makes one node per year and hands it to addWeekNodes or addPeriodNodes to be divided. Year and
// period bounds come from clampedDay, and one period's end is computed the same way as the next
// one's start, so neighbours meet without gap or overlap. setCommonFields gives year, period and
// week nodes the same filter, badge and sorting. The settings and the build are passed along as
// arguments; nothing is kept between calls.
constexpr int weekMode = 52;

// The year walk, the dated and undated predicates and the badge ranges must agree on this key, or
// a document could be counted under one date and listed under another.
QString dateKey(const ZRJournalSettings &settings)
{
    return settings.paymentDateSignificant ? u"paymentDate"_s : u"date"_s;
}

// Day `day` of the month, or the month's last day when it is shorter.
std::optional<QDateTime> clampedDay(int year, int month, int day, const ZRTreeBuild &build)
{
    // The month is tested through its first day because an invalid date reports 0 days in its
    // month, which would turn the clamped day into 0.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return std::nullopt;
    // Day 31 in February 2023 becomes min(31, 28) = 28.
    return dateWithYear(year, month, std::min(day, first.daysInMonth()), build.calendar);
}

// The day `months` months after January of `year`, on the financial year's first day; months may be
// negative.
std::optional<QDateTime> periodBound(int year,
                                     int months,
                                     const ZRJournalSettings &settings,
                                     const ZRTreeBuild &build)
{
    // Integer division rounds toward zero, so negative months need their own branch to round down.
    // For -1 it gives -((11 + 1) / 12) = -1 and month -1 + 12 + 1 = 12, December of the year
    // before; -12 gives offset -1 and month 1. A plain -1 / 12 would give offset 0 and month 0,
    // which is no month.
    const int yearOffset = months >= 0 ? months / 12 : -((11 - months) / 12);
    const int month = months - yearOffset * 12 + 1;
    return clampedDay(year + yearOffset, month, settings.firstDay, build);
}

// Also used for the previous period's predicate, so that the two periods of a comparison select
// documents by the same rule.
Predicate periodPredicate(const QDateTime &start, const QDateTime &end, const ZRJournalSettings &settings)
{
    return zqAndPredicate(zqPredicateActive(),
                          zqBetweenWithStart(start, end, settings.paymentDateSignificant));
}

// The caller still has to set the uid and the predicate of the previous period, which differ
// between years, periods and weeks.
void setCommonFields(ZRJournalTreeObject &node,
                     const QDateTime &start,
                     const QDateTime &end,
                     const ZRJournalSettings &settings,
                     const ZRTreeBuild &build)
{
    const Predicate predicate = periodPredicate(start, end, settings);
    node.setPredicate(predicate);
    node.setImageName(u"FolderTemplate"_s);
    node.setSorting(zrSortByDate());
    node.setBadgePredicate(zrUnconfirmedBadge(predicate, build.showUnconfirmed));
    // The range must have the same bounds and date key as the predicate above: a grouped count and
    // a count of the node alone have to give the same number.
    if (build.showUnconfirmed)
        node.setBadgeGroup(ZRBadgeGroup{settings.paymentDateSignificant ? u"paymentDate"_s : u"date"_s,
                                        std::nullopt,
                                        start,
                                        end});
    node.periodStartDate = start;
    node.periodDays = daysSince(end, start, build.calendar);
}

// A financial year that starts on any day but 1 January touches two calendar years and shows both:
// 2023 becomes "2023 / 24", and 2099 becomes "2099 / 00" because the first two digits of 2100 are
// dropped.
QString yearTitle(int year, const ZRJournalSettings &settings)
{
    if (settings.firstMonth == 1 && settings.firstDay == 1)
        return QString::number(year);
    return QString::number(year) + u" / "_s + QString::number(year + 1).mid(2);
}

// Inverse of zrFinancialYearStart: with a start on 1 April, 31 March 2023 belongs to 2022 and 1
// April 2023 to 2023.
int financialYearOf(const QDateTime &date, const ZRJournalSettings &settings, const ZRTreeBuild &build)
{
    const QDate day = build.calendar.localDate(date);
    const QDate first(day.year(), settings.firstMonth, 1);
    // Clamped like clampedDay does it. If the two differed, a document on the clamped start day
    // would be put in the year before, and the walk in fetchJournalYears would stop early.
    const QDate start(day.year(), settings.firstMonth, std::min(settings.firstDay, first.daysInMonth()));
    return day < start ? day.year() - 1 : day.year();
}

} // namespace

ZRJournalSettings ZRJournalSettings::read(const ZRTreeBuild &build)
{
    ZRJournalSettings settings;
    ManagedObjectContext &moc = *build.moc;
    // Returns before the context is asked for anything; the defaults describe a calendar year
    // divided into months.
    if (moc.store().isRemoved())
        return settings;
    // The block fills the local settings by reference, which works because the call returns only
    // after the block has run.
    moc.performAndWait([&] {
        const SettingsSchema record = SettingsSchema::zqSingleton(moc);
        settings.paymentDateSignificant = record.sPaymentDateSignificant();
        settings.firstDay = record.zqFinancialYearDay();
        settings.firstMonth = record.zqFinancialYearMonth();
        settings.mode = record.zqJournal();
    });
    // A month past December would leave the journal without any year.
    settings.firstMonth = std::clamp(settings.firstMonth, 1, 12);
    // 31 is allowed even for short months, since clampedDay shortens the day month by month.
    settings.firstDay = std::clamp(settings.firstDay, 1, 31);
    // Other codes, 2 and 12 among them, fall back to months. addJournal does not repeat these
    // checks on settings handed to it directly.
    if (settings.mode != 3 && settings.mode != 4 && settings.mode != 6 && settings.mode != weekMode)
        settings.mode = 1;
    return settings;
}

// The end of a financial year is obtained by calling this with year + 1; there is no separate end
// function.
std::optional<QDateTime> zrFinancialYearStart(int year,
                                              const ZRJournalSettings &settings,
                                              const ZRTreeBuild &build)
{
    return clampedDay(year, settings.firstMonth, settings.firstDay, build);
}

// Example with a start on 1 April and documents in May 2020 and February 2023: the first query
// gives 2020, the second searches from 1 April 2021 and gives 2022, the third searches from 1
// April 2023, finds nothing and ends the walk.
QList<int> fetchJournalYears(const Predicate &predicate,
                             const QString &key,
                             const ZRJournalSettings &settings,
                             const ZRTreeBuild &build)
{
    QList<int> years;
    ManagedObjectContext &moc = *build.moc;
    std::optional<QDateTime> from;
    moc.performAndWait([&] {
        for (;;) {
            FetchRequest request;
            request.entityName = QString::fromLatin1(DocumentSchema::entityName);
            request.predicate =
                from ? zqAndPredicate(
                    predicate,
                    Predicate::comparison(key, PredicateOperator::greaterThanOrEqualTo, *from))
                     : predicate;
            // Ascending order makes the single row the earliest date. Without it the row could lie
            // in a later year, and the years before it would be skipped.
            request.sortDescriptors = {SortDescriptor{key, true}};
            request.fetchLimit = 1;
            const QList<ManagedObject *> first = moc.fetch(request);
            if (first.isEmpty())
                break;
            const StoreValue value = first.constFirst()->value(key);
            // A null value that comes first also ends the walk, so the predicate passed in should
            // exclude documents without the key, as addJournal's does.
            if (value.kind() != StoreValue::Kind::date)
                break;
            const int year = financialYearOf(value.toDate(), settings, build);
            // Each step must move on; a calendar that cannot form a later start ends the walk.
            if (!years.isEmpty() && year <= years.constLast())
                break;
            years.append(year);
            from = zrFinancialYearStart(year + 1, settings, build);
            if (!from)
                break;
        }
    });
    return years;
}

std::shared_ptr<ZRGroupTreeObject> addJournal(const ZRTreeBuild &build)
{
    return addJournal(build, ZRJournalSettings::read(build));
}

// Years come newest first, and the node for documents without date closes the list.
std::shared_ptr<ZRGroupTreeObject> addJournal(const ZRTreeBuild &build, const ZRJournalSettings &settings)
{
    const QString key = dateKey(settings);
    const Predicate dated = zqAndPredicate(zqPredicateActive(), Predicate::fromFormat(u"%K != nil"_s, {key}));
    QList<int> years;
    try {
        // If the fetch throws, the assignment does not happen and the list stays empty, so the
        // journal is still returned, with just the node for undated documents.
        years = fetchJournalYears(dated, key, settings, build);
    } catch (const std::exception &error) {
        zqLogWarning(u"Failed to fetch journal dates: "_s + QString::fromUtf8(error.what()));
    }

    auto journal = std::make_shared<ZRGroupTreeObject>(
        zqLocalized(settings.paymentDateSignificant ? u"Journal (paid)"_s : u"Journal"_s));
    journal->setUid(u"journal"_s);
    // Weeks are titled by their number and need no table of names.
    const std::map<int, QStringList> names = settings.mode == weekMode
                                                 ? std::map<int, QStringList>()
                                                 : zqMakePeriodNames(build.calendar.localeId());

    QList<ZRTreeObjectPtr> children;
    for (auto year = years.crbegin(); year != years.crend(); ++year) {
        const std::optional<QDateTime> start = zrFinancialYearStart(*year, settings, build);
        const std::optional<QDateTime> end = zrFinancialYearStart(*year + 1, settings, build);
        // A year is left out if either bound cannot be formed, as its filter would have no
        // complete range.
        if (!start || !end)
            continue;
        auto yearNode = std::make_shared<ZRJournalTreeObject>(yearTitle(*year, settings));
        yearNode->setUid(u"journal/"_s + QString::number(*year));
        setCommonFields(*yearNode, *start, *end, settings, build);
        // The previous year ends exactly where this one starts. If its start cannot be formed, the
        // node simply has no period to compare with.
        if (const std::optional<QDateTime> previous = zrFinancialYearStart(*year - 1, settings, build))
            yearNode->predicatePreviousPeriod = periodPredicate(*previous, *start, settings);
        // When there are no names for the mode, the year node is still added, without
        // subdivisions.
        if (settings.mode == weekMode) {
            addWeekNodes(*yearNode, *year, *start, *end, settings, build);
        } else if (const auto found = names.find(settings.mode); found != names.end()) {
            addPeriodNodes(*yearNode, *year, settings.mode, settings, found->second, build);
        }
        children.append(yearNode);
    }

    const Predicate undated =
        zqAndPredicate(zqPredicateActive(), Predicate::fromFormat(u"%K == nil AND busy == false"_s, {key}));
    // With no year nodes the undated node is added without counting, so the journal is never
    // empty; otherwise it appears only if such documents exist.
    if (children.isEmpty()
        || zqCount(*build.moc, QString::fromLatin1(DocumentSchema::entityName), undated) > 0) {
        auto noDate = std::make_shared<ZRTreeObject>(zqLocalized(u"no-date"_s));
        // The "journal/" prefix also gives this node the journal's entries in the context menu.
        noDate->setUid(u"journal/others"_s);
        noDate->setPredicate(undated);
        noDate->setImageName(u"FolderTemplate"_s);
        noDate->setSorting(zrSortByDate());
        children.append(noDate);
    }
    journal->setChildren(std::move(children));
    return journal;
}

void addPeriodNodes(ZRJournalTreeObject &yearNode,
                    int year,
                    int monthsPerPeriod,
                    const ZRJournalSettings &settings,
                    const QStringList &names,
                    const ZRTreeBuild &build)
{
    // Gives 12, 4, 3 or 2 periods for 1, 3, 4 or 6 months. The length must not be 0.
    const int count = 12 / monthsPerPeriod;
    // Zero-based, because periodBound counts months from January as 0: April is 3.
    const int firstMonth = settings.firstMonth - 1;
    // Month titles may use any of the 12 names, as the index wraps round the year; the longer
    // periods use one name each. A shorter list leaves the year undivided instead of being read
    // past its end.
    if (names.size() < (monthsPerPeriod == 1 ? 12 : count))
        return;
    QList<ZRTreeObjectPtr> periods;
    for (int i = 0; i < count; ++i) {
        // Months are named after the calendar, so in a year from April the tenth one is (3 + 9) %
        // 12 = 0, January. Longer periods are named by their position in the financial year.
        const int index = monthsPerPeriod == 1 ? (firstMonth + i) % 12 : i;
        // A month from the 2nd on straddles two calendar months.
        const QString title = monthsPerPeriod == 1 && settings.firstDay >= 2
                                  ? names[index] + u" / "_s + names[(index + 1) % 12]
                                  : names[index];
        // May pass 11: the fourth quarter of a year from April starts at 3 * 3 + 3 = 12, January
        // of the next calendar year, and ends at 15, April, where the financial year ends.
        const int months = i * monthsPerPeriod + firstMonth;
        const std::optional<QDateTime> start = periodBound(year, months, settings, build);
        const std::optional<QDateTime> end = periodBound(year, months + monthsPerPeriod, settings, build);
        if (!start || !end)
            continue;
        auto node = std::make_shared<ZRJournalTreeObject>(title);
        node->privateTitleDashboard = title + u" "_s + QString::number(year);
        node->setUid(u"journal/"_s + QString::number(year) + u"/"_s + QString::number(i + 1));
        setCommonFields(*node, *start, *end, settings, build);
        // The count can go below zero here: for the first quarter of a year from January it is -3,
        // which periodBound turns into October of the year before.
        if (const std::optional<QDateTime> previous =
                periodBound(year, months - monthsPerPeriod, settings, build))
            node->predicatePreviousPeriod = periodPredicate(*previous, *start, settings);
        periods.append(node);
    }
    QList<ZRTreeObjectPtr> children = yearNode.children();
    children.append(periods);
    yearNode.setChildren(std::move(children));
}

void addWeekNodes(ZRJournalTreeObject &yearNode,
                  int year,
                  const QDateTime &start,
                  const QDateTime &end,
                  const ZRJournalSettings &settings,
                  const ZRTreeBuild &build)
{
    const QLocale locale(build.calendar.localeId());
    QList<ZRTreeObjectPtr> weeks = yearNode.children();
    QDateTime current = start;
    // Weeks are numbered within the financial year for their uids: the calendar's week numbers repeat in
    // a year that does not start in January (week 14 of April and of the following March).
    for (int ordinal = 1; current < end; ++ordinal) {
        const QDateTime next = dateByAddingDays(current, 7, 0, 0, build.calendar);
        // Ends the loop when the calendar gives no later date; otherwise it could go on without
        // end.
        if (!next.isValid() || next <= current)
            break;
        // Cuts the last week at the year's end. 365 days are 52 weeks and one day, so the 53rd
        // node covers a single day.
        const QDateTime weekEnd = std::min(next, end);
        const QString title =
            zqLocalizedFormat(u"o.journalWeek"_s, {build.calendar.weekOfYear(current)}, locale);
        auto node = std::make_shared<ZRJournalTreeObject>(title);
        node->privateTitleDashboard = title + u" "_s + QString::number(year);
        node->setUid(u"journal/"_s + QString::number(year) + u"/week_"_s + QString::number(ordinal));
        setCommonFields(*node, current, weekEnd, settings, build);
        // Seven full days back, also for a shortened last week; for the first week this reaches
        // into the financial year before.
        const QDateTime previous = dateByAddingDays(current, -7, 0, 0, build.calendar);
        if (previous.isValid())
            node->predicatePreviousPeriod = periodPredicate(previous, current, settings);
        weeks.append(node);
        // Moves on by the uncut week, so after a shortened one the start is past the end and the
        // loop stops.
        current = next;
    }
    yearNode.setChildren(std::move(weeks));
}
