// SPDX-License-Identifier: AGPL-3.0-or-later
// A context that holds most of a list already answers a refetch from its registered objects, reading only
// the rows it lacks; the answer must be the one a fresh context reads from the store.
#include "ContextTestSupport.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

const QString document = u"DocumentSchema"_s;
constexpr int documentCount = 600;

struct Row {
    std::int64_t primaryKey;
    QString title;
    friend bool operator==(const Row &, const Row &) = default;
};

void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.primaryKey << ':' << row.title.toStdString();
}

std::vector<Row> rowsOf(const QList<ManagedObject *> &objects)
{
    std::vector<Row> rows;
    for (ManagedObject *object : objects)
        rows.push_back({object->objectID().primaryKey(), object->value(u"title"_s).toText()});
    return rows;
}

FetchRequest sorted(const QString &predicate, const QString &key, bool ascending, bool localized = false)
{
    FetchRequest request = requestFor(document, predicate);
    request.sortDescriptors = {{key,
                                ascending,
                                localized ? SortDescriptor::Comparison::localizedCaseInsensitive
                                          : SortDescriptor::Comparison::plain}};
    return request;
}

// The requests a document list runs: all live documents by date, a search sorted by title, a narrow one.
const QList<FetchRequest> &requests()
{
    static const QList<FetchRequest> all{
        sorted(u"deleted_ != TRUE"_s, u"date"_s, false),
        sorted(u"deleted_ != TRUE AND (title CONTAINS[cd] 'co' OR content CONTAINS[cd] 'co')"_s,
               u"title"_s,
               true,
               true),
        sorted(u"title CONTAINS[cd] 'coffee' OR content CONTAINS[cd] 'coffee'"_s, u"gross"_s, true),
    };
    return all;
}

class RegisteredObjectsFetchTest : public ::testing::Test, protected ContextFixtureBase
{
protected:
    void SetUp() override
    {
        QList<QList<std::pair<const char *, StoreValue>>> rows;
        for (int i = 0; i < documentCount; ++i)
            rows.append({{"title", StoreValue(i % 7 == 0 ? u"Coffee %1"_s.arg(i) : u"Receipt %1"_s.arg(i))},
                         {"content", StoreValue(i % 3 == 0 ? u"cocoa and tea"_s : u"train ticket"_s)},
                         {"date", StoreValue(utc(2024, 1, 1).addSecs(qint64(i % 50) * 3600))},
                         {"gross", StoreValue(dec(i % 2 ? "5" : "7.5"))},
                         {"deleted_", StoreValue(i % 41 == 0)}});
        seed(document, rows);
        // The list is loaded: every document is registered in the main context.
        ASSERT_EQ(main->fetch(requestFor(document)).size(), documentCount);
    }

    // What a context that holds nothing reads from the store.
    std::vector<Row> plainFetch(const FetchRequest &request)
    {
        auto fresh = ManagedObjectContext::makeMainContext(store);
        return rowsOf(fresh->fetch(request));
    }

    void expectAsPlainFetch(const char *step)
    {
        for (qsizetype i = 0; i < requests().size(); ++i) {
            const std::vector<Row> expected = plainFetch(requests()[i]);
            EXPECT_FALSE(expected.empty()) << step << ", request " << i;
            EXPECT_EQ(rowsOf(main->fetch(requests()[i])), expected) << step << ", request " << i;
        }
    }
};

TEST_F(RegisteredObjectsFetchTest, AnswersTheRegisteredObjectsInTheStoresOrder)
{
    for (const FetchRequest &request : requests()) {
        const QList<ManagedObject *> first = main->fetch(request);
        const int fetches = main->storeFetchCount();
        const QList<ManagedObject *> again = main->fetch(request);
        EXPECT_EQ(again, first) << "the same objects, not new ones";
        EXPECT_EQ(main->storeFetchCount(), fetches + 1);
        EXPECT_EQ(rowsOf(again), plainFetch(request));
    }
}

TEST_F(RegisteredObjectsFetchTest, FollowsChangesSavedDeletedAndInsertedElsewhere)
{
    expectAsPlainFetch("as loaded");

    // Changed but not saved: judged by the current values, and equal to the store's answer once saved.
    QList<ManagedObject *> listed = main->fetch(requests()[0]);
    listed[3]->setValue(u"title"_s, u"Coffee changed"_s);
    listed[4]->setValue(u"date"_s, utc(2030, 1, 1));
    const std::vector<Row> changed = rowsOf(main->fetch(requests()[2]));
    EXPECT_NE(std::find(changed.begin(),
                        changed.end(),
                        Row{listed[3]->objectID().primaryKey(), u"Coffee changed"_s}),
              changed.end());
    EXPECT_EQ(rowsOf(main->fetch(requests()[0])).front().primaryKey, listed[4]->objectID().primaryKey());
    ASSERT_TRUE(main->save());
    expectAsPlainFetch("changed and saved");

    // Deleted: gone at once, and after the save.
    const std::int64_t deletedKey = listed[5]->objectID().primaryKey();
    main->deleteObject(listed[5]);
    for (const FetchRequest &request : requests())
        for (const Row &row : rowsOf(main->fetch(request)))
            EXPECT_NE(row.primaryKey, deletedKey);
    ASSERT_TRUE(main->save());
    expectAsPlainFetch("deleted and saved");

    // Inserted by a child context and saved through the main one.
    auto child = main->makePrivateChild();
    child->performAndWait([&] {
        ManagedObject *inserted = child->insertObject(document);
        inserted->setValue(u"title"_s, u"Coffee from the child"_s);
        inserted->setValue(u"date"_s, utc(2031, 1, 1));
        ASSERT_TRUE(child->save());
    });
    QCoreApplication::processEvents();
    ASSERT_TRUE(main->save());
    expectAsPlainFetch("inserted by a child");

    // Written into the store by another context the main one never heard of: read by primary key.
    auto other = ManagedObjectContext::makeMainContext(store);
    for (int i = 0; i < 20; ++i) {
        ManagedObject *inserted = other->insertObject(document);
        inserted->setValue(u"title"_s, u"Coffee elsewhere %1"_s.arg(i));
        inserted->setValue(u"date"_s, utc(2032, 1, 1));
    }
    ManagedObject *changedElsewhere = other->existingObject(listed[6]->objectID());
    ASSERT_NE(changedElsewhere, nullptr);
    other->deleteObject(changedElsewhere);
    ASSERT_TRUE(other->save());
    const std::vector<Row> all = rowsOf(main->fetch(requests()[0]));
    EXPECT_EQ(std::count_if(all.begin(),
                            all.end(),
                            [](const Row &row) { return row.title.startsWith(u"Coffee elsewhere"_s); }),
              20);
    EXPECT_EQ(
        std::count_if(all.begin(),
                      all.end(),
                      [&](const Row &row) { return row.primaryKey == listed[6]->objectID().primaryKey(); }),
        0);
    expectAsPlainFetch("written by another context");
}

TEST_F(RegisteredObjectsFetchTest, AContextHoldingFewOfTheRowsReadsThemWhole)
{
    auto fresh = ManagedObjectContext::makeMainContext(store);
    ASSERT_EQ(fresh->fetch(sorted(u"gross == 5"_s, u"date"_s, true)).size(), documentCount / 2);
    for (const FetchRequest &request : requests())
        EXPECT_EQ(rowsOf(fresh->fetch(request)), plainFetch(request));
}

} // namespace
