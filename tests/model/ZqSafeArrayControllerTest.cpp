// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqSafeArrayController.h"

#include "ModelTestSupport.h"
#include "model/ContactSchema.h"
#include "model/ModelPredicates.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks a list controller that refuses to fetch when it has no context, when its store is gone or
// after it has been invalidated. The guarded calls, fetch(), prepareContent() and
// defaultFetchRequest(), then log one debug line each, which the tests compare with these texts.
// zqForceLoad() takes its own path, with its own choice of records and a warning on failure. What
// happened is read from the visible titles, the reload count, the log and the number of fetches
// that reached the store.
const QString fetchBlocked = u"#safeArrayController fetch: blocked"_s;
const QString prepareBlocked = u"#safeArrayController prepareContent: blocked"_s;
const QString requestBlocked =
    u"#safeArrayController defaultFetchRequest: blocked, returning empty fetch request"_s;

class ZqSafeArrayControllerTest : public ModelFixture
{
protected:
    // Of the four records only Bravo and delta pass both predicates. Since delta is inserted
    // first, the order Bravo, delta also shows that the sort ran.
    void SetUp() override
    {
        for (const auto &[title, deleted, archived] :
             std::initializer_list<std::tuple<const char *, bool, bool>>{{"delta", false, false},
                                                                         {"Bravo", false, false},
                                                                         {"Gone", true, false},
                                                                         {"Old", false, true}}) {
            ContactSchema contact = insert<ContactSchema>();
            contact.setTitle(QString::fromLatin1(title));
            contact.setDeleted_(deleted);
            contact.setArchived(archived);
        }
        ASSERT_TRUE(main->save());
        // Configured as the library configures its lists.
        m_list.setContext(main.get());
        m_list.setSortDescriptors({zqSortByTitle()});
        m_list.setEntityName(QString::fromLatin1(ContactSchema::entityName));
        // The fetch predicate limits what is read from the store, the filter predicate what is
        // shown of it. The archived record is therefore loaded but hidden until the filter is
        // removed.
        m_list.setFetchPredicate(zqPredicateNotDeleted());
        m_list.setFilterPredicate(zqPredicateActive());
    }

    QStringList titles() const
    {
        QStringList result;
        for (int row = 0; row < m_list.rowCount(); ++row)
            result << m_list.data(m_list.index(row, 0)).toString();
        return result;
    }

    QStringList debugLines() const { return m_log.messages(ZqLogLevel_debug, u"#safeArrayController"_s); }

    ZqSafeArrayController m_list;
    ZqLogRecorder m_log;
};

TEST_F(ZqSafeArrayControllerTest, ForceLoadTakesEveryRecordNotDeletedWhateverTheFetchPredicate)
{
    // Matches none of the titles, so rows that appear anyway prove that the forced load does not
    // use this predicate.
    m_list.setFetchPredicate(Predicate::fromFormat(u"title == 'nothing'"_s));
    m_list.zqForceLoad();
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"delta"_s})) << "the filter still hides the archived one";

    // Without a filter the archived record shows up too. The deleted one stays out, because the
    // load itself leaves it out.
    m_list.setFilterPredicate(std::nullopt);
    m_list.zqForceLoad();
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"delta"_s, u"Old"_s}));
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(ZqSafeArrayControllerTest, UsableControllerFetchesAndPreparesItsContent)
{
    m_list.fetch();
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"delta"_s}));
    EXPECT_EQ(m_list.defaultFetchRequest().entityName, u"ContactSchema"_s);

    // Compared before and after one turn of the event loop, since prepareContent() only queues its
    // load.
    const int reloads = m_list.reloadCount();
    m_list.prepareContent();
    EXPECT_EQ(m_list.reloadCount(), reloads) << "prepared on the next event-loop turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(m_list.reloadCount(), reloads + 1);
    EXPECT_TRUE(debugLines().isEmpty());
}

