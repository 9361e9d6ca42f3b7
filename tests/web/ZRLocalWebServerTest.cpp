// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZRLocalWebServer.h"

#include "import/ImportLibraryFixture.h"
#include "library/UserLogStore.h"
#include "model/DocumentSchema.h"
#include "web/LocalWebServer.h"

#include <QTest>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Starts the local web server over a test library and fetches document files from it by real HTTP
// requests. The fixture stores two assets and two documents, start returns a function that turns a
// document's uid into a URL, and fetch loads that URL from a second thread. Problems have to show
// up twice, as a 404 for the client and as an entry in the library's user log. The last test
// closes the library under load to check that the server goes with it.
struct Answer {
    // Stays 0 when no answer came at all, which keeps a failed connection apart from any HTTP
    // status.
    int status = 0;
    std::string body;
    std::string type;
};

// Fetches on a thread of its own while the main thread goes on serving its events.
Answer fetch(const QUrl &url)
{
    std::future<Answer> answer = std::async(std::launch::async, [url] {
        httplib::Client client(url.host().toStdString(), url.port());
        const httplib::Result result =
            client.Get(url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString().c_str());
        return result ? Answer{result->status, result->body, result->get_header_value("Content-Type")}
                      : Answer{};
    });
    // qWaitFor keeps processing events until the future is ready; calling get at once would block
    // the main thread for the whole request. After a timeout the failure is recorded, and get
    // still waits for the thread to finish.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        30000));
    return answer.get();
}

class ZRLocalWebServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fixture.open();
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use the
        // library without checking it again.
        ASSERT_TRUE(fixture.library);
        ZRDorvaneLibrary &library = *fixture.library;
        const QString pdf = library.zqAssetStoreInLibrary("%PDF-1.4 the receipt",
                                                          u"Receipt.pdf"_s,
                                                          u"application/pdf"_s,
                                                          std::nullopt);
        const QString original =
            library.zqAssetStoreInLibrary("the scan", u"Scan.png"_s, u"image/png"_s, std::nullopt);
        // performAndWait returns only when the block has run, so both uids are set and the
        // documents saved before a test body starts.
        fixture.moc().performAndWait([&] {
            DocumentSchema withOriginal(fixture.moc().insertObject(u"DocumentSchema"_s));
            withOriginal.setTitle(u"scanned"_s);
            withOriginal.setAsset(pdf);
            withOriginal.setAssetOriginal(original);
            scannedUid = withOriginal.uid();
            // Shares the PDF with the first document but has no original, which is what the 404
            // for a document that does exist needs.
            DocumentSchema pdfOnly(fixture.moc().insertObject(u"DocumentSchema"_s));
            pdfOnly.setAsset(pdf);
            pdfOnly.setTitle(u"pdf only"_s);
            pdfOnlyUid = pdfOnly.uid();
            fixture.moc().save();
        });
    }

    // Waits up to five seconds for an entry that contains the text, because the entry may appear
    // only after the client already has its answer.
    bool userLogHas(const QString &message) const
    {
        return QTest::qWaitFor(
            [&] {
                for (const UserLogEntry &entry : fixture.library->userLog()->entries()) {
                    if (entry.message.contains(message))
                        return true;
                }
                return false;
            },
            5000);
    }

    ImportLibraryFixture fixture;
    // Declared after the fixture and so destroyed before it, while the library object is still
    // there.
    ZRLocalWebServer webServer;
    QString scannedUid;
    QString pdfOnlyUid;
};

} // namespace

TEST_F(ZRLocalWebServerTest, ServesTheDocumentsFilesByUid)
{
    const ZqAssetServerLink link = webServer.start(fixture.library);
    ASSERT_TRUE(link);
    // The flag chooses the file: false gives the document's asset, true its original, each with
    // its own content type.
    const Answer pdf = fetch(*link(scannedUid, false));
    EXPECT_EQ(pdf.status, 200);
    EXPECT_EQ(pdf.body, "%PDF-1.4 the receipt");
    EXPECT_EQ(pdf.type, "application/pdf");
    const Answer original = fetch(*link(scannedUid, true));
    EXPECT_EQ(original.status, 200);
    EXPECT_EQ(original.body, "the scan");
    EXPECT_EQ(original.type, "image/png");
}

TEST_F(ZRLocalWebServerTest, AMissingDocumentOrFileIsNotFoundAndInTheUserLog)
{
    const ZqAssetServerLink link = webServer.start(fixture.library);
    ASSERT_TRUE(link);
    EXPECT_EQ(fetch(*link(u"nodocumenthasthisuid"_s, false)).status, 404);
    EXPECT_TRUE(userLogHas(u"Document not found for UID: nodocumenthasthisuid"_s));
    // The document is found here and only its original is absent, so the log carries the second
    // message and not the one for an unknown uid.
    EXPECT_EQ(fetch(*link(pdfOnlyUid, true)).status, 404);
    EXPECT_TRUE(userLogHas(u"Asset data not found for document UID: "_s + pdfOnlyUid));
}

TEST_F(ZRLocalWebServerTest, StartsOneServerPerLibrary)
{
    webServer.start(fixture.library);
    LocalWebServer *first = webServer.server();
    ASSERT_TRUE(first);
    const int port = first->port();
    // A second start for the same library must keep the running server and its port, so that links
    // given out earlier still work.
    webServer.start(fixture.library);
    EXPECT_EQ(webServer.server(), first);
    EXPECT_EQ(webServer.server()->port(), port);
}

TEST_F(ZRLocalWebServerTest, ClosingTheLibraryWhileRequestsAreServedStopsTheServer)
{
    const ZqAssetServerLink link = webServer.start(fixture.library);
    ASSERT_TRUE(link);
    const QUrl url = *link(scannedUid, false);
    // Shared between the two threads without a lock, hence atomic, like the counter below.
    std::atomic<bool> done = false;
    std::atomic<int> served = 0;
    std::thread requests([&] {
        httplib::Client client(url.host().toStdString(), url.port());
        const std::string path = url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString();
        while (!done) {
            if (const httplib::Result result = client.Get(path.c_str()); result && result->status == 200)
                ++served;
        }
    });
    // Waits for a first successful answer, so the library is closed while requests are really
    // being served and not before the thread has got going.
    ASSERT_TRUE(QTest::qWaitFor([&] { return served > 0; }, 10000));
    fixture.close();
    // Checked straight after close with no events processed in between: the server has to be gone
    // by the time close returns.
    EXPECT_FALSE(webServer.server());
    // Must be set before join, as the thread's loop ends on nothing else.
    done = true;
    requests.join();
    // Nothing listens on the port any more.
    httplib::Client after(url.host().toStdString(), url.port());
    // The result is false only if no response came. Even a 404 would make it true, so this proves
    // that the port is closed.
    EXPECT_FALSE(after.Get("/"));
}
