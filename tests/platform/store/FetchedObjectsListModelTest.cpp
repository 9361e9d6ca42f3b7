// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchedObjectsListModel.h"

#include "ContextTestSupport.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Drives FetchedObjectsListModel over a real store and compares its rows with what they should be.
// The first fixture holds a few contacts and checks the row signals that follow changes in the
// context, and the states in which the list must not fetch at all. The second holds 600 documents
// and checks reloads: after each one the list must equal a sorted fetch of the same predicate, and
// the context's store fetch count shows how often the store was asked. Changes reach the list
// through the context's notifications, so tests run processPendingChanges() or the event loop
// before they look at the rows.
class FetchedObjectsListModelTest : public ::testing::Test, public ContextFixtureBase
{
protected:
    FetchedObjectsListModel list;

    void SetUp() override
    {
        // Of the four contacts, Gone fails both predicates, while Old passes the fetch predicate
        // and fails only the filter. That leaves Bravo and delta.
        seed(u"ContactSchema"_s,
             {{{"title", u"delta"_s}},
              {{"title", u"Bravo"_s}},
              {{"title", u"Gone"_s}, {"deleted_", true}},
              {{"title", u"Old"_s}, {"archived", true}}});
        list.setContext(main.get());
        list.setEntityName(u"ContactSchema"_s);
        list.setSortDescriptors({{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}});
        list.setFetchPredicate(Predicate::fromFormat(u"(deleted_ <> TRUE)"_s));
        list.setFilterPredicate(Predicate::fromFormat(u"(deleted_ <> TRUE AND archived <> TRUE)"_s));
        ASSERT_TRUE(list.forceLoad());
    }

    QStringList titles() const
    {
        QStringList result;
        for (int row = 0; row < list.rowCount(); ++row)
            result << list.data(list.index(row, 0)).toString();
        return result;
    }

    // Finds an object by its title among the listed rows only; a filtered one gives null, so
    // callers pass titles that are in the list at that moment.
    ManagedObject *row(const QString &title) const
    {
        for (ManagedObject *object : list.objects())
            if (object->value(u"title"_s).toText() == title)
                return object;
        return nullptr;
    }
};

TEST_F(FetchedObjectsListModelTest, LoadsFilteredAndSorted)
{
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"delta"_s}));
    // Setting the context, entity, sort and predicates in SetUp() and loading once adds up to a
    // single reload.
    EXPECT_EQ(list.reloadCount(), 1);
}

TEST_F(FetchedObjectsListModelTest, FollowsInsertRenameAndArchiveWithoutReloading)
{
    // Fails the test when a row signal does not match the rows it announces.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies live through the whole test and their counts add up, which is why the second move
    // is checked as 2.
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&list, &QAbstractItemModel::rowsMoved);
    QSignalSpy removes(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    // Taken after the load in SetUp(), so the comparison at the end covers just the changes made
    // here.
    const int fetchesBefore = main->storeFetchCount();

    main->insertObject(u"ContactSchema"_s)->setValue(u"title"_s, u"charlie"_s);
    main->processPendingChanges();
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"charlie"_s, u"delta"_s}));
    ASSERT_EQ(inserts.count(), 1);
    // The arguments of rowsInserted are the parent, the first and the last row; charlie goes
    // between Bravo at row 0 and delta.
    EXPECT_EQ(inserts.first().at(1).toInt(), 1);

    // Moves the last row to the top, from row 2 to row 0.
    row(u"delta"_s)->setValue(u"title"_s, u"Alpha"_s);
    main->processPendingChanges();
    EXPECT_EQ(titles(), (QStringList{u"Alpha"_s, u"Bravo"_s, u"charlie"_s}));
    EXPECT_EQ(moves.count(), 1);

    row(u"Bravo"_s)->setValue(u"title"_s, u"Bravo!"_s);
    main->processPendingChanges();
    EXPECT_EQ(changes.count(), 1) << "a rename that keeps the place changes the row in place";

    // A move down is tried apart from the move up, because Qt counts its destination before the
    // row is taken out: from row 0 to behind the last of three rows is destination 3, not 2.
    row(u"Alpha"_s)->setValue(u"title"_s, u"echo"_s);
    main->processPendingChanges();
    EXPECT_EQ(titles(), (QStringList{u"Bravo!"_s, u"charlie"_s, u"echo"_s})) << "moved down";
    EXPECT_EQ(moves.count(), 2);

    // The contact still passes the fetch predicate and leaves the list through the filter
    // predicate alone.
    row(u"charlie"_s)->setValue(u"archived"_s, true);
    main->processPendingChanges();
    EXPECT_EQ(titles(), (QStringList{u"Bravo!"_s, u"echo"_s}));
    EXPECT_EQ(removes.count(), 1);

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list.reloadCount(), 1);
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore) << "updates came from the notifications alone";
}

