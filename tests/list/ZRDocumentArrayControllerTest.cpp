// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ZRDocumentArrayController.h"

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "list/SearchPredicateBuilder.h"
#include "model/ModelTestSupport.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs the list's array controller over ten saved documents and a deleted one, and checks sorting,
// selection, posted notifications, logging and the refusal to work without a context. The
// controller asks a delegate for its context, and the delegate yields null while m_available is
// false, so a test can let the context appear late. Tests usually attach, fetch and then read
// rows, the post counter or the lines logged since m_log was last created. The final test builds
// its own stack instead and compares typed searches with a fresh context's fetch.
class ZRDocumentArrayControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        // Neither sorted nor in one case: a list left in insertion order fails, and so does a
        // case-sensitive sort, which would put Bravo before alpha.
        for (const char *title :
             {"delta", "Bravo", "alpha", "Charlie", "echo", "Foxtrot", "golf", "Hotel", "india", "Juliett"}) {
            DocumentSchema document = insert<DocumentSchema>();
            document.setTitle(QString::fromLatin1(title));
        }
        // Deleted documents are never listed.
        DocumentSchema deleted = insert<DocumentSchema>();
        // This title would sort ahead of alpha, so a deleted document that slipped through would
        // show up in row 0 and make eleven rows.
        deleted.setTitle(u"aardvark"_s);
        deleted.setDeleted_(true);
        ASSERT_TRUE(main->save());
        m_list.setSortDescriptors({{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}});
        // The flag is read at each call, not captured as a value, so changing it later takes
        // effect on the controller's next question.
        m_list.setDelegate([this] { return m_available ? main.get() : nullptr; });
        // Limited to posts sent by m_list. The fixture itself is the observer key, which TearDown
        // uses to remove the callback.
        ZqNotificationCenter::defaultCenter().addObserver(this,
                                                          zq_didUpdateDocumentsSelection,
                                                          &m_list,
                                                          [this](const auto &) { ++m_posts; });
    }

    // The default center is shared and outlives the fixture; a callback left behind would count
    // into a destroyed object.
    void TearDown() override { ZqNotificationCenter::defaultCenter().removeObserver(this); }

    QStringList titles(const QList<DocumentSchema> &documents) const
    {
        QStringList result;
        for (const DocumentSchema &document : documents)
            result << document.title();
        return result;
    }

    void select(std::initializer_list<int> rows)
    {
        // The rows are gathered first and applied in one call, so the selection model reports one
        // change however many rows are given. The post counts below depend on that.
        QItemSelection selection;
        for (int row : rows)
            selection.select(m_list.index(row, 0), m_list.index(row, 0));
        m_list.selectionModel()->select(selection,
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Covers the time since the recorder was created, so a test that wants only later lines calls
    // m_log.emplace() first.
    QStringList debugLines() const { return m_log->messages(ZqLogLevel_debug, u"#arrayController"_s); }

    // As a member of the derived fixture, the list is destroyed before the context held by the
    // base.
    ZRDocumentArrayController m_list;
    std::optional<ZqLogRecorder> m_log{std::in_place};
    bool m_available = true;
    int m_posts = 0;
};

TEST_F(ZRDocumentArrayControllerTest, SortsByLocalizedTitleAndWorksOnTheSelectionOrAll)
{
    m_list.attachToContext();
    m_list.fetch();
    const QStringList all{u"alpha"_s,
                          u"Bravo"_s,
                          u"Charlie"_s,
                          u"delta"_s,
                          u"echo"_s,
                          u"Foxtrot"_s,
                          u"golf"_s,
                          u"Hotel"_s,
                          u"india"_s,
                          u"Juliett"_s};
    EXPECT_EQ(titles(m_list.arrangedDocuments()), all);
    EXPECT_EQ(titles(m_list.activeRecords()), all);
    // With nothing selected the list counts as fully selected, in line with activeRecords falling
    // back to all rows.
    EXPECT_TRUE(m_list.isFullySelected());

    // Given out of order on purpose: the active records come back in list order, rows 1, 4 and 7,
    // not in the order of selection.
    select({7, 1, 4});
    EXPECT_EQ(titles(m_list.activeRecords()), (QStringList{u"Bravo"_s, u"echo"_s, u"Hotel"_s}));
    EXPECT_FALSE(m_list.isFullySelected());

    select({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_TRUE(m_list.isFullySelected());
}

TEST_F(ZRDocumentArrayControllerTest, SelectionChangesPostAndContentChangesOnlyWithoutSelection)
{
    m_list.attachToContext();
    m_list.fetch();
    // Attaching and fetching may have posted already; counting starts with the selection.
    m_posts = 0;
    select({1, 2, 3});
    EXPECT_EQ(m_posts, 1);

    // A new filter keeps the three selected documents: no post.
    m_list.safeSetFilterPredicate(Predicate::fromFormat(u"title <> %@"_s, {u"Juliett"_s}));
    // The filter drops only Juliett in row 9, which is not among the selected rows 1 to 3.
    EXPECT_EQ(m_list.rowCount(), 9);
    EXPECT_EQ(m_posts, 1);

    // Clearing is itself a selection change and posts once. From here on nothing is selected, so a
    // change of content posts too.
    m_list.selectionModel()->clearSelection();
    EXPECT_EQ(m_posts, 2);
    m_list.safeSetFilterPredicate(std::nullopt);
    EXPECT_EQ(m_list.rowCount(), 10);
    // A lower bound, because the test does not fix how many posts one change of content causes.
    EXPECT_GE(m_posts, 3);
}

TEST_F(ZRDocumentArrayControllerTest, RefusesEveryFetchAfterInvalidation)
{
    m_list.attachToContext();
    m_list.fetch();
    m_list.invalidateController();
    // The second call checks that invalidating twice does no harm.
    m_list.invalidateController();
    EXPECT_TRUE(m_list.isInvalidatedController());
    m_log.emplace();
    m_list.fetch();
    m_list.prepareContent();
    // Even a blocked controller returns a usable request: it has no entity name, and its false
    // predicate matches nothing.
    const FetchRequest request = m_list.defaultFetchRequest();
    EXPECT_TRUE(request.entityName.isEmpty());
    ASSERT_TRUE(request.predicate);
    EXPECT_EQ(request.predicate->kind(), Predicate::Kind::falsePredicate);
    // The context is reported as nil although the delegate could still supply one, so invalidation
    // cannot be undone by a later fetch.
    EXPECT_EQ(
        debugLines(),
        (QStringList{u"#arrayController fetch: blocked (isInvalidated=true, moc=nil)"_s,
                     u"#arrayController prepareContent: blocked (isInvalidated=true, moc=nil)"_s,
                     u"#arrayController defaultFetchRequest: blocked, returning empty fetch request"_s}));
    EXPECT_EQ(m_list.rowCount(), 0);

    m_log.emplace();
    // The safe variants stay silent after invalidation, unlike the plain calls above, which each
    // log a line.
    m_list.safeFetch();
    m_list.safeSetFilterPredicate(Predicate::falsePredicate());
    EXPECT_TRUE(m_log->messages(ZqLogLevel_debug).isEmpty());
    EXPECT_TRUE(m_log->messages(ZqLogLevel_warning).isEmpty());
}

TEST_F(ZRDocumentArrayControllerTest, AttachesWhenTheContextAppears)
{
    m_available = false;
    m_list.attachToContext();
    EXPECT_EQ(
        m_log->messages(ZqLogLevel_warning, u"#arrayController"_s),
        QStringList{
            u"#arrayController attachToContext: the library has no main context yet; the list attaches on its next fetch"_s});
    // Blocked for lack of a context, not for good: the line says isInvalidated=false, which is
    // what lets the later fetch succeed.
    m_list.fetch();
    EXPECT_EQ(debugLines(), QStringList{u"#arrayController fetch: blocked (isInvalidated=false, moc=nil)"_s});
    EXPECT_EQ(m_list.rowCount(), 0);

    m_available = true;
    m_posts = 0;
    // No second attachToContext is needed; this fetch attaches by itself.
    m_list.fetch();
    EXPECT_EQ(m_list.rowCount(), 10);
    select({0});
    // One post for the rows arriving while nothing is selected, one for selecting row 0.
    EXPECT_EQ(m_posts, 2);
}

TEST_F(ZRDocumentArrayControllerTest, SafeOperationsTurnFailuresIntoWarnings)
{
    m_list.attachToContext();
    // The document has no such key. The failure must end as a single warning and not leave the
    // call.
    m_list.safeSetFilterPredicate(Predicate::fromFormat(u"noSuchKey == 1"_s));
    EXPECT_EQ(m_log->messages(ZqLogLevel_warning, u"#arrayController setFilterPredicate error: "_s).size(),
              1);
}

// A list of a few hundred documents, loaded and then searched letter by letter: each content is the
// one a context holding nothing fetches with the same request, while documents change, go and come.
TEST(ZRDocumentArrayControllerSearchTest, TypedSearchesListWhatAFreshFetchFinds)
{
    ModelStack stack;
    const QStringList words{u"coffee"_s, u"cocoa"_s, u"train"_s, u"office"_s, u"lunch"_s};
    // The words repeat every five documents and the coffee content every three, so some match
    // through content alone: number 3 is titled "office 3". Multiples of 37 from 0 to 370 are
    // deleted, 11 in all, which leaves 389 rows.
    for (int i = 0; i < 400; ++i) {
        DocumentSchema document = stack.insert<DocumentSchema>();
        document.setTitle(words.at(i % words.size()) + u' ' + QString::number(i));
        document.setContent(i % 3 ? u"ticket"_s : u"a cup of coffee"_s);
        document.setDeleted_(i % 37 == 0);
    }
    ASSERT_TRUE(stack.main->save());
    ZRDocumentArrayController list;
    list.setSortDescriptors({{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}});
    list.setDelegate([&stack] { return stack.main.get(); });
    list.attachToContext();
    list.fetch();
    ASSERT_GT(list.rowCount(), 350);

    // Objects from two contexts are never the same instance, so the lists are compared by uid,
    // order included.
    const auto uidsOf = [](const QList<DocumentSchema> &documents) {
        QStringList uids;
        for (const DocumentSchema &document : documents)
            uids << document.uid();
        return uids;
    };
    const auto expectAsFreshFetch = [&](const char *step) {
        // Each text narrows the one before, as in typing. The empty one at the end removes the
        // filter, so the next step starts from the whole list.
        for (const QString &typed : {u"c"_s, u"co"_s, u"cof"_s, u"coffee"_s, QString()}) {
            list.safeSetFilterPredicate(
                typed.isEmpty() ? std::nullopt : SearchPredicateBuilder(stack.main.get()).predicate(typed));
            // A new context for each text holds no objects yet, so its answer comes from the
            // store. It uses the list's own request, with the same filter and sort order.
            auto fresh = ManagedObjectContext::makeMainContext(stack.store);
            QStringList expected;
            for (ManagedObject *object : fresh->fetch(list.defaultFetchRequest()))
                expected << DocumentSchema(object).uid();
            // Two empty results would agree without proving anything.
            EXPECT_FALSE(expected.isEmpty()) << step << " " << typed.toStdString();
            EXPECT_EQ(uidsOf(list.arrangedDocuments()), expected) << step << " " << typed.toStdString();
        }
    };
    expectAsFreshFetch("loaded");

    // Changed and not saved yet: the list judges it by its new title; saved, the store agrees.
    DocumentSchema changed = list.arrangedDocuments().at(5);
    changed.setTitle(u"coffee changed"_s);
    list.safeSetFilterPredicate(SearchPredicateBuilder(stack.main.get()).predicate(u"changed"_s));
    EXPECT_EQ(uidsOf(list.arrangedDocuments()), QStringList{changed.uid()});
    ASSERT_TRUE(stack.main->save());
    expectAsFreshFetch("changed");

    DocumentSchema deleted = list.arrangedDocuments().at(7);
    deleted.setDeleted_(true);
    ASSERT_TRUE(stack.main->save());
    expectAsFreshFetch("deleted");

    // Written by another context over the same store, which the main one never hears of.
    auto other = ManagedObjectContext::makeMainContext(stack.store);
    // Insert defaults are installed per context, so this one needs its own before it inserts.
    BaseSchema::installInsertDefaults(*other);
    for (int i = 0; i < 10; ++i)
        DocumentSchema(other->insertObject(QString::fromLatin1(DocumentSchema::entityName)))
            .setTitle(u"coffee elsewhere %1"_s.arg(i));
    ASSERT_TRUE(other->save());
    expectAsFreshFetch("inserted elsewhere");
}

} // namespace
