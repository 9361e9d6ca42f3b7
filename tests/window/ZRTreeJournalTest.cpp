// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeJournal.h"

#include "../support/ZqLogRecorder.h"
#include "TreeTestSupport.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRJournalTreeObject.h"

using namespace Qt::StringLiterals;

namespace
{

using ZRTreeJournalTest = TreeFixture;

// Checks how the journal splits dated documents into years and periods. Tests save their documents
// first, since the years come from dates fetched from the store; addJournal() then builds the
// group, and the uids, titles, start dates and predicates of its nodes are read back. Years run
// newest first, with the node for undated documents after them, while the periods inside a year
// run oldest first. A year is named by the calendar year in which it starts, and a period's uid
// carries its position in that year, not its calendar month.
const ZRJournalTreeObject &journalNode(const ZRTreeObjectPtr &node)
{
    // A reference cast throws std::bad_cast when the node is of another class, so a wrong node
    // cannot be read as a period.
    return dynamic_cast<const ZRJournalTreeObject &>(*node);
}

QDateTime midnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc());
}

// The mode is a code: 1, 3, 4 and 6 are the months in one period, and 52 asks for weeks. The
// defaults give months by document date.
ZRJournalSettings settingsFrom(int month, int day, int mode = 1, bool paid = false)
{
    ZRJournalSettings settings;
    settings.firstMonth = month;
    settings.firstDay = day;
    settings.mode = mode;
    settings.paymentDateSignificant = paid;
    return settings;
}

TEST_F(ZRTreeJournalTest, EmptyLibraryHasOnlyTheNoDateNode)
{
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build());
    EXPECT_EQ(journal->uid(), u"journal"_s);
    EXPECT_EQ(journal->title(), u"Journal"_s);
    EXPECT_TRUE(journal->sourceGroup());
    // The no-date node is there even though no document exists to fill it. It is left out only
    // when there are documents and all of them have a date.
    EXPECT_EQ(childUids(*journal), QStringList{u"journal/others"_s});
}

TEST_F(ZRTreeJournalTest, CalendarYearsMonthlyNewestFirstWithoutNoDateNodeWhenAllAreDated)
{
    // Two of the three documents sit on the edge of a year: 23:00 on 31 December must stay in
    // 2022, and 00:00 on 1 January must already open 2024.
    document(utc(2022, 12, 31, 23));
    const QString march = document(utc(2024, 3, 5)).uid();
    document(utc(2024, 1, 1, 0));
    save();
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build());
    // 2023 holds no document and so gets no node; gaps between years are not filled.
    EXPECT_EQ(childUids(*journal), (QStringList{u"journal/2024"_s, u"journal/2022"_s}));
    const ZRJournalTreeObject &year = journalNode(journal->children().front());
    EXPECT_EQ(year.title(), u"2024"_s);
    EXPECT_EQ(year.periodStartDate, midnight(2024, 1, 1));
    EXPECT_EQ(year.periodDays, 366);
    // A year lists all twelve months, though only January and March have documents here.
    ASSERT_EQ(year.children().size(), 12);
    const ZRJournalTreeObject &january = journalNode(year.children().front());
    EXPECT_EQ(january.uid(), u"journal/2024/1"_s);
    EXPECT_EQ(january.title(), u"January"_s);
    EXPECT_EQ(january.titleDashboard(), u"January 2024"_s);
    EXPECT_EQ(year.children().back()->uid(), u"journal/2024/12"_s);
    EXPECT_EQ(year.children().back()->title(), u"December"_s);
    // Children count from zero, so index 2 is March.
    EXPECT_EQ(selected(*year.children()[2]), QStringList{march});
    EXPECT_FALSE(january.badgePredicate().has_value());
    EXPECT_EQ(january.imageName(), u"FolderTemplate"_s);
    // The month before January 2024 is December 2023.
    FetchRequest previous;
    // Counting with the node's own predicate tests the borders of the previous period. For January
    // 2024 the result must be 0: the only December document is from 2022, which a step back by
    // month alone would catch.
    previous.entityName = u"DocumentSchema"_s;
    previous.predicate = *january.predicatePreviousPeriod;
    EXPECT_EQ(main->count(previous), 0);
    previous.predicate = *journalNode(journal->children().back()).predicatePreviousPeriod; // 2021
    EXPECT_EQ(main->count(previous), 0);
    previous.predicate = *year.predicatePreviousPeriod; // 2023
    EXPECT_EQ(main->count(previous), 0);
    // The node at index 1 is February, so its previous period is January. The document dated
    // exactly 00:00 on 1 January is counted, which shows that the start of a period belongs to it.
    previous.predicate = *journalNode(year.children()[1]).predicatePreviousPeriod; // January 2024
    EXPECT_EQ(main->count(previous), 1);
}