TEST_F(FetchedObjectsListModelTest, FetchesNothingOnceInvalidated)
{
    list.invalidate();
    EXPECT_FALSE(list.isUsable());
    EXPECT_EQ(list.rowCount(), 0);
    const int fetchesBefore = main->storeFetchCount();
    EXPECT_FALSE(list.forceLoad());
    // This contact would pass both predicates, so a list that still listened would show it.
    main->insertObject(u"ContactSchema"_s)->setValue(u"title"_s, u"Echo"_s);
    main->processPendingChanges();
    main->reset();
    // Giving the same context again must not bring the list back to life.
    list.setContext(main.get());
    EXPECT_FALSE(list.forceLoad()) << "invalidation is for good";
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);
}

TEST_F(FetchedObjectsListModelTest, UnusableWithoutAContext)
{
    // An entity name alone is not enough to load.
    FetchedObjectsListModel bare;
    bare.setEntityName(u"ContactSchema"_s);
    EXPECT_FALSE(bare.isUsable());
    EXPECT_FALSE(bare.forceLoad());
    // Destroys the context while the list still refers to it; the list has to notice this by
    // itself.
    main.reset();
    EXPECT_FALSE(list.isUsable()) << "the context went away";
}

TEST_F(FetchedObjectsListModelTest, FetchesNothingOnceTheStoreWasRemoved)
{
    // The context stays alive here and only its store is gone, which must be enough to stop the
    // list from fetching.
    main->store().removeFromCoordinator();
    EXPECT_FALSE(list.isUsable());
    const int fetchesBefore = main->storeFetchCount();
    EXPECT_FALSE(list.forceLoad());
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);
}

// A long list reloads in the order it holds its objects, sorting only the new ones; what it shows must
// still be what a sorted fetch answers.
std::shared_ptr<const ModelDescription> modelWithContactTitle()
{
    std::shared_ptr<ModelDescription> model = loadShippedModel();
    model->addComputedKey(u"DocumentSchema"_s, u"zqContactTitle"_s, {u"contact"_s});
    return model;
}

// Six groups of 100 ties come out of the default sort: the title depends on i % 3 and gross on i %
// 2. Rows within a group are ordered by primary key, so a wrong merge shows up as a wrong key
// order.
class LongFetchedObjectsListTest : public ::testing::Test, public ContextFixtureBase
{
protected:
    LongFetchedObjectsListTest()
        : ContextFixtureBase(modelWithContactTitle())
    {
    }

    FetchedObjectsListModel list;
    // Titles by contact, kept outside the records. Tests edit this table to move computed values
    // without any record changing.
    QHash<QString, QString> contactTitles;

    void SetUp() override
    {
        QList<QList<std::pair<const char *, StoreValue>>> rows;
        for (int i = 0; i < 600; ++i)
            rows.append({{"title", StoreValue(u"group %1"_s.arg(i % 3))},
                         {"contact", StoreValue(u"c%1"_s.arg(i))},
                         {"gross", StoreValue(dec(i % 2 ? "5" : "7"))},
                         {"star", StoreValue(i % 4 == 0)}});
        seed(u"DocumentSchema"_s, rows);
        // The number is padded to three digits, as in Contact 007, so that text order equals
        // number order.
        for (int i = 0; i < 600; ++i)
            contactTitles.insert(u"c%1"_s.arg(i), u"Contact %1"_s.arg(i, 3, 10, QLatin1Char('0')));
        // Looks the title up at each call, so an edit of contactTitles takes effect the next time
        // a value is read. The key asked for is ignored.
        main->setComputedValue([this](const StoreRecord &record, const QString &) {
            return StoreValue(contactTitles.value(record.value(u"contact"_s).toText()));
        });
        list.setContext(main.get());
        list.setEntityName(u"DocumentSchema"_s);
    }

    // Keeps the order of the objects, so comparing two results checks both content and order.
    std::vector<std::int64_t> keysOf(const QList<ManagedObject *> &objects) const
    {
        std::vector<std::int64_t> keys;
        for (const ManagedObject *object : objects)
            keys.push_back(object->objectID().primaryKey());
        return keys;
    }

