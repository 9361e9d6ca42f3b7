// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/AppRESTOperation.h"

#include "FakeRESTTask.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drives an AppRESTOperation over a FakeRESTTask and checks what the task was told: the order of
// its calls, the status, the headers, the body or the failure. The operation and the test share
// one task, so a test keeps its own pointer, answers through the operation and then reads the
// record. No test here passes a route table, since the answering methods are called directly;
// route keys are checked on their own through the static routeKey. A ZqLogRecorder is added where
// it matters whether a warning was logged.
std::shared_ptr<AppRESTOperation> operationFor(std::shared_ptr<FakeRESTTask> task,
                                               const std::shared_ptr<const AppRESTRouteTable> &routes = {})
{
    return std::make_shared<AppRESTOperation>(std::move(task), routes);
}

// One request and the key it must give. The name becomes part of the generated test's name, so it
// must be unique among the cases and made of letters and digits. The key is read as UTF-8, the
// method and the URL as Latin-1.
struct RouteKeyCase {
    const char *name;
    const char *method;
    const char *url;
    const char *key;
};

class AppRESTRouteKeyTest : public testing::TestWithParam<RouteKeyCase>
{
};

} // namespace

TEST_P(AppRESTRouteKeyTest, IsMethodUnderscoreDecodedPath)
{
    const RouteKeyCase &c = GetParam();
    EXPECT_EQ(AppRESTOperation::routeKey(QString::fromLatin1(c.method), QUrl(QString::fromLatin1(c.url))),
              QString::fromUtf8(c.key));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    AppRESTRouteKeyTest,
    testing::Values(RouteKeyCase{"NoMethodIsGet", "", "app-rest://localhost/env", "GET_/env"},
                    RouteKeyCase{"Post", "POST", "app-rest://localhost/export", "POST_/export"},
                    RouteKeyCase{"HostAndPortIgnored", "GET", "app-rest://other:9/env?x=1#f", "GET_/env"},
                    RouteKeyCase{"TrailingSlashRemoved", "GET", "app-rest://localhost/items/", "GET_/items"},
                    RouteKeyCase{"EscapesDecoded", "GET", "app-rest://localhost/a%20b", "GET_/a b"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AppRESTOperationTest, QueryKeepsTheLastItemOfANameAndDropsValuelessItems)
{
    // "id" comes twice and the later value wins; "flag" has no value and leaves no entry, not even
    // an empty one. The map therefore has the single entry id = 2.
    auto operation =
        operationFor(std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/items?id=1&id=2&flag"_s)));
    EXPECT_EQ(operation->query(), (QMap<QString, QString>{{u"id"_s, u"2"_s}}));
    // A request without a URL gives an empty query instead of failing.
    EXPECT_TRUE(operationFor(std::make_shared<FakeRESTTask>(std::nullopt))->query().isEmpty());
}

TEST(AppRESTOperationTest, EveryAnswerCarriesTheEightHeaders)
{
    struct Case {
        const char *name;
        QByteArray body;
        QString contentType;
        QString fileName;
        int status;
    };

    // The empty body is a case of its own: it still makes a "data" call between response and
    // finish, and its Content-Length is "0". For "%PDF-1.4" the length is "8".
    for (const Case &c : {Case{"EmptyJson", {}, u"application/json"_s, {}, 200},
                          Case{"File", "%PDF-1.4", u"application/pdf"_s, u"receipt.pdf"_s, 200},
                          Case{"Created", "{}", u"application/json"_s, {}, 201}}) {
        SCOPED_TRACE(c.name);
        auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/export"_s), u"POST"_s);
        operationFor(task)->sendAnswer(c.body, c.contentType, c.fileName, c.status);
        EXPECT_EQ(task->calls(), (std::vector<std::string>{"response", "data", "finish"}));
        EXPECT_EQ(task->status(), c.status);
        EXPECT_EQ(task->data(), c.body);
        // The same list is expected twice: once for the headers a page may send and once for those
        // its scripts may read from an answer of another origin.
        const QString lists = u"Content-Type, x-app-filename, x-app-checksum"_s;
        // Compared in order as well as in content. Other tests read the content type at index 4,
        // the length at 5 and the file name at 7, so a header put in between breaks them too.
        EXPECT_EQ(task->headers(),
                  (AppRESTHeaders{{u"Access-Control-Allow-Origin"_s, u"*"_s},
                                  {u"Access-Control-Allow-Methods"_s, u"GET, POST, OPTIONS"_s},
                                  {u"Access-Control-Allow-Headers"_s, lists},
                                  {u"Access-Control-Expose-Headers"_s, lists},
                                  {u"Content-Type"_s, c.contentType},
                                  {u"Content-Length"_s, QString::number(c.body.size())},
                                  {u"Cache-Control"_s, u"nocache, max-age=0"_s},
                                  {u"x-app-filename"_s, c.fileName}}));
    }
}

TEST(AppRESTOperationTest, RespondDefaultsToJsonWithoutFileName)
{
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/env"_s));
    operationFor(task)->respond("{}");
    const AppRESTHeaders headers = task->headers();
    ASSERT_EQ(headers.size(), 8U);
    EXPECT_EQ(headers[4].second, u"application/json"_s);
    // The file name header is present even without a name. In Qt a null QString equals an empty
    // one, so the check accepts either.
    EXPECT_EQ(headers[7], std::make_pair(u"x-app-filename"_s, QString()));
}

TEST(AppRESTOperationTest, CancelledOperationNeverAnswers)
{
    // Made before the operation acts, so that a warning from any of the calls below would be seen.
    ZqLogRecorder log;
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/env"_s));
    auto operation = operationFor(task);
    // The task itself is not stopped and would record whatever reached it. An empty record
    // therefore shows that the operation held each of the five answers back itself, and the empty
    // log that it did so quietly.
    operation->cancel();
    operation->respond("{}");
    operation->sendJSONAnswer(ZqJsonValue::Object{{u"success"_s, true}});
    operation->sendAnswerPart("[]");
    operation->finishAnswerInParts(u"application/json"_s);
    operation->responseError(u"Fail"_s, 404);
    EXPECT_TRUE(task->calls().empty());
    EXPECT_TRUE(log.messages(ZqLogLevel_warning).isEmpty());
}

// An answer sent while it is made: each part goes at once, the response follows them all with their whole
// length; a cancel stops what has not gone yet.
TEST(AppRESTOperationTest, AnswerInPartsSendsEachPartAtOnceAndTheirLengthInTheResponse)
{
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/all"_s));
    auto operation = operationFor(task);
    // The escapes are the two UTF-8 bytes of one letter. This part has 9 bytes and "2]" has 2,
    // which gives the Content-Length of 11 below; counting characters would give 10.
    operation->sendAnswerPart("[\"caf\xc3\xa9\",");
    EXPECT_EQ(task->calls(), std::vector<std::string>{"data"});
    // An empty part makes no "data" call, which is why only two are expected at the end.
    operation->sendAnswerPart({});
    operation->sendAnswerPart("2]");
    // Here the response follows the data, the reverse of sendAnswer, because the length is known
    // only once the last part has gone.
    operation->finishAnswerInParts(u"application/json"_s);
    EXPECT_EQ(task->calls(), (std::vector<std::string>{"data", "data", "response", "finish"}));
    EXPECT_EQ(task->data(), QByteArray("[\"caf\xc3\xa9\",2]"));
    EXPECT_EQ(task->status(), 200);
    const AppRESTHeaders headers = task->headers();
    ASSERT_EQ(headers.size(), 8U);
    EXPECT_EQ(headers[4].second, u"application/json"_s);
    EXPECT_EQ(headers[5], std::make_pair(u"Content-Length"_s, u"11"_s));

    // The part sent before the cancel stays sent. After it neither the second part nor the closing
    // response and finish may reach the task.
    auto stopped = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/all"_s));
    auto cancelled = operationFor(stopped);
    cancelled->sendAnswerPart("[1,");
    cancelled->cancel();
    cancelled->sendAnswerPart("2]");
    cancelled->finishAnswerInParts(u"application/json"_s);
    EXPECT_EQ(stopped->calls(), std::vector<std::string>{"data"});
}

TEST(AppRESTOperationTest, ErrorFailsAsNetworkErrorWithStatusAsCode)
{
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/env"_s));
    // The failure is the only call: no response or data goes before it. The fake joins domain,
    // code and message with spaces, which gives the text compared below.
    operationFor(task)->responseError(u"Missing id"_s, 404);
    EXPECT_EQ(task->calls(), std::vector<std::string>{"fail"});
    EXPECT_EQ(task->failure(), u"de.quellard.error 404 Missing id"_s);
}

TEST(AppRESTOperationTest, AnswerWithoutUrlFails)
{
    // Without a URL even a plain respond ends as a failure, with code 404 and the message "Fail".
    auto task = std::make_shared<FakeRESTTask>(std::nullopt);
    operationFor(task)->respond("{}");
    EXPECT_EQ(task->failure(), u"de.quellard.error 404 Fail"_s);
}

TEST(AppRESTOperationTest, JsonAnswerIsPrettyAndAValueWithoutJsonFormFailsWithoutHeaders)
{
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/export"_s), u"POST"_s);
    operationFor(task)->sendJSONAnswer(ZqJsonValue::Object{{u"success"_s, true}}, 201);
    EXPECT_EQ(task->status(), 201);
    // The page gets indented JSON: two spaces a level and a space on both sides of the colon.
    EXPECT_EQ(task->data(), QByteArray("{\n  \"success\" : true\n}"));

    // A string on its own cannot be sent as a JSON answer. That has to be found out before the
    // response goes to the task, or the page would get a status and headers first and the failure
    // after them.
    auto failing = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/export"_s), u"POST"_s);
    operationFor(failing)->sendJSONAnswer(ZqJsonValue(u"a bare string"_s));
    EXPECT_EQ(failing->calls(), std::vector<std::string>{"fail"});
    EXPECT_TRUE(failing->headers().empty());
}

TEST(AppRESTOperationTest, TaskStoppedAfterTheCancelCheckIsCaughtAndLogged)
{
    ZqLogRecorder log;
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/env"_s));
    // The operation is not cancelled, so its own check lets the answer through and the task raises
    // on the first call. The exception must end inside respond and leave a warning, unlike a
    // cancel, which logs none.
    task->setStopped(true);
    EXPECT_NO_THROW(operationFor(task)->respond("{}"));
    EXPECT_TRUE(task->calls().empty());
    EXPECT_FALSE(log.messages(ZqLogLevel_warning).isEmpty());
}