TEST_F(ZRTreeJournalTest, FinancialYearFromAprilIsNamedByBothYears)
{
    // Both dates lie before 1 April 2024, so they belong to the year that began on 1 April 2023,
    // and no 2024 node appears.
    const QString lastDay = document(utc(2024, 3, 31)).uid();
    const QString january = document(utc(2024, 1, 15)).uid();
    save();
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build(), settingsFrom(4, 1));
    ASSERT_EQ(childUids(*journal), QStringList{u"journal/2023"_s});
    const ZRJournalTreeObject &year = journalNode(journal->children().front());
    EXPECT_EQ(year.title(), u"2023 / 24"_s);
    EXPECT_EQ(year.periodStartDate, midnight(2023, 4, 1));
    // The number in the uid is the place within the financial year: 1 is April here, not January.
    EXPECT_EQ(year.children().front()->uid(), u"journal/2023/1"_s);
    EXPECT_EQ(year.children().front()->title(), u"April"_s);
    // Index 9 is nine months after April, which is January. Its dashboard title carries the number
    // of the financial year, 2023, while the period itself starts on 1 January 2024.
    const ZRJournalTreeObject &tenth = journalNode(year.children()[9]);
    EXPECT_EQ(tenth.title(), u"January"_s);
    EXPECT_EQ(tenth.titleDashboard(), u"January 2023"_s);
    EXPECT_EQ(tenth.periodStartDate, midnight(2024, 1, 1));
    EXPECT_EQ(tenth.periodDays, 31);
    EXPECT_EQ(selected(tenth), QStringList{january});
    EXPECT_EQ(selected(*year.children().back()), QStringList{lastDay});
}

TEST_F(ZRTreeJournalTest, FinancialYearFromTheFifteenthStraddlesMonths)
{
    document(utc(2024, 4, 20));
    save();
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build(), settingsFrom(4, 15));
    const ZRTreeObject &year = *journal->children().front();
    EXPECT_EQ(year.uid(), u"journal/2024"_s);
    const QStringList titles = childTitles(year);
    ASSERT_EQ(titles.size(), 12);
    // A period from the 15th to the 14th touches two months, so its title names both.
    EXPECT_EQ(titles.front(), u"April / May"_s);
    EXPECT_EQ(titles[1], u"May / June"_s);
    EXPECT_EQ(titles.back(), u"March / April"_s);
    EXPECT_EQ(journalNode(year.children()[1]).periodStartDate, midnight(2024, 5, 15));
    // The twelfth period starts eleven months after 15 April 2024, on 15 March 2025.
    EXPECT_EQ(journalNode(year.children().back()).periodStartDate, midnight(2025, 3, 15));
}

TEST_F(ZRTreeJournalTest, FinancialYearFromTheThirtyFirstClampsToTheMonthsLastDay)
{
    // A year from 31 April does not exist: it starts on 30 April, and February's period on the 29th.
    const QString lastOfApril = document(utc(2024, 4, 30)).uid();
    // One day before the clamped start of 30 April 2024, this document falls into the year before
    // and brings up the 2023 node.
    document(utc(2024, 4, 29));
    save();
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build(), settingsFrom(4, 31));
    EXPECT_EQ(childUids(*journal), (QStringList{u"journal/2024"_s, u"journal/2023"_s}));
    const ZRJournalTreeObject &year = journalNode(journal->children().front());
    EXPECT_EQ(year.periodStartDate, midnight(2024, 4, 30));
    ASSERT_EQ(year.children().size(), 12);
    // Each start is clamped from the wanted day 31 on its own. Adding a month to the clamped 30
    // April would give 30 May instead.
    EXPECT_EQ(journalNode(year.children()[1]).periodStartDate, midnight(2024, 5, 31));
    // Index 10 is ten months after April 2024, so February 2025, where 31 is cut to 28 because
    // 2025 is not a leap year.
    EXPECT_EQ(journalNode(year.children()[10]).periodStartDate, midnight(2025, 2, 28));
    EXPECT_EQ(selected(*year.children().front()), QStringList{lastOfApril});
}

