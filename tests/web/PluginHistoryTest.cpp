// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginHistory.h"

#include "PluginTestSupport.h"
#include "SyncedTestLibrary.h"
#include "foundation/ZqJSONSerialization.h"
#include "web/ZqPluginManager.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// An import queue that stays busy until the history request it makes once the closing empties it has
// been answered: the closing's wait for the queue serves the request while the library is closing, with
// its sync manager and main context still there.
class RequestWhileClosingImport : public RecordingImport
{
public:
    int operationCount() const override { return task && task->calls().empty() ? 1 : 0; }

    std::shared_ptr<FakeRESTTask> task;
};

class PluginHistoryTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        plugins.setupPlugin(std::make_shared<PluginHistory>(&context));
    }

    void TearDown() override
    {
        plugins.detachAll();
        PluginFixture::TearDown();
    }

    std::shared_ptr<FakeRESTTask> history(const QString &query)
    {
        return request(u"GET"_s, u"/history"_s, QUrlQuery(query));
    }

    static QString failure(const char *message)
    {
        return u"de.quellard.error 404 "_s + QLatin1String(message);
    }

    ZqPluginManager plugins;
};

TEST_F(PluginHistoryTest, AQueryWithoutIdIsRefused)
{
    for (const char *query : {"", "other=1", "id"}) {
        SCOPED_TRACE(query);
        const std::shared_ptr<FakeRESTTask> task = history(QString::fromLatin1(query));
        EXPECT_EQ(task->failure(), failure("Missing uid parameter"));
    }
}

TEST_F(PluginHistoryTest, AViewWithoutLibraryIsRefused)
{
    context.library = nullptr;
    EXPECT_EQ(history(u"id=D0000000000000000000000001"_s)->failure(), failure("No library available"));
}

TEST_F(PluginHistoryTest, ALibraryWithoutSyncManagerAnswersTheUidAlone)
{
    const std::shared_ptr<FakeRESTTask> task = history(u"id="_s);
    ASSERT_EQ(task->status(), 200);
    EXPECT_EQ(task->data(), QByteArray(R"({"_id":"","transactions":[]})"));
    const AppRESTHeaders headers = task->headers();
    EXPECT_NE(std::find(headers.begin(), headers.end(), std::pair(u"Content-Type"_s, u"application/json"_s)),
              headers.end());
}

// A saved receipt of the library, written to its transactions; its uid.
QString saveReceipt(ZRDorvaneLibrary &library)
{
    DocumentSchema document(library.moc()->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    document.setTitle(u"Hardware receipt"_s);
    EXPECT_TRUE(library.moc()->save());
    library.moc()->processPendingChanges();
    zqSyncManagerOf(library)->waitUntilWritten();
    return document.uid();
}

// The history page of a library's view: its plug-in and the page's requests to it.
struct HistoryPage {
    explicit HistoryPage(const std::shared_ptr<ZRDorvaneLibrary> &library)
    {
        context.library = library;
        plugins.setupPlugin(std::make_shared<PluginHistory>(&context));
        rest.handler() = context.routes;
    }

    ~HistoryPage()
    {
        plugins.detachAll();
        rest.stopAll();
    }

    std::shared_ptr<FakeRESTTask> request(const QString &uid)
    {
        QUrl url(u"app-rest://localhost/history"_s);
        url.setQuery(QUrlQuery{{u"id"_s, uid}});
        auto task = std::make_shared<FakeRESTTask>(url, u"GET"_s);
        rest.start(task);
        return task;
    }

    // The answer's JSON once the request has finished; null when it did not.
    static ZqJsonValue answer(const std::shared_ptr<FakeRESTTask> &task)
    {
        if (!QTest::qWaitFor([&] { return !task->calls().empty() && task->calls().back() == "finish"; },
                             20000))
            return ZqJsonValue();
        EXPECT_EQ(task->status(), 200);
        return ZqJsonParser::parse(task->data()).value_or(ZqJsonValue());
    }

    FakeVueWebContext context;
    ZqPluginManager plugins;
    AppRESTHandler rest;
};

// A library as the application opens it, with its sync manager: a saved change is in its history.
TEST(PluginHistoryLibraryTest, AnswersTheSavedChangesOfTheDocument)
{
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = zqOpenSyncedTestLibrary(folder);
    ASSERT_TRUE(library);
    const QString uid = saveReceipt(*library);
    {
        HistoryPage page(library);
        const ZqJsonValue json = HistoryPage::answer(page.request(uid));
        EXPECT_EQ(json.value(u"_id"_s).toString(), uid);
        EXPECT_EQ(json.value(u"current"_s).value(u"title"_s).toString(), u"Hardware receipt"_s);
        ASSERT_EQ(json.value(u"transactions"_s).array().size(), 1u);
        const ZqJsonValue transaction = json.value(u"transactions"_s).array().front();
        EXPECT_EQ(transaction.value(u"cid"_s).toString(), zqSyncManagerOf(*library)->localClientId());
        EXPECT_EQ(transaction.value(u"change"_s).value(u"title"_s).toString(), u"Hardware receipt"_s);
    }
    library->close();
}

// The page asks for a document's history while its library closes: the answer names the document alone,
// as for a library without history, and reads nothing of the closing library's records.
TEST(PluginHistoryLibraryTest, ARequestWhileTheLibraryClosesAnswersWithoutItsRecords)
{
    LibraryFixture folder;
    const auto queue = std::make_shared<RequestWhileClosingImport>();
    const std::shared_ptr<ZRDorvaneLibrary> library = zqOpenSyncedTestLibrary(folder, queue);
    ASSERT_TRUE(library);
    const QString uid = saveReceipt(*library);
    HistoryPage page(library);
    std::optional<LibraryState> stateAsked;
    queue->onCancel = [&] {
        stateAsked = library->libraryState();
        queue->task = page.request(uid);
    };

    library->close();
    EXPECT_EQ(stateAsked, LibraryState::closing);
    ASSERT_TRUE(queue->task);
    const ZqJsonValue json = HistoryPage::answer(queue->task);
    EXPECT_EQ(json.value(u"_id"_s).toString(), uid);
    EXPECT_FALSE(json.object().contains(u"current"_s)) << queue->task->data().toStdString();
    EXPECT_TRUE(json.value(u"transactions"_s).array().empty());
}

} // namespace
