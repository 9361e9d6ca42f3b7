// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ContextTestSupport.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ParallelFetchPrivate.h"
#include "platform/store/ParallelKeyFetchPrivate.h"
#include "platform/store/Predicate.h"
#include "platform/store/SqliteReadersPrivate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// A plain connection to the store's file, as another process would write it.
class OtherWriter
{
public:
    // Takes the timeout per connection: 0 makes a locked file fail at once with SQLITE_BUSY, while
    // 5000 keeps trying for up to five seconds.
    OtherWriter(const QString &path, int busyTimeoutMs)
    {
        // EXPECT is used since ASSERT returns from its function, which a constructor does not
        // allow. `sqlite3_open` wants the path in UTF-8.
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
    }

    // Closing also rolls back a transaction still open, so a test that ends early leaves no write
    // lock behind.
    ~OtherWriter() { sqlite3_close(m_db); }

    // A copy would close the same connection a second time.
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    // Hands the result code back instead of checking it, as one test expects SQLITE_BUSY. `sql`
    // may hold several statements; the first that fails ends the run.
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
        // Lowered so that the 160 seeded documents, and key lists of 20 or more, are enough to be
        // read in parts.
        ParallelFetch::fewestRows() = 100;
        ParallelKeyFetch::fewestKeys() = 20;
        SqliteReaders::readerStartedHook() = [this](size_t started) {
            // Keeps the highest count over all fetches since the last reset. A test that measures
            // a second fetch has to set `m_started` back to 0 first.
            m_started = std::max(m_started, started);
            if (m_betweenReaders)
                m_betweenReaders(started);
        };
    }

    void TearDown() override
    {
        // The hook captures this fixture and lives in a static, so it has to go before the fixture
        // does.
        SqliteReaders::readerStartedHook() = {};
        // The switches are turned on here too because a test may have left them off, either by
        // design or by stopping at a failed ASSERT.
        ParallelFetch::enabled() = true;
        ParallelFetch::fewestRows() = m_fewestRows;
        ParallelKeyFetch::enabled() = true;
        ParallelKeyFetch::fewestKeys() = m_fewestKeys;
    }

    // More documents than the lowered threshold, their keys spread wide (the key table is moved on
    // between batches), with ties and nil among dates and titles, and a few contacts among them.
    void seedLibrary()
    {
        // Case and accents apart, some of them the same in the user's language.
        const QStringList
            titles{u"Äpfel"_s, u"apfel"_s, u"Zebra"_s, u"zebra"_s, u"Öl"_s, u"oel"_s, u"Banane"_s};
        // Four batches of 40 documents and one contact each: 160 documents and 4 contacts.
        for (int batch = 0; batch < 4; ++batch) {
            QList<QList<std::pair<const char *, StoreValue>>> rows;
            for (int i = 0; i < 40; ++i) {
                const int n = batch * 40 + i;
                // The remainders set how often values repeat. Document 5 gets the title "oel",
                // gross 10.5, the date 2024-03-02, no star and status 1; document 9 has no date
                // and document 7 no title. With at most 12 different dates there are many ties,
                // which show whether parts are merged in the right order.
                rows.append(
                    {{"uid", u"D%1"_s.arg(n)},
                     {"title", n % 7 == 0 ? StoreValue() : StoreValue(titles[n % titles.size()])},
                     {"gross", dec(n % 2 ? "10.5" : "9.25")},
                     {"date", n % 9 == 0 ? StoreValue() : StoreValue(utc(2024, 1 + n % 3, 1 + n % 4))},
                     {"star", n % 3 == 0},
                     {"deleted_", n % 11 == 0},
                     {"statusCode", n % 4}});
            }
            // `seed` returns the new keys, and appending batch after batch keeps `m_documents`
            // ascending, which the binary search in the key tests relies on.
            std::ranges::copy(seed(u"DocumentSchema"_s, rows), std::back_inserter(m_documents));
            std::ranges::copy(
                seed(u"ContactSchema"_s, {{{"uid", u"C%1"_s.arg(batch)}, {"title", u"Contact"_s}}}),
                std::back_inserter(m_contacts));
            // Raises the highest used key by 9000 between batches, so the documents lie in four
            // dense groups with wide gaps. The timeout lets this write wait for the store's own
            // background work.
            OtherWriter keys(store->path(), 5000);
            ASSERT_EQ(keys.execute("UPDATE record_keys SET highest = highest + 9000"), SQLITE_OK);
        }
    }

    std::vector<StoreRecord> fetchThroughOneConnection(const FetchRequest &request)
    {
        // The switch is shared by all fetches, so it is turned back on at once; should the fetch
        // throw, `TearDown` does it.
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
        // Relies on `m_started` being 0 on entry, otherwise a fallback would pass unnoticed. Waits
        // about two seconds in all, then returns the last answer, so the caller still has to check
        // `m_started`. As `fetch` may run many times, it has to give the same answer on each run.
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

    std::vector<StoreRecord> byKeysThroughOneConnection(const std::vector<std::int64_t> &keys)
    {
        // Turns off only the reading by keys; fetches by request have the separate switch
        // `ParallelFetch::enabled`.
        ParallelKeyFetch::enabled() = false;
        std::vector<StoreRecord> records = store->fetchByPrimaryKeys(keys);
        ParallelKeyFetch::enabled() = true;
        return records;
    }

    // Members are initialized before `SetUp` lowers the thresholds, so these two hold the values
    // that `TearDown` puts back.
    const std::int64_t m_fewestRows = ParallelFetch::fewestRows();
    const size_t m_fewestKeys = ParallelKeyFetch::fewestKeys();
    std::vector<std::int64_t> m_documents; // the seeded records' keys, ascending
    std::vector<std::int64_t> m_contacts;
    size_t m_started = 0;
    // Called with the number of readers started so far, while the fetch is still starting the
    // others. Tests leave it empty unless they want to step in at that point.
    std::function<void(size_t)> m_betweenReaders;
};

