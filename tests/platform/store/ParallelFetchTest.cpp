// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContextTestSupport.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ParallelFetchPrivate.h"
#include "platform/store/Predicate.h"
#include "platform/store/SqliteReadersPrivate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// A plain connection to the store's file, as another process would write it.
class OtherWriter
{
public:
    OtherWriter(const QString &path, int busyTimeoutMs)
    {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
    }

    ~OtherWriter() { sqlite3_close(m_db); }

    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    int execute(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
};

// Counts the readers started by the fetches of a test, and leaves the store's switches as they were.
class ParallelFetchTest : public testing::Test, protected ContextFixtureBase
{
protected:
    void SetUp() override
    {
        ParallelFetch::fewestRows() = 100;
        SqliteReaders::readerStartedHook() = [this](size_t started) {
            m_started = std::max(m_started, started);
            if (m_betweenReaders)
                m_betweenReaders(started);
        };
    }

    void TearDown() override
    {
        SqliteReaders::readerStartedHook() = {};
        ParallelFetch::enabled() = true;
        ParallelFetch::fewestRows() = m_fewestRows;
    }

    // More documents than the lowered threshold, their keys spread wide (the key table is moved on
    // between batches), with ties and nil among dates and titles, and a few contacts among them.
    void seedLibrary()
    {
        // Case and accents apart, some of them the same in the user's language.
        const QStringList
            titles{u"Äpfel"_s, u"apfel"_s, u"Zebra"_s, u"zebra"_s, u"Öl"_s, u"oel"_s, u"Banane"_s};
        for (int batch = 0; batch < 4; ++batch) {
            QList<QList<std::pair<const char *, StoreValue>>> rows;
            for (int i = 0; i < 40; ++i) {
                const int n = batch * 40 + i;
                rows.append(
                    {{"uid", u"D%1"_s.arg(n)},
                     {"title", n % 7 == 0 ? StoreValue() : StoreValue(titles[n % titles.size()])},
                     {"gross", dec(n % 2 ? "10.5" : "9.25")},
                     {"date", n % 9 == 0 ? StoreValue() : StoreValue(utc(2024, 1 + n % 3, 1 + n % 4))},
                     {"star", n % 3 == 0},
                     {"deleted_", n % 11 == 0},
                     {"statusCode", n % 4}});
            }
            seed(u"DocumentSchema"_s, rows);
            seed(u"ContactSchema"_s, {{{"uid", u"C%1"_s.arg(batch)}, {"title", u"Contact"_s}}});
            OtherWriter keys(store->path(), 5000);
            ASSERT_EQ(keys.execute("UPDATE record_keys SET highest = highest + 9000"), SQLITE_OK);
        }
    }

    std::vector<StoreRecord> fetchThroughOneConnection(const FetchRequest &request)
    {
        ParallelFetch::enabled() = false;
        std::vector<StoreRecord> records = store->fetch(request);
        ParallelFetch::enabled() = true;
        return records;
    }

    // What `fetch` answers once it was read in parts. The store's own background merging of the search
    // index holds the file's write lock for moments after saves, and a fetch that finds it held reads
    // through the one connection: it is asked again then, as a fetch a moment later is read in parts.
    template <typename Fetch> auto inParts(Fetch fetch)
    {
        auto answer = fetch();
        for (int attempt = 0; attempt < 100 && m_started == 0; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            answer = fetch();
        }
        return answer;
    }

    std::vector<StoreRecord> fetchInParts(const FetchRequest &request)
    {
        return inParts([&] { return store->fetch(request); });
    }

    const std::int64_t m_fewestRows = ParallelFetch::fewestRows();
    size_t m_started = 0;
    std::function<void(size_t)> m_betweenReaders;
};

void expectSameRecords(const std::vector<StoreRecord> &actual, const std::vector<StoreRecord> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i].primaryKey(), expected[i].primaryKey()) << "at " << i;
        ASSERT_EQ(&actual[i].entity(), &expected[i].entity());
        const auto &attributes = actual[i].entity().attributes();
        for (size_t a = 0; a < attributes.size(); ++a) {
            if (!attributes[a].loadsOnRead) {
                EXPECT_EQ(actual[i].value(static_cast<int>(a)), expected[i].value(static_cast<int>(a)))
                    << attributes[a].name.toStdString() << " of " << actual[i].primaryKey();
            }
        }
    }
}