TEST_F(ZRTreeJournalTest, QuartersTrimestersAndSemesters)
{
    document(utc(2024, 5, 1));
    save();

    struct Case {
        int mode;
        QStringList titles;
        // The second period's start shows the length of the first: from 1 April, three months lead
        // to 1 July, four to 1 August and six to 1 October.
        QDateTime secondStart;
    };

    const Case cases[] = {
        {3, {u"1st quarter"_s, u"2nd quarter"_s, u"3rd quarter"_s, u"4th quarter"_s}, midnight(2024, 7, 1)},
        {4, {u"1st trimester"_s, u"2nd trimester"_s, u"3rd trimester"_s}, midnight(2024, 8, 1)},
        {6, {u"1st semester"_s, u"2nd semester"_s}, midnight(2024, 10, 1)},
        {12, {}, midnight(2024, 5, 1)}, // not a mode: months
        {0, {}, midnight(2024, 5, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode goes through the stored settings here and addJournal() gets no
        // ZRJournalSettings, so the reading of the settings is covered as well, including the
        // codes 12 and 0 that fall back to months.
        changeSettings([&](SettingsSchema &s) {
            s.setSJournalViewPerYear(static_cast<qint16>(c.mode));
            s.setSFinancialYearMonth(4);
            s.setSFinancialYearDay(1);
        });
        const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build());
        const ZRTreeObject &year = *journal->children().front();
        // An empty list stands for the fallback: only the number of months is checked, not their
        // titles.
        if (c.titles.isEmpty()) {
            EXPECT_EQ(year.children().size(), 12);
        } else {
            EXPECT_EQ(childTitles(year), c.titles);
        }
        EXPECT_EQ(journalNode(year.children().front()).periodStartDate, midnight(2024, 4, 1));
        EXPECT_EQ(journalNode(year.children()[1]).periodStartDate, c.secondStart);
    }
}

TEST_F(ZRTreeJournalTest, WeeksStartOnTheYearsWeekdayHaveUniqueUidsAndEndWithTheYear)
{
    // 1 May 2024 is a Wednesday.
    document(utc(2024, 5, 2));
    save();
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build(), settingsFrom(5, 1, 52));
    const ZRTreeObject &year = *journal->children().front();
    // From 1 May 2024 to 30 April 2025 there are 365 days, which is 52 full weeks and one day
    // more, so a 53rd node is needed.
    ASSERT_EQ(year.children().size(), 53);
    QSet<QString> uids;
    for (const ZRTreeObjectPtr &child : year.children()) {
        const ZRJournalTreeObject &week = journalNode(child);
        SCOPED_TRACE(week.uid().toStdString());
        EXPECT_EQ(week.periodStartDate->date().dayOfWeek(), Qt::Wednesday);
        uids.insert(week.uid());
    }
    // A set drops duplicates, so 53 entries for 53 weeks prove that no uid occurs twice.
    EXPECT_EQ(uids.size(), 53);
    const ZRJournalTreeObject &first = journalNode(year.children().front());
    // The uid counts weeks from the start of the financial year, while the title shows the
    // calendar week: the first week of this year is calendar week 18.
    EXPECT_EQ(first.uid(), u"journal/2024/week_1"_s);
    EXPECT_EQ(first.title(), u"Week 18"_s);
    EXPECT_EQ(first.titleDashboard(), u"Week 18 2024"_s);
    EXPECT_EQ(first.periodDays, 7);
    // The 53rd week holds only 30 April 2025: it stops where the next year starts.
    const ZRJournalTreeObject &last = journalNode(year.children().back());
    EXPECT_EQ(last.periodStartDate, midnight(2025, 4, 30));
    EXPECT_EQ(last.periodDays, 1);
    // Week 18 of the calendar comes again at the end of the financial year: titles repeat, uids do not.
    EXPECT_EQ(last.title(), u"Week 18"_s);
    EXPECT_EQ(last.uid(), u"journal/2024/week_53"_s);
}