    // Loads the list with the current sort and compares it with a fetch made by the context. That
    // fetch also raises storeFetchCount() by one, which callers that count must add to the load's
    // own. A failed load ends only this helper, not the test that called it.
    void expectAsSortedFetch(const QString &predicate, const char *step)
    {
        FetchRequest request = requestFor(u"DocumentSchema"_s, predicate);
        request.sortDescriptors = sort;
        list.setFetchPredicate(request.predicate);
        list.setSortDescriptors(sort);
        ASSERT_TRUE(list.forceLoad());
        EXPECT_EQ(keysOf(list.objects()), keysOf(main->fetch(request)))
            << step << ": " << predicate.toStdString();
    }

    // Read by both checking helpers for the list and for the comparing fetch alike; a test that
    // needs another order assigns it before calling them.
    QList<SortDescriptor> sort{{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive},
                               {u"gross"_s, false, SortDescriptor::Comparison::plain}};

    // As the document list filters: its live records, a node's conditions and the search typed in it, the
    // search made anew for each keystroke, the rest the same trees each time.
    const Predicate live = Predicate::fromFormat(u"deleted_ <> TRUE"_s);

    // With the node gross == 7 and the search g, the result is live AND (node AND search AND
    // live). With neither, it is live alone. The node and live predicates are passed in unchanged,
    // while the search is parsed anew at each call.
    Predicate listFilter(const std::optional<Predicate> &node, const QString &search) const
    {
        QList<Predicate> terms;
        if (node)
            terms.append(*node);
        if (!search.isEmpty())
            terms.append(Predicate::fromFormat(u"title CONTAINS[cd] %@ OR content CONTAINS[cd] %@"_s,
                                               {search, search}));
        if (terms.isEmpty())
            return live;
        terms.append(live);
        return Predicate::andPredicate({live, Predicate::andPredicate(terms)});
    }

    // Loads the filter and answers how many times the store was asked; the content must be what a
    // sorted fetch answers.
    int loadCountingFetches(const Predicate &filter)
    {
        const int fetchesBefore = main->storeFetchCount();
        list.setFetchPredicate(filter);
        list.setSortDescriptors(sort);
        EXPECT_TRUE(list.forceLoad());
        // Taken before the comparing fetch below, so that only the load's own fetches are counted.
        const int fetches = main->storeFetchCount() - fetchesBefore;
        FetchRequest request = requestFor(u"DocumentSchema"_s);
        request.predicate = filter;
        request.sortDescriptors = sort;
        EXPECT_EQ(keysOf(list.objects()), keysOf(main->fetch(request))) << filter.description().toStdString();
        return fetches;
    }
};

TEST_F(LongFetchedObjectsListTest, NarrowedAndWidenedListsAreInTheSortedFetchsOrder)
{
    // The steps narrow, widen and swap the content, with 600, 150, 600, 300, 0, 200 and 300 rows.
    // The fifth is empty because star is set where i % 4 is 0, and those documents have gross 7;
    // the list must recover from it.
    for (const QString &predicate : {QString(),
                                     u"star == TRUE"_s,
                                     QString(),
                                     u"gross == 5"_s,
                                     u"gross == 5 AND star == TRUE"_s,
                                     u"title == 'group 1'"_s,
                                     u"star == TRUE OR title == 'group 2'"_s})
        expectAsSortedFetch(predicate, "plain");
}

TEST_F(LongFetchedObjectsListTest, NarrowingAgainAfterRowsWereRemovedKeepsTheRightObjects)
{
    // Each of these loads narrows the one before: 600 rows, then the 300 with an even i, then 299
    // without c0.
    expectAsSortedFetch(QString(), "loaded");
    expectAsSortedFetch(u"gross == 7"_s, "narrowed");
    expectAsSortedFetch(u"gross == 7 AND contact != 'c0'"_s, "narrowed again");
    // Rows taken out between two narrowings, at the end, in the middle and at the start.
    const QList<ManagedObject *> listed = list.objects();
    ASSERT_GT(listed.size(), 256);
    for (ManagedObject *object : {listed.constLast(), listed.at(listed.size() / 2), listed.constFirst()})
        main->deleteObject(object);
    ASSERT_TRUE(main->save());
    // Lets the list take the three removals in before it is narrowed again; what it remembers of
    // its rows must have moved along with them.
    QCoreApplication::processEvents();
    EXPECT_EQ(list.objects().size(), listed.size() - 3);
    for (const QString &narrower :
         {u"gross == 7 AND contact != 'c0' AND contact != 'c2'"_s,
          u"gross == 7 AND contact != 'c0' AND contact != 'c2' AND star == TRUE"_s}) {
        const int fetchesBefore = main->storeFetchCount();
        expectAsSortedFetch(narrower, "after the deletions");
        EXPECT_EQ(main->storeFetchCount(), fetchesBefore + 2)
            << "the keys of the added conditions and the sorted fetch it is checked with";
    }
}