// The ASSERTs leave only this function; the calling test goes on after a mismatch.
void expectSameRecords(const std::vector<StoreRecord> &actual, const std::vector<StoreRecord> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        // Compares position by position, so the order has to agree and not just the set of
        // records.
        ASSERT_EQ(actual[i].primaryKey(), expected[i].primaryKey()) << "at " << i;
        // Entities are compared by address, as both lists come from one store and its one model.
        ASSERT_EQ(&actual[i].entity(), &expected[i].entity());
        const auto &attributes = actual[i].entity().attributes();
        for (size_t a = 0; a < attributes.size(); ++a) {
            // Attributes loaded on read, such as `content`, are left out here; the test of large
            // values below covers that one.
            if (!attributes[a].loadsOnRead) {
                EXPECT_EQ(actual[i].value(static_cast<int>(a)), expected[i].value(static_cast<int>(a)))
                    << attributes[a].name.toStdString() << " of " << actual[i].primaryKey();
            }
        }
    }
}

// A request together with the way it should be read; a `limit` of 0 means no limit.
struct FetchCase {
    const char *name;
    const char *entity;
    const char *predicate; // nullptr: none
    QList<SortDescriptor> sort;
    int limit;
    bool parallel; // read in parts
};

// Uses WithParamInterface because the fixture already derives from `testing::Test`; TestWithParam
// would add that base a second time.
class ParallelFetchCaseTest : public ParallelFetchTest, public testing::WithParamInterface<FetchCase>
{
};

// The single connection's answer is the reference, so no expected rows are written out by hand.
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
    // Shows that the switch really kept readers out of the reference, and that the count is 0 as
    // `inParts` needs it.
    ASSERT_EQ(m_started, 0u);
    // A case not meant to be read in parts calls the store directly; `fetchInParts` would repeat
    // it for two seconds, waiting for readers that never start.
    const std::vector<StoreRecord> records =
        fetchCase.parallel ? fetchInParts(request) : store->fetch(request);
    EXPECT_EQ(m_started > 1, fetchCase.parallel);
    // Two empty answers would agree without proving anything.
    EXPECT_FALSE(expected.empty());
    expectSameRecords(records, expected);
}

// The last flag is the expected way of reading. A limit of 25 and a sort by decimal stay with the
// one connection even though 160 documents exceed the threshold of 100. The other sorts mix
// directions, nil values and ties, including titles that compare by the user's language.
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
    // The 4 contacts are below the threshold of 100 rows.
    EXPECT_EQ(store->fetch({u"ContactSchema"_s}).size(), 4u);
    EXPECT_EQ(m_started, 0u);
    // One row matches, yet the fetch is split: what counts is the 160 rows of the entity, not the
    // size of the result.
    EXPECT_EQ(fetchInParts({u"DocumentSchema"_s, Predicate::fromFormat(u"uid == 'D3'"_s)}).size(), 1u);
    EXPECT_GT(m_started, 1u) << "the predicate is not counted beforehand";
}