TEST_F(ZRTreeJournalTest, PaymentDateModeUsesPaymentDatesAndCountsUnpaidAsUndated)
{
    // Dated in 2023 but paid in 2024, this document lands in 2024 only if the payment date
    // decides. The other one is dated in 2024 but has no payment date, so it must go to the
    // no-date node.
    DocumentSchema paid = document(utc(2023, 12, 20));
    paid.setPaymentDate(utc(2024, 1, 3));
    const QString unpaid = document(utc(2024, 2, 1)).uid();
    save();
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build(), settingsFrom(1, 1, 1, true));
    EXPECT_EQ(journal->title(), u"Journal (paid)"_s);
    EXPECT_EQ(childUids(*journal), (QStringList{u"journal/2024"_s, u"journal/others"_s}));
    EXPECT_EQ(selected(*journal->children().front()->children().front()), QStringList{paid.uid()});
    EXPECT_EQ(selected(*journal->children().back()), QStringList{unpaid});
    // Only the grouping follows the payment date; the first sort key is still the document date.
    EXPECT_EQ(journalNode(journal->children().front()).sorting()->front().key, u"date"_s);
}

TEST_F(ZRTreeJournalTest, ShowUnconfirmedSetsBadgesOnPeriodsOnly)
{
    // February gets one confirmed and one unconfirmed document. The third has no date, so the
    // no-date node exists and can be seen to carry no badge.
    DocumentSchema confirmed = document(utc(2024, 2, 1));
    confirmed.setConfirmed(true);
    document(utc(2024, 2, 2));
    document();
    save();
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build(true));
    EXPECT_FALSE(journal->badgePredicate().has_value());
    EXPECT_FALSE(journal->children().back()->badgePredicate().has_value()); // no date
    const ZRTreeObject &year = *journal->children().front();
    EXPECT_TRUE(year.badgePredicate().has_value());
    for (const ZRTreeObjectPtr &month : year.children())
        EXPECT_TRUE(month->badgePredicate().has_value());
    FetchRequest request;
    request.entityName = u"DocumentSchema"_s;
    // Index 1 is February: of its two documents the predicate must count only the unconfirmed one.
    request.predicate = *year.children()[1]->badgePredicate();
    EXPECT_EQ(main->count(request), 1);
}

TEST_F(ZRTreeJournalTest, FailedDateFetchIsLoggedAndLeavesTheNoDateNode)
{
    document(utc(2024, 3, 1));
    save();
    // The document was saved while the store was still attached, so the missing year below comes
    // from the failed fetch and not from an empty library.
    store->removeFromCoordinator();
    ZqLogRecorder log;
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build(), settingsFrom(1, 1));
    EXPECT_EQ(childUids(*journal), QStringList{u"journal/others"_s});
    // Other lines may be logged too, so one matching line is enough. Only the start of the message
    // is compared, as the text after it depends on the error.
    bool warned = false;
    for (const ZqLogRecorder::Line &line : log.lines())
        warned = warned
                 || (line.level == ZqLogLevel_warning
                     && line.message.startsWith(u"Failed to fetch journal dates: "_s));
    EXPECT_TRUE(warned);
}

TEST_F(ZRTreeJournalTest, DocumentOnTheLastDayBelongsToThePreviousFinancialYear)
{
    // The two documents lie on either side of the 1 April border: the last hour of 31 March 2024
    // still counts as 2023, and midnight on 1 April 2026 already as 2026. The years between have
    // no documents and no nodes.
    document(utc(2024, 3, 31, 23));
    document(utc(2026, 4, 1, 0));
    save();
    const std::shared_ptr<ZRGroupTreeObject> journal = addJournal(build(), settingsFrom(4, 1));
    EXPECT_EQ(childUids(*journal), (QStringList{u"journal/2026"_s, u"journal/2023"_s}));
}

} // namespace
