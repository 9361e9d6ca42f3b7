// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContextTestSupport.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"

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
    // Many documents on few days, and records of another entity; closing leaves the planner's figures.
    ContextFixtureBase fixture;
    QList<QList<std::pair<const char *, StoreValue>>> documents;
    for (int i = 0; i < 400; ++i)
        documents.append({{"date", utc(2024, 1, 1 + i % 7)},
                          {"paymentDate", utc(2024, 2, 1 + i % 3)},
                          {"deleted_", i % 20 == 0},
                          {"archived", i % 25 == 0},
                          {"gross", dec("1.5")}});
    fixture.seed(u"DocumentSchema"_s, documents);
    fixture.seed(u"TagSchema"_s,
                 QList<QList<std::pair<const char *, StoreValue>>>(40, {{"title", u"tag"_s}}));
    const std::shared_ptr<const ModelDescription> model = fixture.store->sharedModel();
    const QString path = fixture.folder.filePath(u"library.sqlite"_s);
    fixture.main.reset();
    fixture.store.reset();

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
