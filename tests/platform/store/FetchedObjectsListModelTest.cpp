// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchedObjectsListModel.h"

#include "ContextTestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

class FetchedObjectsListModelTest : public ::testing::Test, public ContextFixtureBase
{
protected:
    FetchedObjectsListModel list;

    void SetUp() override
    {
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
    EXPECT_EQ(list.reloadCount(), 1);
}

TEST_F(FetchedObjectsListModelTest, FollowsInsertRenameAndArchiveWithoutReloading)
{
    // Fails the test when a row signal does not match the rows it announces.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&list, &QAbstractItemModel::rowsMoved);
    QSignalSpy removes(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    const int fetchesBefore = main->storeFetchCount();

    main->insertObject(u"ContactSchema"_s)->setValue(u"title"_s, u"charlie"_s);
    main->processPendingChanges();
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"charlie"_s, u"delta"_s}));
    ASSERT_EQ(inserts.count(), 1);
    EXPECT_EQ(inserts.first().at(1).toInt(), 1);

    row(u"delta"_s)->setValue(u"title"_s, u"Alpha"_s);
    main->processPendingChanges();
    EXPECT_EQ(titles(), (QStringList{u"Alpha"_s, u"Bravo"_s, u"charlie"_s}));
    EXPECT_EQ(moves.count(), 1);

    row(u"Bravo"_s)->setValue(u"title"_s, u"Bravo!"_s);
    main->processPendingChanges();
    EXPECT_EQ(changes.count(), 1) << "a rename that keeps the place changes the row in place";

    row(u"Alpha"_s)->setValue(u"title"_s, u"echo"_s);
    main->processPendingChanges();
    EXPECT_EQ(titles(), (QStringList{u"Bravo!"_s, u"charlie"_s, u"echo"_s})) << "moved down";
    EXPECT_EQ(moves.count(), 2);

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
    main->insertObject(u"ContactSchema"_s)->setValue(u"title"_s, u"Echo"_s);
    main->processPendingChanges();
    main->reset();
    list.setContext(main.get());
    EXPECT_FALSE(list.forceLoad()) << "invalidation is for good";
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);
}

TEST_F(FetchedObjectsListModelTest, UnusableWithoutAContext)
{
    FetchedObjectsListModel bare;
    bare.setEntityName(u"ContactSchema"_s);
    EXPECT_FALSE(bare.isUsable());
    EXPECT_FALSE(bare.forceLoad());
    main.reset();
    EXPECT_FALSE(list.isUsable()) << "the context went away";
}

TEST_F(FetchedObjectsListModelTest, FetchesNothingOnceTheStoreWasRemoved)
{
    main->store().removeFromCoordinator();
    EXPECT_FALSE(list.isUsable());
    const int fetchesBefore = main->storeFetchCount();
    EXPECT_FALSE(list.forceLoad());
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);
}

} // namespace
