// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginBridge.h"

#include "PluginTestSupport.h"
#include "model/RecordLookup.h"
#include "web/AllRecordsParts.h"
#include "web/ZqPluginManager.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

class PluginBridgeTest : public PluginFixture
{
protected:
    void install(PluginBridge::RecordFetch fetch = {})
    {
        plugins.setupPlugin(std::make_shared<PluginBridge>(&context, std::move(fetch)));
    }

    ZqPluginManager plugins;
};

// A bridge that notes the thread it is destroyed on.
class ObservedBridge : public PluginBridge
{
public:
    ObservedBridge(VueWebContext *context, RecordFetch fetch, std::atomic<QThread *> &destroyedOn)
        : PluginBridge(context, std::move(fetch))
        , m_destroyedOn(destroyedOn)
    {
    }

    ~ObservedBridge() override { m_destroyedOn = QThread::currentThread(); }

private:
    std::atomic<QThread *> &m_destroyedOn;
};

QByteArray jsonOf(const std::shared_ptr<FakeRESTTask> &task)
{
    EXPECT_EQ(task->status(), 200) << task->failure().toStdString();
    return task->data();
}

} // namespace

TEST_F(PluginBridgeTest, AllLeavesOutDeletedAndKeepsArchivedRecords)
{
    install();
    const QString live = document(u"Live"_s).uid();
    DocumentSchema archived = document(u"Archived"_s);
    archived.setZqIsArchived(true);
    DocumentSchema deleted = document(u"Deleted"_s);
    deleted.setZqIsDeleted(true);
    ASSERT_TRUE(moc->save());

    const QStringList all = ids(jsonOf(request(u"GET"_s, u"/all"_s)));
    EXPECT_TRUE(all.contains(live));
    EXPECT_TRUE(all.contains(archived.uid()));
    EXPECT_FALSE(all.contains(deleted.uid()));
    // Every kind of record travels, not only documents: the library's settings are there too.
    EXPECT_GT(all.size(), 2);
}

// /all reads the library in parts by the first character of the uids: every record is in exactly one,
// whatever its uid, saved or not yet.
TEST_F(PluginBridgeTest, AllHoldsEveryRecordOnceWhateverItsUid)
{
    install();
    const QStringList uids{u"0aaaaaaaaaaaaaaaaaaaaaaaaa"_s,
                           u"7zzzzzzzzzzzzzzzzzzzzzzzzz"_s,
                           u"8"_s,
                           u"80000000000000000000000000"_s,
                           u"fzzzzzzzzzzzzzzzzzzzzzzzzz"_s,
                           u"g"_s,
                           u"qzzzzzzzzzzzzzzzzzzzzzzzzz"_s,
                           u"r0000000000000000000000000"_s,
                           u"zzzzzzzzzzzzzzzzzzzzzzzzzz"_s,
                           u"ABC"_s,
                           u"~tilde"_s,
                           u"\u00e9t\u00e9"_s};
    for (const QString &uid : uids)
        document(uid).setUid(uid);
    ASSERT_TRUE(moc->save());
    // Not saved yet: the worker contexts see it through the main context.
    document(u"unsaved"_s).setUid(u"g0000000000000000000000000"_s);

    const QStringList all = ids(jsonOf(request(u"GET"_s, u"/all"_s)));
    for (const QString &uid : uids + QStringList{u"g0000000000000000000000000"_s})
        EXPECT_EQ(all.count(uid), 1) << uid.toStdString();
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
}

// A library larger than the parts hand on at a time goes as it is written, in many pieces ahead of the
// response, which counts them all; joined they are one array of every record once.
TEST_F(PluginBridgeTest, AllOfALargeLibraryGoesInPiecesThatMakeOneArray)
{
    install();
    QStringList uids;
    for (int i = 0; i < 240; ++i)
        uids << document(u"Receipt %1 "_s.arg(i) + QString(5000, u'\u00e9')).uid();
    ASSERT_TRUE(moc->save());

    const std::shared_ptr<FakeRESTTask> task = request(u"GET"_s, u"/all"_s);
    const QByteArray json = jsonOf(task);
    ASSERT_GT(json.size(), 4 * allRecordsHandOnBytes);
    const std::vector<std::string> calls = task->calls();
    EXPECT_GT(std::count(calls.begin(), calls.end(), "data"), 4);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(task->headers().at(5).second, QString::number(json.size()));
    const QStringList all = ids(json);
    for (const QString &uid : uids)
        EXPECT_EQ(all.count(uid), 1) << uid.toStdString();
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
}

