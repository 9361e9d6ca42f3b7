// SPDX-License-Identifier: AGPL-3.0-or-later
#include "StoreTestModel.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// What SQLite plans for the fetch, one line per step, on a connection of its own.
QStringList planOf(const QString &path, const CompiledFetch &fetch)
{
    SqliteDatabase db(path, false);
    registerStoreFunctions(db.handle());
    SqliteStatement statement(db.handle(), u"EXPLAIN QUERY PLAN "_s + fetch.sql);
    bindAll(statement, fetch.bindings);
    QStringList steps;
    while (statement.step())
        steps.append(statement.text(3));
    return steps;
}

TEST(FetchCompilerTest, SortsOnAnIndexedKeyReadTheIndexInOrderWithTheirTies)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"library.sqlite"_s);
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    {
        // Many documents on few days, and records of other entities; closing leaves the planner's figures.
        SqliteStore store(path, model);
        std::vector<StoreRecord> records;
        for (int i = 0; i < 400; ++i)
            records.push_back(makeRecord(model,
                                         u"DocumentSchema"_s,
                                         {{"date", utc(2024, 1, 1 + i % 7)},
                                          {"paymentDate", utc(2024, 2, 1 + i % 3)},
                                          {"deleted_", i % 20 == 0},
                                          {"archived", i % 25 == 0},
                                          {"gross", dec("1.5")}}));
        for (int i = 0; i < 40; ++i)
            records.push_back(makeRecord(model, u"TagSchema"_s, {{"title", u"tag"_s}}));
        StoreChanges changes;
        for (const StoreRecord &record : records)
            changes.inserted.push_back(&record);
        store.save(changes);
    }

    struct Case {
        QString predicate;
        SortDescriptor sort;
        int limit;
        bool sortsInATree;
    };

    const std::vector<Case> cases{
        // The document list, newest first, and the live documents oldest first.
        {u"(deleted_ <> TRUE)"_s, {u"date"_s, false}, 0, false},
        {u"(deleted_ <> TRUE AND archived <> TRUE)"_s, {u"date"_s, true}, 0, false},
        {u"(deleted_ <> TRUE)"_s, {u"paymentDate"_s, true}, 0, false},
        {u"(deleted_ <> TRUE)"_s, {u"paymentDate"_s, false}, 10, false},
        // A key without an index is sorted, as it must be (and shows the check sees it).
        {u"(deleted_ <> TRUE)"_s, {u"gross"_s, false}, 0, true},
    };
    for (const Case &c : cases) {
        FetchRequest request{u"DocumentSchema"_s, Predicate::fromFormat(c.predicate), {c.sort}, c.limit};
        const CompiledFetch fetch = compileFetch(request, *model);
        const QStringList plan = planOf(path, fetch);
        SCOPED_TRACE(QString(fetch.sql + u"\n"_s + plan.join(u'\n')).toStdString());
        ASSERT_FALSE(plan.isEmpty());
        EXPECT_EQ(plan.join(u'\n').contains(u"TEMP B-TREE"_s), c.sortsInATree);
    }
}

} // namespace