TEST_F(LongFetchedObjectsListTest, AWiderListIsReadOnceWithoutAskingForItsKeysFirst)
{
    expectAsSortedFetch(u"gross == 5"_s, "narrow");
    // The list grows from 300 rows to 450 and then to all 600. One more request for the keys would
    // make the difference 3 instead of 2.
    for (const QString &wider : {u"gross == 5 OR star == TRUE"_s, QString()}) {
        const int fetchesBefore = main->storeFetchCount();
        expectAsSortedFetch(wider, "wider");
        EXPECT_EQ(main->storeFetchCount(), fetchesBefore + 2)
            << "the load and the sorted fetch it is checked with";
    }
}

TEST_F(LongFetchedObjectsListTest, AnObjectMovedAmongTiesIsPlacedByItsKey)
{
    expectAsSortedFetch(QString(), "loaded");
    // Moved into a group by a change, the object belongs among the group's ties by key, not at its end.
    ManagedObject *first = list.objects().constFirst();
    // The object with the key after the smallest belongs near the front of any group of ties, so
    // merely appending it to its new group would be noticed.
    const std::int64_t smallest = std::ranges::min(keysOf(list.objects()));
    ManagedObject *moved = nullptr;
    for (ManagedObject *object : list.objects())
        if (object->objectID().primaryKey() == smallest + 1)
            moved = object;
    ASSERT_NE(moved, nullptr);
    // Takes over both sort values of the first row, which makes the two objects ties that only the
    // key can order.
    moved->setValue(u"title"_s, first->value(u"title"_s));
    moved->setValue(u"gross"_s, first->value(u"gross"_s));
    ASSERT_TRUE(main->save());
    QCoreApplication::processEvents();
    FetchRequest request = requestFor(u"DocumentSchema"_s);
    request.sortDescriptors = sort;
    EXPECT_EQ(keysOf(list.objects()), keysOf(main->fetch(request))) << "placed";
    expectAsSortedFetch(QString(), "after the move");
}

// The digits after the c, modulo 5, choose the title: c7 becomes Contact 2 and c3 becomes Contact
// 3, which gives five groups of 120 documents.
TEST_F(LongFetchedObjectsListTest, AfterObjectsArePlacedAmongTiesTheListReloadsWithoutSortingAnew)
{
    // Five titles over 600 documents: groups of ties.
    for (auto title = contactTitles.begin(); title != contactTitles.end(); ++title)
        title.value() = u"Contact %1"_s.arg(title.key().mid(1).toInt() % 5);
    int computed = 0;
    // Replaces the function set in SetUp() with one that counts its calls, as a measure of how
    // often sort values are read.
    main->setComputedValue([&](const StoreRecord &record, const QString &) {
        ++computed;
        return StoreValue(contactTitles.value(record.value(u"contact"_s).toText()));
    });
    // The second pass starts with the two documents the first one inserted and saved, and checks
    // that ties keep the right order when the title sorts downwards.
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        sort = {{u"zqContactTitle"_s, ascending, SortDescriptor::Comparison::plain}};
        expectAsSortedFetch(QString(), "loaded");
        FetchRequest request = requestFor(u"DocumentSchema"_s);
        request.sortDescriptors = sort;

        // A saved object moved into another group, and two new ones in it, not saved yet.
        list.objects().at(10)->setValue(u"contact"_s, u"c3"_s);
        for (int i = 0; i < 2; ++i)
            main->insertObject(u"DocumentSchema"_s)->setValue(u"contact"_s, u"c3"_s);
        QCoreApplication::processEvents();
        // Objects are compared here instead of primary keys, because two of them are not saved
        // yet.
        EXPECT_EQ(list.objects(), main->fetch(request)) << "placed";

        // The list's order holds: the reload reads each sort value once and merges.
        computed = 0;
        ASSERT_TRUE(list.forceLoad());
        // In the first pass this is 602, the seeded documents and the two new ones. It is checked
        // before the comparing fetch, which may read sort values of its own.
        EXPECT_EQ(computed, list.objects().size());
        EXPECT_EQ(list.objects(), main->fetch(request)) << "reloaded";

        ASSERT_TRUE(main->save());
        QCoreApplication::processEvents();
        EXPECT_EQ(list.objects(), main->fetch(request)) << "saved";
    }
}