TEST_F(ParallelFetchTest, KeysSpanningTheWholeIntegersAreReadInParts)
{
    seedLibrary();
    {
        // The inner block closes this connection before the fetches start.
        OtherWriter writer(store->path(), 5000);
        // The two keys are the smallest and largest 64-bit integers. Their difference does not fit
        // a signed 64-bit value, so dividing the key range into parts has to work without
        // computing it that way.
        ASSERT_EQ(writer.execute("INSERT INTO records (pk, entity, uid) VALUES (-9223372036854775808, "
                                 "'DocumentSchema', 'lowest'), (9223372036854775807, 'DocumentSchema', "
                                 "'highest')"),
                  SQLITE_OK);
    }
    // Once unsorted and once sorted by date. The two added rows have no date, so they also join
    // the ties among the nil dates.
    for (const FetchRequest &request :
         {FetchRequest{u"DocumentSchema"_s},
          FetchRequest{u"DocumentSchema"_s, std::nullopt, {{u"date"_s, false}}}}) {
        // Without the reset the second request would count the first one's readers and `inParts`
        // would not retry.
        m_started = 0;
        const std::vector<StoreRecord> records = fetchInParts(request);
        EXPECT_GT(m_started, 1u);
        expectSameRecords(records, fetchThroughOneConnection(request));
        // The 160 seeded documents and the two added here.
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
    // A jthread joins when it is destroyed, so leaving the test at a failed ASSERT does not end
    // the program with a running thread.
    std::jthread patient;
    int refused = SQLITE_OK;
    m_betweenReaders = [&](size_t started) {
        // Acts once, after the first reader and before the second, the moment at which a commit
        // could give the parts different data.
        if (started != 1)
            return;
        refused = impatient.execute("UPDATE records SET title = 'changed'");
        // Runs on its own thread because the hook has to return for the fetch to go on, while this
        // writer blocks until the write lock is free. It opens its own connection and takes the
        // path by value.
        patient = std::jthread([path = store->path()] {
            OtherWriter writer(path, 5000);
            // One transaction for both changes, so a reader sees either none or all of it.
            EXPECT_EQ(writer.execute("BEGIN; UPDATE records SET title = 'later'; DELETE FROM records WHERE "
                                     "pk % 2 = 0; COMMIT"),
                      SQLITE_OK);
        });
    };
    // A retry does no harm: if the fetch fell back to one connection, no reader started, so the
    // hook and its writers have not run yet.
    const std::vector<StoreRecord> during = fetchInParts(request);
    ASSERT_GT(m_started, 1u);
    // The refusal shows that the write lock is taken while the readers start; that is what keeps
    // their snapshots alike.
    EXPECT_EQ(refused, SQLITE_BUSY);
    expectSameRecords(during, before);

    // Waits for the commit, without which the next fetch might still read the old rows.
    patient.join();
    // The hook refers to this test's local variables and would start both writers again during the
    // next fetch.
    m_betweenReaders = {};
    const std::vector<StoreRecord> after = store->fetch(request);
    // Even keys were deleted. Each batch has 40 documents, so half of the 160 remain: (160 + 1) /
    // 2 gives 80 in integer division.
    ASSERT_EQ(after.size(), (before.size() + 1) / 2);
    for (const StoreRecord &record : after)
        EXPECT_EQ(record.value(u"title"_s), StoreValue(u"later"_s));
    expectSameRecords(after, fetchThroughOneConnection(request));
}

TEST_F(ParallelFetchTest, AWriteUnderWayElsewhereLeavesTheFetchToTheOneConnectionWithoutWaiting)
{
    seedLibrary();
    const FetchRequest request{u"DocumentSchema"_s};
    // Both references are taken before the writer starts, so they show the committed titles.
    const std::vector<StoreRecord> expected = fetchThroughOneConnection(request);
    const std::vector<StoreRecord> expectedByKeys = byKeysThroughOneConnection(m_documents);
    // The writer waits out the store's own background merging of the search index, which holds the write
    // lock for moments after the seeding saves.
    OtherWriter writer(store->path(), 5000);
    // BEGIN IMMEDIATE takes the write lock at once and the open transaction keeps it, so neither
    // fetch below can get it to line up its readers.
    ASSERT_EQ(writer.execute("BEGIN IMMEDIATE; UPDATE records SET title = 'uncommitted'"), SQLITE_OK);
    // Called directly and not through `inParts`, which would go on repeating the fetch since no
    // reader is meant to start.
    expectSameRecords(store->fetch(request), expected);
    expectSameRecords(store->fetchByPrimaryKeys(m_documents), expectedByKeys);
    EXPECT_EQ(m_started, 0u);
    EXPECT_EQ(writer.execute("ROLLBACK"), SQLITE_OK);
}

// A context has to lay its unsaved changes over the rows read from the store. Each kind of change
// is made once, and the answers with and without parts have to be equal.
TEST_F(ParallelFetchTest, AContextWithUnsavedChangesAnswersAsThroughTheOneConnection)
{
    seedLibrary();
    // Builds the request anew on each call and returns keys with titles in order, so the two runs
    // compare as plain values.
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
    // Guards the indexes used below and makes sure that there are enough documents to be read in
    // parts.
    ASSERT_GT(documents.size(), 100);
    // The keys are noted before the changes, since one of the objects is deleted further down.
    const std::int64_t changed = documents[3]->objectID().primaryKey();
    const std::int64_t flagged = documents[5]->objectID().primaryKey();
    const std::int64_t removed = documents[8]->objectID().primaryKey();
    // The title is the second sort key, so this change may also move the object among those of the
    // same date.
    documents[3]->setValue(u"title"_s, u"Changed"_s);
    // The stored row still matches the predicate; only the unsaved value takes the object out of
    // the answer.
    documents[5]->setValue(u"deleted_"_s, true);
    main->deleteObject(documents[8]);
    // 2024-02-02 is also the date of documents 1 and 13, so the new object has to be placed among
    // ties with stored ones.
    main->insertObject(u"DocumentSchema"_s)->setValue(u"date"_s, utc(2024, 2, 2));

    // The fetch of all documents above may already have started readers, which are not to be
    // counted.
    m_started = 0;
    const auto readInParts = inParts(answer);
    EXPECT_GT(m_started, 1u);
    ParallelFetch::enabled() = false;
    const auto throughOne = answer();
    ParallelFetch::enabled() = true;
    EXPECT_EQ(readInParts, throughOne);
    const auto keyed = [&readInParts](std::int64_t key) {
        // Searches by the pair's first member, the key; the end iterator means the key is not in
        // the answer.
        return std::ranges::find(readInParts, key, &std::pair<std::int64_t, StoreValue>::first);
    };
    // Has to stop here if nothing was found, as the next line dereferences the result.
    ASSERT_NE(keyed(changed), readInParts.end());
    EXPECT_EQ(keyed(changed)->second, StoreValue(u"Changed"_s));
    EXPECT_EQ(keyed(flagged), readInParts.end());
    EXPECT_EQ(keyed(removed), readInParts.end());
}

// A list of keys to fetch, made of the seeded documents' and contacts' keys.
struct KeysCase {
    const char *name;
    // A function and not a finished list, because the keys are known only once the store is
    // seeded. Being a plain function pointer, it takes lambdas without captures only.
    std::vector<std::int64_t> (*keys)(const std::vector<std::int64_t> &documents,
                                      const std::vector<std::int64_t> &contacts);
    bool parallel; // read in parts
};

class ParallelKeyFetchCaseTest : public ParallelFetchTest, public testing::WithParamInterface<KeysCase>
{
};

TEST_P(ParallelKeyFetchCaseTest, AnswersWhatTheOneConnectionAnswers)
{
    seedLibrary();
    const std::vector<std::int64_t> keys = GetParam().keys(m_documents, m_contacts);
    // Contacts are counted too: the key after a batch's last document may belong to that batch's
    // contact, so a key chosen as missing from the documents can still have a record.
    const auto stored = [this](std::int64_t key) {
        return std::ranges::binary_search(m_documents, key) || std::ranges::count(m_contacts, key) > 0;
    };

    const std::vector<StoreRecord> expected = byKeysThroughOneConnection(keys);
    ASSERT_EQ(m_started, 0u);
    const std::vector<StoreRecord> records = GetParam().parallel
                                                 ? inParts([&] { return store->fetchByPrimaryKeys(keys); })
                                                 : store->fetchByPrimaryKeys(keys);
    EXPECT_EQ(m_started > 1, GetParam().parallel);
    // A record is expected for each listed key that is stored, repeats included, and nothing for
    // the missing ones. Checking this on the reference makes sure that the comparison below rests
    // on a complete answer.
    EXPECT_EQ(expected.size(), static_cast<size_t>(std::ranges::count_if(keys, stored)));
    expectSameRecords(records, expected);
}

std::vector<std::int64_t> withMissing(const std::vector<std::int64_t> &documents)
{
    // Before the first, after the last, and in the gaps the key table leaves between the batches.
    std::vector<std::int64_t> keys{documents.front() - 1, documents.back() + 1, 0, -7};
    for (size_t i = 0; i < documents.size(); ++i) {
        keys.push_back(documents[i]);
        // True only where a gap follows, so within a dense group no extra key is added and no
        // document's key is repeated.
        if (i + 1 < documents.size() && documents[i + 1] > documents[i] + 1)
            keys.push_back(documents[i] + 1);
    }
    return keys;
}

// The cases differ in the order, repeats and gaps of the keys. Whether they are read in parts
// depends on the length of the list, with 20 as the threshold, not on how many records are found.
INSTANTIATE_TEST_SUITE_P(
    KeyLists,
    ParallelKeyFetchCaseTest,
    testing::Values(
        KeysCase{"inOrder", [](const auto &documents, const auto &) { return documents; }, true},
        KeysCase{"outOfOrder",
                 [](const auto &documents, const auto &) {
                     std::vector<std::int64_t> keys(documents.rbegin(), documents.rend());
                     // The reversed list is turned by 37 places: it runs from document 122 down to
                     // 0 and then from 159 down to 123, so it is neither ascending nor descending
                     // as a whole.
                     std::ranges::rotate(keys, keys.begin() + 37);
                     return keys;
                 },
                 true},
        KeysCase{"repeated",
                 [](const auto &documents, const auto &) {
                     // Every third document comes again at the end and the first one a third time:
                     // 160 + 54 + 1 = 215 keys.
                     std::vector<std::int64_t> keys = documents;
                     for (size_t i = 0; i < documents.size(); i += 3)
                         keys.push_back(documents[i]);
                     keys.push_back(documents.front());
                     return keys;
                 },
                 true},
        KeysCase{"missing", [](const auto &documents, const auto &) { return withMissing(documents); }, true},
        KeysCase{"moreKeysThanRecords",
                 [](const auto &documents, const auto &) {
                     // Three documents among 301 keys: two at the start, 298 keys beyond the last
                     // document, and one more at the very end, so a part can come back with hardly
                     // any record.
                     std::vector<std::int64_t> keys{documents[5], documents[90]};
                     for (std::int64_t key = documents.back() + 1; keys.size() < 300; ++key)
                         keys.push_back(key);
                     keys.push_back(documents[3]);
                     return keys;
                 },
                 true},
        KeysCase{"entitiesMixed",
                 [](const auto &documents, const auto &contacts) {
                     // Documents run backwards with a contact after every thirtieth, starting with
                     // the first. That puts in six contacts from a list of four, so the first two
                     // appear twice.
                     std::vector<std::int64_t> keys;
                     for (size_t i = 0; i < documents.size(); ++i) {
                         keys.push_back(documents[documents.size() - 1 - i]);
                         if (i % 30 == 0)
                             keys.push_back(contacts[(i / 30) % contacts.size()]);
                     }
                     return keys;
                 },
                 true},
        KeysCase{"fewKeys",
                 [](const auto &documents, const auto &contacts) {
                     // Three keys are below the threshold of 20.
                     return std::vector<std::int64_t>{documents[9], contacts[1], documents[2]};
                 },
                 false}),
    [](const testing::TestParamInfo<KeysCase> &info) { return std::string(info.param.name); });

TEST_F(ParallelFetchTest, LargeValuesOfRecordsReadByKeysInPartsComeFromTheCommitTheyWereReadIn)
{
    seedLibrary();
    {
        OtherWriter writer(store->path(), 5000);
        // Gives each record a content that names its own key, so a value read from the wrong
        // record would show.
        ASSERT_EQ(writer.execute("UPDATE records SET content = 'old ' || pk"), SQLITE_OK);
    }
    const std::vector<StoreRecord> current = inParts([&] { return store->fetchByPrimaryKeys(m_documents); });
    ASSERT_GT(m_started, 1u);
    m_started = 0;
    // Same keys, but with `LargeValues::snapshot`, which ties `content` to the commit the records
    // were read in; the records in `current` read it from the store as it is when asked.
    const std::vector<StoreRecord> snapshots =
        inParts([&] { return store->fetchByPrimaryKeys(m_documents, SqliteStore::LargeValues::snapshot); });
    ASSERT_GT(m_started, 1u);
    ASSERT_EQ(snapshots.size(), m_documents.size());

    // Every other document's content changes, every fifth is deleted.
    const int content = store->model().requireEntity(u"DocumentSchema"_s).attributeIndex(u"content"_s);
    // `changes` will hold pointers into this vector, so it is filled completely first and the
    // pointers are taken in a second loop. Appending later could move the records and leave the
    // pointers dangling.
    std::vector<StoreRecord> changed;
    StoreChanges changes;
    for (size_t i = 0; i < current.size(); i += 2) {
        changed.push_back(current[i]);
        changed.back().setValue(u"content"_s, u"new"_s);
    }
    for (const StoreRecord &record : changed)
        changes.updated.push_back({&record, {content}});
    // Takes indexes 1, 11, 21 and so on up to 151. These are odd and the updated ones even, so no
    // record is both updated and deleted.
    for (size_t i = 1; i < current.size(); i += 10)
        changes.deleted.push_back(current[i].primaryKey());
    store->save(changes);

    for (size_t i = 0; i < snapshots.size(); ++i) {
        const std::int64_t key = snapshots[i].primaryKey();
        // Holds for all documents, the updated and the deleted ones too: their old content has to
        // remain readable after the save.
        EXPECT_EQ(snapshots[i].value(u"content"_s), StoreValue(u"old %1"_s.arg(key))) << key;
        // Leaves out the deleted documents, whose current content is gone from the store.
        if (i % 10 != 1) {
            EXPECT_EQ(current[i].value(u"content"_s),
                      i % 2 == 0 ? StoreValue(u"new"_s) : StoreValue(u"old %1"_s.arg(key)))
                << key;
        }
    }
}

// The child's save hands over objects that its parent has never loaded, so the parent has to read
// them by their keys. That reading is what gets compared with and without parts.
TEST_F(ParallelFetchTest, AChildsSaveIntoAMainContextWithoutItsObjectsAnswersAsThroughTheOneConnection)
{
    seedLibrary();
    ParallelFetch::enabled() = false; // the child's fetch: only the main context's reads count
    const auto saveEdits = [this] {
        // New contexts on each run, so nothing registered by an earlier run can spare the parent
        // its reads.
        auto fresh = ManagedObjectContext::makeMainContext(store);
        auto child = fresh->makePrivateChild();
        std::vector<ObjectID> edited;
        // Returns only when the block has finished, which makes it possible to capture `edited` by
        // reference and use it right after.
        child->performAndWait([&] {
            for (ManagedObject *document : child->fetch({u"DocumentSchema"_s})) {
                document->setValue(u"title"_s, u"edited %1"_s.arg(document->objectID().primaryKey()));
                edited.push_back(document->objectID());
            }
            EXPECT_TRUE(child->save());
        });
        // Puts the ids in key order, so both runs list the same documents at the same places and
        // the first is `m_documents.front()`.
        std::ranges::sort(edited, {}, &ObjectID::primaryKey);
        QList<QList<StoreValue>> answered;
        for (const ObjectID &id : edited) {
            // Looks up what the save registered without fetching, as a fetch here would load the
            // objects and hide a missing one.
            const ManagedObject *document = fresh->registeredObject(id);
            if (!document) {
                ADD_FAILURE() << "not registered: " << id.primaryKey();
                continue;
            }
            // Besides the edited title this takes two values the child left alone, which the
            // parent can only have from the records it read.
            answered.append({StoreValue(id.primaryKey()),
                             document->value(u"title"_s),
                             document->value(u"uid"_s),
                             document->value(u"date"_s)});
        }
        return answered;
    };
    // With both switches off, this first run is the reference; `ParallelFetch` stays off until
    // `TearDown`, so readers counted later come from reading by keys.
    ParallelKeyFetch::enabled() = false;
    const QList<QList<StoreValue>> throughOne = saveEdits();
    ParallelKeyFetch::enabled() = true;
    ASSERT_EQ(m_started, 0u);
    // The run may be repeated because the edited titles depend on the keys alone.
    const QList<QList<StoreValue>> readInParts = inParts(saveEdits);
    EXPECT_GT(m_started, 1u);
    ASSERT_EQ(readInParts.size(), static_cast<qsizetype>(m_documents.size()));
    EXPECT_EQ(readInParts, throughOne);
    EXPECT_EQ(readInParts.front()[1], StoreValue(u"edited %1"_s.arg(m_documents.front())));
}

} // namespace
