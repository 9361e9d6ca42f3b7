// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SortComparator.h"

#include "StoreTestModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Each row is compared in the mode it names, and only the sign of the result is checked, so
// compareValues may return any negative or positive number.
TEST(SortComparatorTest, ComparesValuesByKind)
{
    const SortComparator comparator({});
    using C = SortDescriptor::Comparison;

    struct Case {
        StoreValue a, b;
        C comparison;
        int expected;
    };

    // Nil sorts before text and ties with nil. Numbers compare by value: 2 comes before 10, though
    // as text "10" would come first, and decimal 3 ties with integer 3. Plain text puts "B" (0x42)
    // before "a" (0x61), while the localized mode turns that round. Comparing UTF-16 units would
    // fail the U+1F600 rows, because its first unit 0xD83D is below 0xFF21.
    const std::vector<Case> cases{
        {StoreValue(), StoreValue(u"a"_s), C::plain, -1},
        {StoreValue(), StoreValue(), C::plain, 0},
        {StoreValue(2), StoreValue(10), C::plain, -1},
        {StoreValue(dec("10.50")), StoreValue(dec("9.99")), C::plain, 1},
        {StoreValue(dec("3")), StoreValue(3), C::plain, 0},
        {StoreValue(utc(2024, 1, 2)), StoreValue(utc(2023, 5, 5)), C::plain, 1},
        {StoreValue(u"B"_s), StoreValue(u"a"_s), C::plain, -1},
        // Code-point order, as SQLite's binary collation of UTF-8 gives: U+1F600 after U+FF21.
        {StoreValue(u"\U0001F600"_s), StoreValue(u"\uFF21"_s), C::plain, 1},
        {StoreValue(u"\uFF21"_s), StoreValue(u"\U0001F600"_s), C::plain, -1},
        {StoreValue(u"B"_s), StoreValue(u"a"_s), C::localizedCaseInsensitive, 1},
        {StoreValue(u"apple"_s), StoreValue(u"APPLE"_s), C::localizedCaseInsensitive, 0},
        {StoreValue(u"\u00e4"_s), StoreValue(u"b"_s), C::localizedCaseInsensitive, -1},
        {StoreValue(u"a"_s), StoreValue(u"\u00e4"_s), C::localizedCaseInsensitive, -1},
    };
    // The descriptor here is localized, yet the plain rows still expect code-point order: the mode
    // passed to compareValues decides, not the descriptor.
    const SortComparator localized({{u"title"_s, true, C::localizedCaseInsensitive}});
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.a.description() + u" vs "_s + c.b.description()).toStdString());
        const int order = localized.compareValues(c.a, c.b, c.comparison);
        // Reduces the result to -1, 0 or 1: an order of -7 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.expected);
    }
}

TEST(SortComparatorTest, OrdersRecordsByDescriptorsInTurn)
{
    auto model = loadShippedModel();
    // "same" and "Same" tie without case, so notes decide: "2" against "1" in descending order
    // puts a first.
    const StoreRecord a = makeRecord(model, u"TagSchema"_s, {{"title", u"same"_s}, {"notes", u"2"_s}});
    const StoreRecord b = makeRecord(model, u"TagSchema"_s, {{"title", u"Same"_s}, {"notes", u"1"_s}});
    const SortComparator byTitleThenNotes(
        {{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive},
         {u"notes"_s, false, SortDescriptor::Comparison::plain}});
    EXPECT_LT(byTitleThenNotes.compare(a, b), 0) << "titles tie, notes descending";
    // Without descriptors the records tie although their notes differ; compare itself adds no
    // order by key.
    EXPECT_EQ(SortComparator({}).compare(a, b), 0);
}

TEST(SortComparatorTest, TiesGoByKeyInTheLastDescriptorsDirectionNewRecordsAsTheNewest)
{
    const SortDescriptor up{u"date"_s, true};
    const SortDescriptor down{u"date"_s, false};

    struct Case {
        QList<SortDescriptor> descriptors;
        std::int64_t keyA, keyB;
        qsizetype insertedA, insertedB;
        int expected;
    };

    // With no descriptors the order is ascending, so 3 comes before 7. In {up, down} the last
    // descriptor reverses that, and in {down, up} it restores it. Insertion positions differ only
    // in rows where both keys are 0.
    const std::vector<Case> cases{
        {{}, 3, 7, 0, 0, -1},
        {{up}, 3, 7, 0, 0, -1},
        {{down}, 3, 7, 0, 0, 1},
        {{up, down}, 3, 7, 0, 0, 1},
        {{down, up}, 3, 7, 0, 0, -1},
        {{up}, 7, 7, 0, 0, 0},
        // Not saved yet (key 0): after every saved record, as its key will be; among them by insertion.
        {{up}, 0, 7, 0, 0, 1},
        {{down}, 0, 7, 0, 0, -1},
        {{up}, 7, 0, 0, 0, -1},
        {{up}, 0, 0, 1, 2, -1},
        {{down}, 0, 0, 1, 2, 1},
        {{}, 0, 0, 2, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.descriptors.size() << " descriptors, keys " << c.keyA << " / "
                                        << c.keyB << ", inserted " << c.insertedA << " / " << c.insertedB);
        const SortComparator comparator(c.descriptors);
        const int order = comparator.compareTies(c.keyA, c.keyB, c.insertedA, c.insertedB);
        EXPECT_EQ((order > 0) - (order < 0), c.expected);
    }
}

} // namespace
