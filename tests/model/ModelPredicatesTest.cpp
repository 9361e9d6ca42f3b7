// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ModelPredicates.h"

#include "ModelTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/TagSchema.h"

#include <QStringList>

#include <thread>
#include <vector>

namespace
{

using ModelPredicatesTest = ModelFixture;

// One tag per combination of the flags, nil included, titled after its flags.
void insertFlagCombinations(ManagedObjectContext &context)
{
    // Three values for each of two flags give nine tags. "dNaT", for example, has no deleted flag
    // and is archived.
    const std::optional<bool> values[] = {std::nullopt, false, true};
    for (const std::optional<bool> &deleted : values) {
        for (const std::optional<bool> &archived : values) {
            TagSchema tag(context.insertObject(QStringLiteral("TagSchema")));
            const auto text = [](const std::optional<bool> &flag) {
                return flag ? (*flag ? QStringLiteral("T") : QStringLiteral("F")) : QStringLiteral("N");
            };
            tag.setTitle(QStringLiteral("d") + text(deleted) + QStringLiteral("a") + text(archived));
            tag.setDeleted_(deleted);
            tag.setArchived(archived);
        }
    }
}

// Fetches without a sort order and sorts the titles here, so the comparison does not depend on the
// order in which the records come back.
QStringList sortedTitles(ManagedObjectContext &context, const Predicate &predicate)
{
    QStringList titles;
    for (ManagedObject *object : zqFetch(context, QStringLiteral("TagSchema"), predicate))
        titles.append(TagSchema(object).title());
    titles.sort();
    return titles;
}

// The predicate is held as a function and called only in the test body, so listing the cases does
// not create it.
struct FlagCase {
    const char *name;
    const Predicate &(*predicate)();
    QStringList expected;
};

class ModelPredicatesFlagTest : public ModelFixture, public testing::WithParamInterface<FlagCase>
{
};

// The same nine tags are checked twice, first unsaved and then saved, and both ways of evaluating
// the predicate must agree. The unsaved pass has to come first, since the save cannot be taken
// back.
TEST_P(ModelPredicatesFlagTest, MatchesTheRecordsItsNameSays)
{
    const FlagCase &c = GetParam();
    insertFlagCombinations(*main);
    for (bool saved : {false, true}) { // in memory over pending objects, then as SQL over the store
        SCOPED_TRACE(saved ? "saved" : "pending");
        if (saved) {
            ASSERT_TRUE(zqSaveAndHandleError(*main));
        }
        EXPECT_EQ(sortedTitles(*main, c.predicate()), c.expected);
    }
}

// A missing flag counts as false. Of the nine tags, six are not deleted; four of those are active
// and the other two archived, so Active and Archived split NotDeleted without overlap.
INSTANTIATE_TEST_SUITE_P(
    Constants,
    ModelPredicatesFlagTest,
    testing::Values(
        FlagCase{"NotDeleted", &zqPredicateNotDeleted, {"dFaF", "dFaN", "dFaT", "dNaF", "dNaN", "dNaT"}},
        FlagCase{"Active", &zqPredicateActive, {"dFaF", "dFaN", "dNaF", "dNaN"}},
        FlagCase{"Archived", &zqPredicateArchived, {"dFaT", "dNaT"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ModelPredicatesConstantsTest, FormatsReadAsWritten)
{
    EXPECT_EQ(zqSortByTitle().key, QStringLiteral("title"));
    EXPECT_TRUE(zqSortByTitle().ascending);
    EXPECT_EQ(zqSortByTitle().comparison, SortDescriptor::Comparison::localizedCaseInsensitive);
}

// Compares addresses, not values: a function that built its object anew for some caller would show
// up as a different address.
TEST(ModelPredicatesConstantsTest, MadeOnceWhenThreadsRaceForThem)
{
    // Eight threads with four slots each. Thread 2, for example, writes only slots 8 to 11, and
    // the vector has its full size from the start, so the threads need no lock.
    std::vector<const void *> seen(8 * 4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value, because the loop variable moves on while the thread is
        // still running.
        threads.emplace_back([&seen, i] {
            seen[i * 4 + 0] = &zqPredicateNotDeleted();
            seen[i * 4 + 1] = &zqPredicateActive();
            seen[i * 4 + 2] = &zqPredicateArchived();
            seen[i * 4 + 3] = &zqSortByTitle();
        });
    }
    // The slots may be read only after every thread has ended.
    for (std::thread &thread : threads)
        thread.join();
    // The first thread's four addresses are the measure for the other seven.
    for (int i = 1; i < 8; ++i) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(seen[i * 4 + k], seen[k]);
    }
}

// Sorting by character code would put "Banana" first, as capitals come before small letters. The
// tags are inserted in reverse order, so the insert order cannot pass for a sorted one.
TEST_F(ModelPredicatesTest, SortByTitleIgnoresCase)
{
    for (const char16_t *title : {u"cherry", u"Banana", u"apple"})
        TagSchema(main->insertObject(QStringLiteral("TagSchema"))).setTitle(QString::fromUtf16(title));
    const QStringList expected = {QStringLiteral("apple"),
                                  QStringLiteral("Banana"),
                                  QStringLiteral("cherry")};
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "pending");
        if (saved) {
            ASSERT_TRUE(zqSaveAndHandleError(*main));
        }
        // The sort runs once over pending objects and once over saved ones, and both must give the
        // same order.
        const QList<ManagedObject *> objects =
            zqFetch(*main, QStringLiteral("TagSchema"), [](FetchRequest &request) {
                request.sortDescriptors = {zqSortByTitle()};
            });
        QStringList titles;
        for (ManagedObject *object : objects)
            titles.append(TagSchema(object).title());
        EXPECT_EQ(titles, expected);
    }
}

} // namespace