struct FetchCase {
    const char *name;
    const char *entity;
    const char *predicate; // nullptr: none
    QList<SortDescriptor> sort;
    int limit;
    bool parallel; // read in parts
};

class ParallelFetchCaseTest : public ParallelFetchTest, public testing::WithParamInterface<FetchCase>
{
};

TEST_P(ParallelFetchCaseTest, AnswersWhatTheOneConnectionAnswers)
{
    seedLibrary();
    const FetchCase &fetchCase = GetParam();
    FetchRequest request{QString::fromLatin1(fetchCase.entity)};
    if (fetchCase.predicate)
        request.predicate = Predicate::fromFormat(QString::fromLatin1(fetchCase.predicate));
    request.sortDescriptors = fetchCase.sort;
    request.fetchLimit = fetchCase.limit;

    const std::vector<StoreRecord> expected = fetchThroughOneConnection(request);
    ASSERT_EQ(m_started, 0u);
    const std::vector<StoreRecord> records =
        fetchCase.parallel ? fetchInParts(request) : store->fetch(request);
    EXPECT_EQ(m_started > 1, fetchCase.parallel);
    EXPECT_FALSE(expected.empty());
    expectSameRecords(records, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Requests,
    ParallelFetchCaseTest,
    testing::Values(FetchCase{"everything", "BaseSchema", nullptr, {}, 0, true},
                    FetchCase{"documents", "DocumentSchema", nullptr, {}, 0, true},
                    FetchCase{"liveByDateNewestFirst",
                              "DocumentSchema",
                              "(deleted_ <> TRUE)",
                              {{u"date"_s, false}},
                              0,
                              true},
                    FetchCase{"byTitleThenDate",
                              "DocumentSchema",
                              nullptr,
                              {{u"title"_s, true}, {u"date"_s, false}},
                              0,
                              true},
                    FetchCase{"starredByStatusTiesDescending",
                              "DocumentSchema",
                              "star == TRUE",
                              {{u"statusCode"_s, true}, {u"title"_s, false}},
                              0,
                              true},
                    FetchCase{"limited", "DocumentSchema", nullptr, {{u"date"_s, true}}, 25, false},
                    FetchCase{"localizedTitlesNewestFirst",
                              "DocumentSchema",
                              nullptr,
                              {{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive},
                               {u"date"_s, false}},
                              0,
                              true},
                    FetchCase{"byDecimal", "DocumentSchema", nullptr, {{u"gross"_s, true}}, 0, false}),
    [](const testing::TestParamInfo<FetchCase> &info) { return std::string(info.param.name); });

TEST_F(ParallelFetchTest, AFewRowsOfTheEntityAreReadThroughTheOneConnection)
{
    seedLibrary();
    EXPECT_EQ(store->fetch({u"ContactSchema"_s}).size(), 4u);
    EXPECT_EQ(m_started, 0u);
    EXPECT_EQ(fetchInParts({u"DocumentSchema"_s, Predicate::fromFormat(u"uid == 'D3'"_s)}).size(), 1u);
    EXPECT_GT(m_started, 1u) << "the predicate is not counted beforehand";
}

TEST_F(ParallelFetchTest, KeysSpanningTheWholeIntegersAreReadInParts)
{
    seedLibrary();
    {
        OtherWriter writer(store->path(), 5000);
        ASSERT_EQ(writer.execute("INSERT INTO records (pk, entity, uid) VALUES (-9223372036854775808, "
                                 "'DocumentSchema', 'lowest'), (9223372036854775807, 'DocumentSchema', "
                                 "'highest')"),
                  SQLITE_OK);
    }
    for (const FetchRequest &request :
         {FetchRequest{u"DocumentSchema"_s},
          FetchRequest{u"DocumentSchema"_s, std::nullopt, {{u"date"_s, false}}}}) {
        m_started = 0;
        const std::vector<StoreRecord> records = fetchInParts(request);
        EXPECT_GT(m_started, 1u);
        expectSameRecords(records, fetchThroughOneConnection(request));
        EXPECT_EQ(records.size(), 162u);
    }
}

TEST_F(ParallelFetchTest, AWriterCommittingBetweenReaderStartsIsSeenByNoPart)
{
    seedLibrary();
    const FetchRequest request{u"DocumentSchema"_s, std::nullopt, {{u"date"_s, false}}};
    const std::vector<StoreRecord> before = fetchThroughOneConnection(request);

    // Between the first reader's start and the others', one writer tries once and one keeps trying: the
    // first is refused, the second commits only once every reader has its snapshot.
    OtherWriter impatient(store->path(), 0);
    std::jthread patient;
    int refused = SQLITE_OK;
    m_betweenReaders = [&](size_t started) {
        if (started != 1)
            return;
        refused = impatient.execute("UPDATE records SET title = 'changed'");
        patient = std::jthread([path = store->path()] {
            OtherWriter writer(path, 5000);
            EXPECT_EQ(writer.execute("BEGIN; UPDATE records SET title = 'later'; DELETE FROM records WHERE "
                                     "pk % 2 = 0; COMMIT"),
                      SQLITE_OK);
        });
    };
    const std::vector<StoreRecord> during = fetchInParts(request);
    ASSERT_GT(m_started, 1u);
    EXPECT_EQ(refused, SQLITE_BUSY);
    expectSameRecords(during, before);

    patient.join();
    m_betweenReaders = {};
    const std::vector<StoreRecord> after = store->fetch(request);
    ASSERT_EQ(after.size(), (before.size() + 1) / 2);
    for (const StoreRecord &record : after)
        EXPECT_EQ(record.value(u"title"_s), StoreValue(u"later"_s));
    expectSameRecords(after, fetchThroughOneConnection(request));
}

TEST_F(ParallelFetchTest, AWriteUnderWayElsewhereLeavesTheFetchToTheOneConnectionWithoutWaiting)
{
    seedLibrary();
    const FetchRequest request{u"DocumentSchema"_s};
    const std::vector<StoreRecord> expected = fetchThroughOneConnection(request);
    OtherWriter writer(store->path(), 0);
    ASSERT_EQ(writer.execute("BEGIN IMMEDIATE; UPDATE records SET title = 'uncommitted'"), SQLITE_OK);
    const std::vector<StoreRecord> records = store->fetch(request);
    EXPECT_EQ(m_started, 0u);
    expectSameRecords(records, expected);
    EXPECT_EQ(writer.execute("ROLLBACK"), SQLITE_OK);
}

TEST_F(ParallelFetchTest, AContextWithUnsavedChangesAnswersAsThroughTheOneConnection)
{
    seedLibrary();
    const auto answer = [this] {
        FetchRequest request{u"DocumentSchema"_s,
                             Predicate::fromFormat(u"(deleted_ <> TRUE)"_s),
                             {{u"date"_s, false}, {u"title"_s, true}}};
        QList<std::pair<std::int64_t, StoreValue>> answered;
        for (ManagedObject *object : main->fetch(request))
            answered.append({object->objectID().primaryKey(), object->value(u"title"_s)});
        return answered;
    };
    const QList<ManagedObject *> documents = main->fetch({u"DocumentSchema"_s});
    ASSERT_GT(documents.size(), 100);
    const std::int64_t changed = documents[3]->objectID().primaryKey();
    const std::int64_t flagged = documents[5]->objectID().primaryKey();
    const std::int64_t removed = documents[8]->objectID().primaryKey();
    documents[3]->setValue(u"title"_s, u"Changed"_s);
    documents[5]->setValue(u"deleted_"_s, true);
    main->deleteObject(documents[8]);
    main->insertObject(u"DocumentSchema"_s)->setValue(u"date"_s, utc(2024, 2, 2));

    m_started = 0;
    const auto readInParts = inParts(answer);
    EXPECT_GT(m_started, 1u);
    ParallelFetch::enabled() = false;
    const auto throughOne = answer();
    ParallelFetch::enabled() = true;
    EXPECT_EQ(readInParts, throughOne);
    const auto keyed = [&readInParts](std::int64_t key) {
        return std::ranges::find(readInParts, key, &std::pair<std::int64_t, StoreValue>::first);
    };
    ASSERT_NE(keyed(changed), readInParts.end());
    EXPECT_EQ(keyed(changed)->second, StoreValue(u"Changed"_s));
    EXPECT_EQ(keyed(flagged), readInParts.end());
    EXPECT_EQ(keyed(removed), readInParts.end());
}

} // namespace
