// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContextTestSupport.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreError.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Checks a fetch that, in one call, counts the rows of a request, groups them by the values of
// given keys and counts further conditions over the whole entity. The constructor saves four
// documents that the tests share, so the expected numbers below all derive from those rows. Most
// calls go through the context, which also judges conditions on computed keys; one goes to the
// store directly to show what it leaves open. Results are compared with fixed numbers and, where
// possible, with separate count calls.
class ValueRowsCountingTest : public ::testing::Test
{
protected:
    ValueRowsCountingTest()
    {
        auto model = loadShippedModel();
        model->addComputedKey(u"DocumentSchema"_s, u"contactTitle"_s, {u"contact"_s});
        store = std::make_shared<SqliteStore>(folder.filePath(u"library.sqlite"_s), model);
        main = ManagedObjectContext::makeMainContext(store);
        // Gives the contact in capitals and keeps a missing contact null, so that "contactTitle ==
        // nil" can match. The key is ignored because the same answer serves whichever computed key
        // is asked for.
        main->setComputedValue([](const StoreRecord &record, const QString &) {
            const StoreValue contact = record.value(u"contact"_s);
            return contact.isNull() ? StoreValue() : StoreValue(contact.toText().toUpper());
        });
        const auto document =
            [this](const StoreValue &contact, const StoreValue &confirmed, const StoreValue &star) {
                ManagedObject *object = main->insertObject(u"DocumentSchema"_s);
                // A value left out stays as the model makes it (a NULL column where it has no default).
                for (const auto &[key, value] : {std::pair{u"contact"_s, contact},
                                                 std::pair{u"confirmed"_s, confirmed},
                                                 std::pair{u"star"_s, star}}) {
                    if (!value.isNull())
                        object->setValue(key, value);
                }
            };
        // The arguments are contact, confirmed and star. Only "acme" is confirmed, so "confirmed
        // != TRUE" selects the other three; "acme" and "Acme" differ in case alone, which tells
        // exact comparison from the [c] form.
        document(u"acme"_s, true, true);
        document(u"Acme"_s, {}, true);
        document(u"other"_s, false, {});
        document({}, {}, false);
        // Another entity's record, whose missing columns read as NULL, must never be counted.
        main->insertObject(u"TagSchema"_s)->setValue(u"title"_s, u"acme"_s);
        // A fatal ASSERT cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(main->save());
    }

    // Members are destroyed in reverse order: the context goes first, then this reference to the
    // store, and last the folder that holds the database file.
    QTemporaryDir folder;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;
};

TEST_F(ValueRowsCountingTest, RowsOfTheRequestAndCountsOfEveryConditionOverTheEntity)
{
    struct Case {
        const char *condition;
        std::int64_t count;
        bool computed;
    };

    // A missing value counts as "not equal", unlike in plain SQL, where NULL would drop the row:
    // NOT (contact == 'other') gives 3 because the document without a contact is included. "star
    // == TRUE AND confirmed != TRUE" leaves only "Acme".
    const Case cases[] = {
        {"star == TRUE", 2, false},
        {"star != TRUE", 2, false},
        {"contact == nil", 1, false},
        {"NOT (contact == 'other')", 3, false},
        {"star == TRUE AND confirmed != TRUE", 1, false},
        {"contact ==[c] 'ACME' OR contact == 'other'", 3, false},
        // Computed in memory: the database cannot judge it, so it is judged on the records read.
        {"contactTitle == 'ACME'", 2, true},
        {"contactTitle == nil AND star != TRUE", 1, true},
    };
    QList<Predicate> conditions;
    for (const Case &entry : cases)
        conditions.append(Predicate::fromFormat(QString::fromLatin1(entry.condition)));
    // The request limits the rows and groups but not the counts: "star == TRUE" still gives 2,
    // although the confirmed "acme" lies outside the request.
    const ValueRowsAndCounts read =
        main->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s, u"confirmed != TRUE"_s),
                                     {u"contact"_s},
                                     conditions);

    EXPECT_EQ(read.rowCount, 3) << "only the request's records";
    ASSERT_EQ(read.groups.size(), 1U);
    EXPECT_EQ(read.groups.front().byText, (QHash<QString, std::int64_t>{{u"Acme"_s, 1}, {u"other"_s, 1}}));
    // The document without a contact is counted apart, so the groups and this number add up to the
    // row count: 1 + 1 + 1 = 3.
    EXPECT_EQ(read.groups.front().withoutValue, 1);

    ASSERT_EQ(read.counts.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].condition);
        // Each count is an optional; an empty one compares unequal to any number, so a condition
        // left unjudged fails here.
        EXPECT_EQ(read.counts[i], cases[i].count);
        if (!cases[i].computed) {
            EXPECT_EQ(read.counts[i],
                      main->count(requestFor(u"DocumentSchema"_s, QString::fromLatin1(cases[i].condition))))
                << "as one count of the condition";
        }
    }
    // The store itself leaves the computed conditions to its caller.
    const ValueRowsAndCounts stored =
        store->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s), {}, conditions);
    // Without a condition all four documents count, and the tag record stays out.
    EXPECT_EQ(stored.rowCount, 4);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(stored.counts[i].has_value(), !cases[i].computed) << cases[i].condition;
}