TEST_F(PluginBridgeTest, UpdatesTakeTheSetOnceAndIncludeDeletedRecords)
{
    install();
    const QString changed = document(u"Changed"_s).uid();
    DocumentSchema deleted = document(u"Deleted"_s);
    deleted.setZqIsDeleted(true);
    ASSERT_TRUE(moc->save());
    context.changedUids().insert({changed, deleted.uid(), changed});

    const QByteArray first = jsonOf(request(u"GET"_s, u"/updates"_s));
    QStringList firstIds = ids(first);
    firstIds.sort();
    QStringList expected{changed, deleted.uid()};
    expected.sort();
    EXPECT_EQ(firstIds, expected);
    EXPECT_TRUE(first.contains("\"_deleted\":true"));
    EXPECT_TRUE(context.changedUids().snapshot().isEmpty());
    EXPECT_EQ(jsonOf(request(u"GET"_s, u"/updates"_s)), "[]");
}

TEST_F(PluginBridgeTest, FailedFetchPutsTheTakenUidsBack)
{
    install(
        [](ManagedObjectContext &, const Predicate &) { return std::optional<QList<ManagedObject *>>(); });
    context.changedUids().insert({u"A"_s, u"B"_s});
    const std::shared_ptr<FakeRESTTask> task = request(u"GET"_s, u"/updates"_s);
    EXPECT_EQ(task->calls(), std::vector<std::string>{"fail"});
    EXPECT_EQ(context.changedUids().snapshot(), (QSet<QString>{u"A"_s, u"B"_s}));
}

TEST_F(PluginBridgeTest, ManyChangedUidsAreFetchedInListsBelowTheVariableLimit)
{
    std::atomic<int> fetches = 0;
    install([&](ManagedObjectContext &context, const Predicate &predicate) {
        ++fetches;
        return zqFetchRecordObjects(context,
                                    QString::fromLatin1(BaseSchema::entityName),
                                    predicate,
                                    std::nullopt);
    });
    QStringList uids;
    for (int i = 0; i < 1200; ++i)
        uids << document(u"Document %1"_s.arg(i)).uid();
    ASSERT_TRUE(moc->save());
    context.changedUids().insert(uids);
    EXPECT_EQ(ids(jsonOf(request(u"GET"_s, u"/updates"_s))).size(), 1200);
    EXPECT_EQ(fetches.load(), 3);
}

TEST_F(PluginBridgeTest, WithoutLibraryBothAnswerEmptyAndTheSetStays)
{
    context.library = nullptr;
    install();
    context.changedUids().insert({u"A"_s});
    EXPECT_EQ(jsonOf(request(u"GET"_s, u"/all"_s)), "[]");
    EXPECT_EQ(jsonOf(request(u"GET"_s, u"/updates"_s)), "[]");
    EXPECT_EQ(context.changedUids().snapshot(), QSet<QString>{u"A"_s});
}

// A library that cannot lend its records now (closed here; opening is alike) is no empty library: the page
// is told, and may ask again.
TEST_F(PluginBridgeTest, AllOfALibraryThatIsNotReadyAnswersAnErrorAndNoEmptyList)
{
    install();
    document(u"Live"_s);
    ASSERT_TRUE(moc->save());
    library->close();
    const std::shared_ptr<FakeRESTTask> task = request(u"GET"_s, u"/all"_s);
    EXPECT_EQ(task->calls(), std::vector<std::string>{"fail"});
    EXPECT_EQ(task->failure(), u"de.quellard.error 503 The library is not ready"_s);
}