TEST_F(ZqSafeArrayControllerTest, WithoutAContextEveryFetchIsBlocked)
{
    m_list.setContext(nullptr);
    // Read here so that earlier fetches do not count; only the difference matters.
    const int fetchesBefore = main->storeFetchCount();
    m_list.fetch();
    m_list.prepareContent();
    const FetchRequest request = m_list.defaultFetchRequest();
    // A blocked request names no entity and carries a predicate that is false for each record, so
    // it cannot select anything.
    EXPECT_TRUE(request.entityName.isEmpty());
    ASSERT_TRUE(request.predicate);
    EXPECT_EQ(request.predicate->kind(), Predicate::Kind::falsePredicate);
    EXPECT_EQ(debugLines(), (QStringList{fetchBlocked, prepareBlocked, requestBlocked}));

    const qsizetype linesBefore = m_log.lines().size();
    m_list.zqForceLoad();
    EXPECT_EQ(m_log.lines().size(), linesBefore) << "nothing to load, nothing logged";
    EXPECT_EQ(m_list.rowCount(), 0);
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);

    m_list.setContext(main.get()); // a context again: usable again
    m_list.fetch();
    EXPECT_EQ(m_list.rowCount(), 2);
}

TEST_F(ZqSafeArrayControllerTest, InvalidatedControllerNeverFetchesAgain)
{
    m_list.zqForceLoad();
    m_list.prepareContent(); // queued before the invalidation: must not run after it
    QSignalSpy resets(&m_list, &QAbstractItemModel::modelReset);
    m_list.zqInvalidate();
    m_list.zqInvalidate();
    EXPECT_TRUE(m_list.isInvalidated());
    EXPECT_EQ(resets.count(), 1) << "the second invalidation does nothing";

    // Taken after the first load, so an equal number at the end means that nothing reached the
    // store since the invalidation.
    const int fetchesBefore = main->storeFetchCount();
    // Gives the load queued before the invalidation its turn; it has to drop out without a fetch
    // and without a log line.
    QCoreApplication::processEvents();
    // Invalidation is final: a new context makes a controller that merely lacked one usable again,
    // but not this one.
    m_list.setContext(main.get());
    m_list.prepareContent();
    m_list.fetch();
    const FetchRequest request = m_list.defaultFetchRequest();
    ASSERT_TRUE(request.predicate);
    EXPECT_EQ(request.predicate->kind(), Predicate::Kind::falsePredicate);
    m_list.zqForceLoad();
    QCoreApplication::processEvents();
    EXPECT_EQ(debugLines(), (QStringList{prepareBlocked, fetchBlocked, requestBlocked}));
    EXPECT_EQ(m_list.rowCount(), 0);
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);
}

TEST_F(ZqSafeArrayControllerTest, RemovedStoreBlocksFetchesAndKeepsTheContent)
{
    // Fills the list first, so that there is content which the blocked calls could lose.
    m_list.zqForceLoad();
    // The context is still set, so the guard has to notice the missing store as well.
    store->removeFromCoordinator();
    m_list.fetch();
    m_list.prepareContent();
    EXPECT_EQ(debugLines(), (QStringList{fetchBlocked, prepareBlocked}));
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"delta"_s}));

    // The direct load has no guard: it tries, fails and says so.
    m_list.zqForceLoad();
    EXPECT_EQ(m_log.messages(ZqLogLevel_warning, u"Failed to fetch data: "_s).size(), 1);
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"delta"_s}));
}

TEST_F(ZqSafeArrayControllerTest, FailedForceLoadIsLoggedAndKeepsTheContent)
{
    m_list.zqForceLoad();
    // A sort key that the entity does not have makes the fetch fail. The rows of the load before
    // must survive that.
    m_list.setSortDescriptors({{u"noSuchKey"_s}});
    m_list.zqForceLoad();
    EXPECT_EQ(m_log.messages(ZqLogLevel_warning, u"Failed to fetch data: "_s).size(), 1);
    EXPECT_EQ(titles(), (QStringList{u"Bravo"_s, u"delta"_s}));
}

// A context alone is not enough: without an entity name the load ends before it asks the store.
TEST_F(ZqSafeArrayControllerTest, ControllerWithoutEntityLoadsNothing)
{
    ZqSafeArrayController bare;
    bare.setContext(main.get());
    const int fetchesBefore = main->storeFetchCount();
    bare.zqForceLoad();
    EXPECT_EQ(bare.rowCount(), 0);
    EXPECT_EQ(main->storeFetchCount(), fetchesBefore);
}

} // namespace