TEST_F(ValueRowsCountingTest, PartsSharedByTheRequestAndEveryConditionAreTestedOnce)
{
    // Every condition shares "star == TRUE" with the request; one is nothing more.
    const char *const texts[] = {"star == TRUE AND contact ==[c] 'acme'",
                                 "star == TRUE",
                                 "(star == TRUE AND contact == 'other') AND confirmed != TRUE",
                                 "contact == 'Acme' AND star == TRUE"};
    QList<Predicate> conditions;
    for (const char *text : texts)
        conditions.append(Predicate::fromFormat(QString::fromLatin1(text)));
    // The shared part appears first, last and inside parentheses in the conditions, and joined to
    // another test in the request. Wherever it stands, the results have to equal those of separate
    // counts.
    const ValueRowsAndCounts read =
        main->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s, u"star == TRUE AND confirmed != TRUE"_s),
                                     {u"contact"_s},
                                     conditions);
    EXPECT_EQ(read.rowCount, 1);
    ASSERT_EQ(read.groups.size(), 1U);
    EXPECT_EQ(read.groups.front().byText, (QHash<QString, std::int64_t>{{u"Acme"_s, 1}}));
    ASSERT_EQ(read.counts.size(), std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(read.counts[i], main->count(requestFor(u"DocumentSchema"_s, QString::fromLatin1(texts[i]))))
            << texts[i];
    }
    // The [c] comparison takes both "acme" and "Acme" (2), as does the star alone (2); "other" has
    // no star (0), and the exact "Acme" is one row.
    EXPECT_EQ(read.counts, (std::vector<std::optional<std::int64_t>>{2, 2, 0, 1}));
}

TEST_F(ValueRowsCountingTest, DatesAreGroupedAsMillisecondsAndOtherTypesAreRefused)
{
    // The 250 milliseconds show that the group keeps the fraction of a second.
    const QDateTime day(QDate(2024, 3, 10), QTime(9, 30, 15, 250), Qt::UTC);
    ManagedObject *dated = main->insertObject(u"DocumentSchema"_s);
    dated->setValue(u"date"_s, day);
    dated->setValue(u"confirmed"_s, false);
    ASSERT_TRUE(main->save());
    const ValueRowsAndCounts read =
        main->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s, u"confirmed != TRUE"_s),
                                     {u"date"_s},
                                     {});
    // The three unconfirmed documents of the fixture, which have no date, and the dated one.
    EXPECT_EQ(read.rowCount, 4);
    ASSERT_EQ(read.groups.size(), 1U);
    EXPECT_EQ(read.groups.front().dates, std::vector<qint64>{day.toMSecsSinceEpoch()});
    EXPECT_EQ(read.groups.front().withoutValue, 3);
    EXPECT_TRUE(read.groups.front().byText.isEmpty());
    // A key of another type, here the boolean star, throws instead of giving an empty group.
    EXPECT_THROW(main->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s), {u"star"_s}, {}), StoreError);
}

TEST_F(ValueRowsCountingTest, ManyDistinctTextsAreEachCountedOnce)
{
    // More distinct texts than the grouping's first table holds, of several lengths.
    QHash<QString, std::int64_t> expected{{u"acme"_s, 1}, {u"Acme"_s, 1}, {u"other"_s, 1}};
    for (int i = 0; i < 150; ++i) {
        // The number ends where the x's begin, so no two values of i share a text: i = 8 gives
        // "contact-8x", i = 9 gives "contact-9xx".
        const QString contact = u"contact-"_s + QString::number(i) + QString(i % 7, u'x');
        // Runs i % 3 + 1 times, so i = 8 is inserted three times and i = 9 once.
        for (int copy = 0; copy <= i % 3; ++copy)
            main->insertObject(u"DocumentSchema"_s)->setValue(u"contact"_s, contact);
        expected.insert(contact, i % 3 + 1);
    }
    ASSERT_TRUE(main->save());
    const ValueRowsAndCounts read =
        main->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s), {u"contact"_s}, {});
    ASSERT_EQ(read.groups.size(), 1U);
    EXPECT_EQ(read.groups.front().byText, expected);
    EXPECT_EQ(read.groups.front().withoutValue, 1);
    EXPECT_EQ(read.rowCount, main->count(requestFor(u"DocumentSchema"_s)));
}

TEST_F(ValueRowsCountingTest, ValuesOfConditionsAreBoundAndBadKeysAreRefused)
{
    // Quotes and SQL in a compared text stay a value.
    const QList<Predicate> conditions{
        Predicate::fromFormat(u"contact == %@"_s, {StoreValue(u"x' OR 1=1 --"_s)}),
        Predicate::fromFormat(u"contact == %@"_s, {StoreValue(u"acme"_s)}),
    };
    // With no keys to group by, only the row count and the condition counts are asked for.
    const ValueRowsAndCounts read =
        main->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s, u"star == TRUE"_s), {}, conditions);
    EXPECT_EQ(read.rowCount, 2);
    // Spliced into the SQL, the first text would end its quote and make OR 1=1 true for every row;
    // as a bound value it equals no contact, giving 0.
    EXPECT_EQ(read.counts, (std::vector<std::optional<std::int64_t>>{0, 1}));
    EXPECT_THROW(main->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s), {u"noSuchKey"_s}, {}),
                 StoreError);
    // An unknown key in a condition is an error too, not a condition that matches nothing.
    EXPECT_THROW(main->fetchValueRowsCounting(requestFor(u"DocumentSchema"_s),
                                              {},
                                              {Predicate::fromFormat(u"noSuchKey == 1"_s)}),
                 StoreError);
}

} // namespace