// Turns the order of the titles round without touching a document: c0 becomes Contact 999 and c599
// becomes Contact 400. No record changes, so the reload itself has to find that its rows are out
// of order.
TEST_F(LongFetchedObjectsListTest, AComputedKeyWhoseValuesMovedIsSortedAnew)
{
    sort = {{u"zqContactTitle"_s, true, SortDescriptor::Comparison::plain}};
    expectAsSortedFetch(QString(), "loaded");
    // The titles change outside the documents (a contact renamed): the list's order no longer holds.
    for (auto title = contactTitles.begin(); title != contactTitles.end(); ++title)
        title.value() = u"Contact %1"_s.arg(999 - title.key().mid(1).toInt(), 3, 10, QLatin1Char('0'));
    expectAsSortedFetch(QString(), "renamed");
    expectAsSortedFetch(u"star == TRUE"_s, "narrowed");
}

TEST_F(LongFetchedObjectsListTest, EachKeystrokeOfASearchAsksTheStoreOnlyForWhatTheSearchAdds)
{
    // Another kind of record whose title the search finds as well.
    seed(u"ContactSchema"_s, {{{"title", StoreValue(u"group contact"_s)}}});
    // No node stands for the whole document list, where only the live condition and the search
    // apply.
    const std::optional<Predicate> nodes[] = {std::nullopt, Predicate::fromFormat(u"gross == 7"_s)};
    for (const std::optional<Predicate> &node : nodes) {
        SCOPED_TRACE(node ? "in a node" : "in all documents");
        // Loads the list before anything is typed, as the starting point for the keystrokes. Its
        // own number of fetches is not checked.
        loadCountingFetches(listFilter(node, QString()));
        for (const QString &typed : {u"g"_s, u"gr"_s, u"grou"_s, u"group 1"_s})
            EXPECT_EQ(loadCountingFetches(listFilter(node, typed)), 1) << typed.toStdString();
    }
}

// What the list keeps for a node while a search is typed must not outlive a change of the records,
// or a document that has since entered the node would be missing from the next keystroke's rows.
TEST_F(LongFetchedObjectsListTest, TheNodesMatchesKeptForTypingGoWithEveryChangeOfTheRecords)
{
    const Predicate node = Predicate::fromFormat(u"gross == 7"_s);

    // Each change brings a document outside the node into it, with a title the search finds.
    struct Change {
        const char *name;
        std::function<void(ManagedObject *outside)> make;
    };

    // The first two rows change the document they are given; the third ignores it and seeds a new
    // one past the context.
    const Change changes[] = {
        {"saved in the list's context",
         [this](ManagedObject *outside) {
             outside->setValue(u"gross"_s, StoreValue(dec("7")));
             ASSERT_TRUE(main->save());
             QCoreApplication::processEvents();
         }},
        {"not saved yet",
         [this](ManagedObject *outside) {
             outside->setValue(u"gross"_s, StoreValue(dec("7")));
             QCoreApplication::processEvents();
         }},
        {"written into the store where the context does not hear of it",
         [this](ManagedObject *) {
             seed(u"DocumentSchema"_s,
                  {{{"title", StoreValue(u"group 1 new"_s)}, {"gross", StoreValue(dec("7"))}}});
         }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        // Each case starts from a reset context, since the one before may have left a change
        // unsaved.
        main->reset();
        ASSERT_TRUE(main->save());
        loadCountingFetches(listFilter(node, QString()));
        // Typing once before the change gives the list the chance to keep the node's matches,
        // which the change below then makes outdated.
        loadCountingFetches(listFilter(node, u"gro"_s));
        // These documents have a title that both later searches find and fail the node only by
        // their gross, so setting it to 7 must bring them into the list.
        FetchRequest outsideRequest = requestFor(u"DocumentSchema"_s, u"gross == 5 AND title == 'group 1'"_s);
        const QList<ManagedObject *> outside = main->fetch(outsideRequest);
        ASSERT_FALSE(outside.isEmpty());
        change.make(outside.constFirst());
        // The fetch counts are ignored from here on, because a change may cost extra fetches; the
        // helper still compares the rows with a fresh sorted fetch.
        loadCountingFetches(listFilter(node, u"grou"_s));
        loadCountingFetches(listFilter(node, u"group 1"_s));
    }
}

} // namespace