// The page asks while its library is still opening, and while the library closes (the closing waits for a
// worker context still held and serves the main thread meanwhile): neither answers an empty list.
TEST_F(PluginBridgeTest, AllWhileTheLibraryOpensOrClosesAnswersNotReady)
{
    install();
    rest.handler() = context.routes;
    const auto answerOf = [](const std::shared_ptr<FakeRESTTask> &task) {
        const std::vector<std::string> calls = task->calls();
        return calls.empty() ? std::string() : calls.back();
    };
    const QString notReady = u"de.quellard.error 503 The library is not ready"_s;

    LibraryFixture openingFolder;
    openingFolder.holdStartup = true;
    const std::shared_ptr<ZRDorvaneLibrary> opening = openingFolder.read();
    context.library = opening;
    ASSERT_EQ(opening->libraryState(), LibraryState::initializing);
    const std::shared_ptr<FakeRESTTask> whileOpening = request(u"GET"_s, u"/all"_s);
    EXPECT_EQ(answerOf(whileOpening), "fail");
    EXPECT_EQ(whileOpening->failure(), notReady);
    opening->close();

    context.library = library;
    std::shared_ptr<ManagedObjectContext> held = library->makeWorkerContext();
    ASSERT_NE(held, nullptr);
    auto whileClosing = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/all"_s), u"GET"_s);
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (library->libraryState() != LibraryState::closing)
            return;
        if (!asked) {
            asked = true;
            rest.start(whileClosing);
        }
        if (!answerOf(whileClosing).empty())
            held.reset();
    });
    poll.start(1);
    library->close();
    poll.stop();
    EXPECT_EQ(held, nullptr) << "the request was answered while the library closed";
    EXPECT_EQ(answerOf(whileClosing), "fail");
    EXPECT_EQ(whileClosing->failure(), notReady);
}

TEST_F(PluginBridgeTest, RequestAfterTheCleanUpAnswersNoDataFound)
{
    install();
    plugins.detachAll();
    // The routes outlive the plug-in they held weakly.
    EXPECT_EQ(request(u"GET"_s, u"/all"_s)->failure(), u"de.quellard.error 404 No data found"_s);
    EXPECT_EQ(request(u"GET"_s, u"/updates"_s)->failure(), u"de.quellard.error 404 No data found"_s);
}

// The page asks for every record while its library closes: the answer is read in a worker context that the
// closing waits for (and, past its bound, keeps the database for), never from a store the closing has
// taken away meanwhile.
TEST_F(PluginBridgeTest, AllAnsweredWhileTheLibraryClosesReadsTheWholeLibrary)
{
    const QString live = document(u"Live"_s).uid();
    ASSERT_TRUE(moc->save());
    std::atomic<bool> fetching = false;
    const ZRDorvaneLibrary *closing = library.get();
    install([&fetching, closing](ManagedObjectContext &context, const Predicate &predicate) {
        fetching = true;
        // The request goes on only once the closing has passed its wait for the database.
        while (closing->libraryState() != LibraryState::closed)
            std::this_thread::yield();
        return zqFetchRecordObjects(context,
                                    QString::fromLatin1(BaseSchema::entityName),
                                    predicate,
                                    std::nullopt);
    });
    rest.handler() = context.routes;
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/all"_s), u"GET"_s);
    rest.start(task);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetching.load(); }, 20000));
    library->close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<std::string> calls = task->calls();
            return !calls.empty() && (calls.back() == "finish" || calls.back() == "fail");
        },
        20000));
    EXPECT_TRUE(ids(jsonOf(task)).contains(live));
}

// The view lets go of its plug-ins while the page's GET /all is being read: the REST queue and the reading
// worker never held the plug-in, so it is destroyed at once, on the main thread, and the answer still comes.
TEST_F(PluginBridgeTest, APluginLetGoWhileAllIsReadIsDestroyedOnTheMainThread)
{
    const QString live = document(u"Live"_s).uid();
    ASSERT_TRUE(moc->save());
    std::atomic<bool> fetching = false;
    std::atomic<bool> letGo = false;
    std::atomic<QThread *> destroyedOn = nullptr;
    plugins.setupPlugin(std::make_shared<ObservedBridge>(
        &context,
        [&](ManagedObjectContext &snapshot, const Predicate &predicate) {
            fetching = true;
            while (!letGo)
                std::this_thread::yield();
            return zqFetchRecordObjects(snapshot,
                                        QString::fromLatin1(BaseSchema::entityName),
                                        predicate,
                                        std::nullopt);
        },
        destroyedOn));
    rest.handler() = context.routes;
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/all"_s), u"GET"_s);
    rest.start(task);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetching.load(); }, 20000));
    plugins.detachAll();
    letGo = true;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<std::string> calls = task->calls();
            return destroyedOn.load() && !calls.empty()
                   && (calls.back() == "finish" || calls.back() == "fail");
        },
        20000));
    EXPECT_EQ(destroyedOn.load(), QCoreApplication::instance()->thread());
    EXPECT_TRUE(ids(jsonOf(task)).contains(live));
}
