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

// A library as the application opens it, with its sync manager: a saved change is in its history.
TEST(PluginHistoryLibraryTest, AnswersTheSavedChangesOfTheDocument)
{
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = zqOpenSyncedTestLibrary(folder);
    ASSERT_TRUE(library);
    ZqSyncManager *sync = zqSyncManagerOf(*library);
    ASSERT_TRUE(sync);

    DocumentSchema document(library->moc()->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    document.setTitle(u"Hardware receipt"_s);
    ASSERT_TRUE(library->moc()->save());
    const QString uid = document.uid();
    library->moc()->processPendingChanges();
    sync->waitUntilWritten();

    FakeVueWebContext context;
    context.library = library;
    ZqPluginManager plugins;
    plugins.setupPlugin(std::make_shared<PluginHistory>(&context));
    AppRESTHandler rest;
    rest.handler() = context.routes;
    QUrl url(u"app-rest://localhost/history"_s);
    url.setQuery(QUrlQuery{{u"id"_s, uid}});
    auto task = std::make_shared<FakeRESTTask>(url, u"GET"_s);
    rest.start(task);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !task->calls().empty() && task->calls().back() == "finish"; }, 20000));

    const ZqJsonValue json = ZqJsonParser::parse(task->data()).value_or(ZqJsonValue());
    EXPECT_EQ(json.value(u"_id"_s).toString(), uid);
    EXPECT_EQ(json.value(u"current"_s).value(u"title"_s).toString(), u"Hardware receipt"_s);
    ASSERT_EQ(json.value(u"transactions"_s).array().size(), 1u);
    const ZqJsonValue transaction = json.value(u"transactions"_s).array().front();
    EXPECT_EQ(transaction.value(u"cid"_s).toString(), sync->localClientId());
    EXPECT_EQ(transaction.value(u"change"_s).value(u"title"_s).toString(), u"Hardware receipt"_s);
    plugins.detachAll();
    rest.stopAll();
    library->close();
}

} // namespace
