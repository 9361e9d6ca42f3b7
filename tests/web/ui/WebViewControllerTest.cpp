// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebViewController.h"

#include "WebPageWaits.h"
#include "foundation/ZqLocalizedString.h"
#include "support/ZqLogRecorder.h"
#include "web/AppRESTHandler.h"
#include "web/BridgeCommandRecords.h"
#include "web/BridgeValueCoding.h"
#include "web/WebViewBridge.h"
#include "web/ui/DropWebView.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drives a web view controller against a small fixture web app and checks what loads, which
// messages are heard, how REST answers reach the page and which navigations are turned away. A
// test builds a ControllerFixture, puts its routes and bridge handlers in place, loads the start
// page and then questions it through evaluate() and waitForText(), since the page answers only
// while the event loop runs. Refusals show mainly in the log, so the tests that look for one
// create their ZqLogRecorder before the controller. A check that nothing happened has to follow a
// wait for something that did, or it could pass too early.
const QString fixtureFolder = QStringLiteral(DK_FIXTURES_DIR "/web/app");

// The callbacks hold a pointer to this fixture, so it must stay where it was built and not be
// moved. The controller is declared last and is therefore destroyed first, while the lists its
// callbacks write to still exist.
struct ControllerFixture {
    QList<QUrl> opened;
    // One entry for each ready heard since construction, in order of arrival; an entry is empty
    // when the message carried no value.
    std::vector<std::optional<QString>> readyValues;
    std::unique_ptr<WebViewController> controller;

    explicit ControllerFixture(std::optional<QUrl> start = QUrl(u"app-http://localhost:8080/index.html"_s),
                               bool debug = false)
    {
        WebViewController::Options options;
        options.webContentFolder = fixtureFolder;
        options.startUrl = std::move(start);
        options.debug = debug;
        options.openLink = [this](const QUrl &url) { opened.append(url); };
        // Answers at once with no files, so no dialog can hold up a test that does not care about
        // file inputs.
        options.chooseFiles = [](bool, const QStringList &) { return QStringList(); };
        make(std::move(options));
    }

    // Takes the options as they are: nothing is filled in, so the caller decides on folder,
    // chooser and debug, and `opened` stays empty unless the caller's own openLink writes to it.
    explicit ControllerFixture(WebViewController::Options options) { make(std::move(options)); }

    // Registers the ready handler before anything is loaded, so that the first page's ready cannot
    // be missed. The fixed size gives the page a known layout, which the test that clicks at a
    // point in the page depends on.
    void make(WebViewController::Options options)
    {
        controller = std::make_unique<WebViewController>(std::move(options));
        controller->resize(640, 480);
        controller->bridge()->_on(u"ready"_s, [this](const std::optional<QString> &value) {
            readyValues.push_back(value);
        });
    }

    WebAppPage &page() { return *controller->page(); }

    // GET /env answers the body.
    void answerEnv(QByteArray body)
    {
        // Routes are keyed by method, underscore and path. The body is captured by value, so the
        // route can answer repeatedly with the same bytes after answerEnv() has returned.
        controller->restHandler().handler()[u"GET_/env"_s] =
            [body](const std::shared_ptr<AppRESTOperation> &operation) { operation->respond(body); };
    }

    // The spy is connected before the load starts so that the signal cannot slip by. The result is
    // true only if the first loadFinished comes within 15 seconds and reports success; a load that
    // ends in an error gives false, as does a timeout.
    bool load()
    {
        QSignalSpy finished(controller->page(), &QWebEnginePage::loadFinished);
        controller->loadStartPage();
        return finished.wait(15000) && finished.first().first().toBool();
    }

    // Counts the readies since the fixture was built, not since this call: after a reload a test
    // has to ask for 2, because 1 is already met by the page before it.
    bool waitReady(std::size_t count = 1)
    {
        return QTest::qWaitFor([&] { return readyValues.size() >= count; }, 15000);
    }
};

// Asks for GET /env, keeping the body's address (window.bodies.address) from the page's own reader, which
// would take the body at once; window.readBody(address, into) reads it into window.bodies[into]. False when
// no address came.
bool askKeepingTheBodyAddress(QWebEnginePage &page)
{
    // The listener is a capturing one on window, so it runs ahead of listeners further down the
    // tree, and it is in place before appRest() asks, so the answer cannot get past it. Only
    // messages that carry a body address are stopped; others go on to the page's reader. The
    // closing true gives the script a plain result instead of a promise.
    evaluate(page, uR"(window.bodies = {};
        window.addEventListener('zqapp-in', function (event) {
          var message = JSON.parse(event.detail);
          if (message.answer && message.answer.bodyAddress !== undefined) {
            window.bodies.address = message.answer.bodyAddress;
            event.stopImmediatePropagation();
          }
        }, true);
        window.readBody = function (address, into) {
          var request = new XMLHttpRequest();
          request.open('GET', address);
          request.onload = function () { window.bodies[into] = request.status + ' ' + request.responseText; };
          request.onerror = function () { window.bodies[into] = 'failed'; };
          request.send();
        };
        appRest('GET', '/env');
        true)"_s);
    return QTest::qWaitFor(
        [&] { return evaluate(page, u"typeof window.bodies.address"_s).toString() == u"string"_s; },
        15000);
}

} // namespace

TEST(WebViewControllerTest, FixtureWebAppLoadsThroughTheContentScheme)
{
    // The checks go from the document to what it pulls in: title and content type show that the
    // page itself was served as HTML, while the script and the style sheet are requests of their
    // own that can fail separately.
    ControllerFixture f;
    ASSERT_TRUE(f.load());
    EXPECT_EQ(evaluate(f.page(), u"document.title"_s).toString(), u"Fixture web app"_s);
    EXPECT_EQ(evaluate(f.page(), u"document.contentType"_s).toString(), u"text/html"_s);
    // The script came from assets/ despite its query and fragment, the style sheet from a name with a space.
    EXPECT_TRUE(waitForText(f.page(), u"String(!!window.fixture)"_s, u"true"_s));
    // The colour is compared in the form the browser computes, and rgb(1, 2, 3) is no default for
    // a heading, so a match means the style sheet was both found and applied.
    EXPECT_EQ(evaluate(f.page(), u"getComputedStyle(document.querySelector('h1')).color"_s).toString(),
              u"rgb(1, 2, 3)"_s);
}

TEST(WebViewControllerTest, MissingOrEscapingPageGivesTheFallbackPage)
{
    // The second address holds a percent-encoded "..", so decoded it asks for /../secret.txt,
    // above the content folder. Both addresses must end at the same fallback page.
    for (const char *address :
         {"app-http://localhost/missing.html", "app-http://localhost/%2E%2E/secret.txt"}) {
        SCOPED_TRACE(address);
        ControllerFixture f(QUrl(QString::fromLatin1(address)));
        QSignalSpy finished(f.controller->page(), &QWebEnginePage::loadFinished);
        f.controller->loadStartPage();
        const QString title = zqLocalized(u"web.fallback.title"_s);
        // The script tests for the heading before reading it, because it is polled while the page
        // may still be loading and a missing h1 has no textContent.
        ASSERT_TRUE(
            waitForText(f.page(),
                        u"document.querySelector('h1') ? document.querySelector('h1').textContent : ''"_s,
                        title));
        EXPECT_FALSE(
            evaluate(f.page(), u"document.body.textContent"_s).toString().contains(u"outside the web app"_s));
    }
}

TEST(WebViewControllerTest, NoStartUrlGivesTheFallbackPage)
{
    // Without a start address there is nothing to fetch, yet the view must not stay blank: the
    // same fallback heading is awaited as for a page that is missing.
    ControllerFixture f(std::nullopt);
    f.controller->loadStartPage();
    EXPECT_TRUE(waitForText(f.page(),
                            u"document.querySelector('h1') ? document.querySelector('h1').textContent : ''"_s,
                            zqLocalized(u"web.fallback.title"_s)));
}

TEST(WebViewControllerTest, ReadyReachesItsHandlerThroughTheChannel)
{
    ControllerFixture f;
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.waitReady());
    // The number and the name are what the fixture page puts in its ready message, so equality
    // shows that the value crossed the channel whole and decodes into the bridge's record.
    EXPECT_EQ(decodeBridgeValue<BridgeOnReadyInfo>(f.readyValues.front()),
              (BridgeOnReadyInfo{3, u"fixture"_s}));
}

TEST(WebViewControllerTest, ShippedWebAppReportsReadyAndTakesEvents)
{
    // Neither content folder nor start address is set, so the controller's defaults choose the
    // page. That it is the shipped app and not the fixture shows in the name it reports,
    // webcontent.
    WebViewController::Options options;
    options.debug = false;
    options.chooseFiles = [](bool, const QStringList &) { return QStringList(); };
    ControllerFixture f(std::move(options));
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.waitReady());
    EXPECT_EQ(decodeBridgeValue<BridgeOnReadyInfo>(f.readyValues.front()).app, u"webcontent"_s);
    // This is the way back: the native ready event goes to the page, which marks its root element.
    // It is sent only after the page's own ready.
    f.controller->bridge()->_emit(u"ready"_s, u"{}"_s);
    EXPECT_TRUE(waitForText(f.page(), u"String(document.documentElement.dataset.ready)"_s, u"true"_s));
}

TEST(WebViewControllerTest, PageOfAnotherOriginIsNeitherHeardNorAnswered)
{
    ZqLogRecorder log;
    ControllerFixture f(std::nullopt);
    bool routeRan = false;
    f.controller->restHandler().handler()[u"GET_/env"_s] =
        [&](const std::shared_ptr<AppRESTOperation> &operation) {
            routeRan = true;
            operation->respond("{}");
        };
    f.controller->loadStartPage();
    // The error page is inline data, not the web app: it gets the page scripts but no hearing.
    ASSERT_TRUE(waitForText(f.page(), u"typeof window.zqAppPost"_s, u"function"_s));
    evaluate(f.page(),
             u"zqAppPost('ready', '{\"version\":1,\"app\":\"x\"}'); appRest('GET', '/env'); true"_s);
    // Both warnings are awaited before the checks below. The messages travel asynchronously, so
    // without these waits an empty list or an unset flag could just mean that nothing had arrived
    // yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !log.messages(ZqLogLevel_warning, u"#web Ignored a REST request"_s).isEmpty(); },
        10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !log.messages(ZqLogLevel_warning, u"#bridge #server Ignored a message"_s).isEmpty(); },
        10000));
    EXPECT_TRUE(f.readyValues.empty());
    EXPECT_FALSE(f.controller->bridge()->bridgeReady());
    EXPECT_FALSE(routeRan);
}

TEST(WebViewControllerTest, EventsWaitForTheReadyOfEachLoadedPage)
{
    ControllerFixture f;
    // Emitted before any page exists: the bridge has to keep the event until the first ready and
    // then deliver it with its value.
    f.controller->bridge()->_emit(u"early"_s, u"{\"n\":1}"_s);
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.waitReady());
    EXPECT_TRUE(waitForText(f.page(), u"window.fixture.events.join('|')"_s, u"early {\"n\":1}"_s));

    QSignalSpy finished(f.controller->page(), &QWebEnginePage::loadFinished);
    f.page().triggerAction(QWebEnginePage::Reload);
    // The reload must have taken the old page's readiness away before the next event is emitted;
    // sent sooner, it would go to the page that is about to vanish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.controller->bridge()->bridgeReady(); }, 15000));
    f.controller->bridge()->_emit(u"afterReload"_s);
    ASSERT_TRUE(f.waitReady(2));
    // The list holds only the new event: the one delivered to the first page is not repeated to
    // the second. An event emitted without a value arrives as null.
    EXPECT_TRUE(waitForText(f.page(), u"window.fixture.events.join('|')"_s, u"afterReload null"_s));
}

TEST(WebViewControllerTest, RestRequestIsAnsweredThroughTheChannel)
{
    ControllerFixture f;
    f.controller->restHandler().handler()[u"GET_/env"_s] =
        [](const std::shared_ptr<AppRESTOperation> &operation) {
            operation->respond(("{\"id\":\"" + operation->query().value(u"id"_s) + u"\"}"_s).toUtf8());
        };
    ASSERT_TRUE(f.load());
    evaluate(f.page(), uR"(appRest('GET', '/env', {id: '2'}).then(function (r) {
                   window.restResult = r.status + ' ' + r.json().id + ' ' + r.headers['Content-Type'] + ' ['
                       + r.headers['x-app-filename'] + ']';
                 });
                 appRest('GET', '/nobody').catch(function (e) { window.restError = e.message; });
                 true)"_s);
    // Read from left to right: status 200, the id 2 that went out in the query and came back in
    // the body, the content type given to an answer that names none, and an empty file name
    // header. The path without a route rejects its promise instead.
    EXPECT_TRUE(waitForText(f.page(), u"String(window.restResult)"_s, u"200 2 application/json []"_s));
    EXPECT_TRUE(waitForText(f.page(), u"String(window.restError)"_s, u"Fail"_s));
}

// An answer's body is read from the REST scheme at the address the channel gave the page: once, and only by
// a request of the web app's own origin; a frame of another origin that learns the address gets nothing
// and takes nothing away.
TEST(WebViewControllerTest, AnAnswersBodyIsServedOnceAndOnlyToTheWebAppsOrigin)
{
    ZqLogRecorder log;
    ControllerFixture f;
    f.answerEnv("{\"id\":\"2\"}");
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(askKeepingTheBodyAddress(f.page()));
    const QString address = evaluate(f.page(), u"window.bodies.address"_s).toString();
    EXPECT_TRUE(address.startsWith(u"app-rest://localhost/answer/"_s)) << address.toStdString();

    // A sandbox without allow-same-origin gives the frame an origin of its own, so its request for
    // the body is one of another origin. It can still post messages to its parent, which is how
    // the outcome gets out.
    evaluate(f.page(), uR"(window.addEventListener('message', function (event) {
          window.bodies.frame = String(event.data);
        });
        var frame = document.createElement('iframe');
        frame.setAttribute('sandbox', 'allow-scripts');
        frame.srcdoc = '<script>var request = new XMLHttpRequest();'
          + 'request.open("GET", "' + window.bodies.address + '");'
          + 'request.onload = function () { parent.postMessage("read " + request.status, "*"); };'
          + 'request.onerror = function () { parent.postMessage("failed", "*"); };'
          + 'request.send();</script>';
        document.body.appendChild(frame);
        true)"_s);
    EXPECT_TRUE(waitForText(f.page(), u"String(window.bodies.frame)"_s, u"failed"_s));

    // One more digit makes an address that was never given out. This attempt and the frame's come
    // before the page's own read, so that read's success shows that neither used the body up.
    evaluate(f.page(), u"window.readBody(window.bodies.address + '0', 'unknown'); true"_s);
    EXPECT_TRUE(waitForText(f.page(), u"String(window.bodies.unknown)"_s, u"failed"_s));
    evaluate(f.page(), u"window.readBody(window.bodies.address, 'first'); true"_s);
    EXPECT_TRUE(waitForText(f.page(), u"String(window.bodies.first)"_s, u"200 {\"id\":\"2\"}"_s));
    // The same page and the same address as before, now refused: the first read has taken the
    // body.
    evaluate(f.page(), u"window.readBody(window.bodies.address, 'second'); true"_s);
    EXPECT_TRUE(waitForText(f.page(), u"String(window.bodies.second)"_s, u"failed"_s));
    EXPECT_FALSE(log.messages(ZqLogLevel_warning, u"#web Refused an answer's body"_s).isEmpty());
}

// A complete answer's body the page has not read once its grace has passed is dropped and no longer served:
// a page that cannot read bodies would otherwise keep every answer whole until it goes.
TEST(WebViewControllerTest, AnAnswersBodyNotReadInItsGraceIsWithdrawn)
{
    ZqLogRecorder log;
    WebViewController::Options options;
    options.webContentFolder = fixtureFolder;
    options.debug = false;
    // With no grace at all, a complete answer is due to be withdrawn straight away. The page does
    // not read it in the meantime, because askKeepingTheBodyAddress() keeps the address from its
    // reader.
    options.unreadBodyGrace = std::chrono::milliseconds(0);
    ControllerFixture f(std::move(options));
    f.answerEnv("{\"id\":\"2\"}");
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(askKeepingTheBodyAddress(f.page()));
    const QString withdrawn = u"#web Withdrew an answer's body the page never read"_s;
    // The late read may start only once the withdrawal is in the log; begun earlier, it could
    // still find the body and succeed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !log.messages(ZqLogLevel_warning, withdrawn).isEmpty(); }, 15000));
    evaluate(f.page(), u"window.readBody(window.bodies.address, 'late'); true"_s);
    EXPECT_TRUE(waitForText(f.page(), u"String(window.bodies.late)"_s, u"failed"_s));
}

// A page whose Content-Security-Policy keeps it from the REST scheme fails its answers, and says why.
TEST(WebViewControllerTest, AnAnswerWhoseBodyCannotBeReadFailsAloud)
{
    ZqLogRecorder log;
    ControllerFixture f;
    f.answerEnv("{}");
    ASSERT_TRUE(f.load());
    // A policy added as a meta element applies from its insertion on, so it is in force before the
    // request is made. The answer still comes through the channel; only the reading of its body is
    // a connection that connect-src can block.
    evaluate(f.page(), uR"(var policy = document.createElement('meta');
        policy.httpEquiv = 'Content-Security-Policy';
        policy.content = "connect-src 'none'";
        document.head.appendChild(policy);
        appRest('GET', '/env').catch(function (e) { window.restError = e.message; });
        true)"_s);
    EXPECT_TRUE(waitForText(f.page(), u"String(window.restError)"_s, u"The answer could not be read"_s));
    // The console line has its own wait because it reaches the log by another road than the page's
    // result. It must name the source the policy lacks, and if it never comes the whole log is
    // printed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return log.messages(ZqLogLevel_warning, u"#web console"_s)
                .join(u'\n')
                .contains(u"connect-src app-rest:"_s);
        },
        15000))
        << log.messages().join(u'\n').toStdString();
}

TEST(WebViewControllerTest, HttpsLinkOpensOutsideAndThePageStays)
{
    ControllerFixture f;
    ASSERT_TRUE(f.load());
    const QUrl page = f.page().url();
    evaluate(f.page(), u"document.getElementById('external').click(); true"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.opened.isEmpty(); }, 10000));
    EXPECT_EQ(f.opened, QList<QUrl>{QUrl(u"https://example.com/help"_s)});
    // The link went to the callback, so the view's own address must be the one noted before the
    // click.
    EXPECT_EQ(f.page().url(), page);
}

TEST(WebViewControllerTest, LocalhostFilesAndInlinePagesAreRefusedWithoutDebug)
{
    for (const char *address :
         {"http://localhost:8080/index.html", "file:///etc/hostname", "data:text/html,<p>x</p>"}) {
        SCOPED_TRACE(address);
        // Recorder and controller are new for each address, so that a refusal logged for one
        // cannot satisfy the wait for the next.
        ZqLogRecorder log;
        ControllerFixture f;
        ASSERT_TRUE(f.load());
        const QUrl page = f.page().url();
        f.page().load(QUrl(QString::fromLatin1(address)));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !log.messages(ZqLogLevel_warning, u"#web Refused a navigation"_s).isEmpty(); },
            10000));
        EXPECT_EQ(f.page().url(), page);
        // A refused address is not handed to the system either: only the https link of the test
        // above may reach openLink.
        EXPECT_TRUE(f.opened.isEmpty());
    }
}

TEST(WebViewControllerTest, PageOfLocalhostCannotNavigateThereItself)
{
    ZqLogRecorder log;
    ControllerFixture f;
    ASSERT_TRUE(f.load());
    // Here the page's own script starts the navigation, where the test above goes through the
    // page's load() from outside. The warning must name the scheme, and the view must still be on
    // app-http.
    evaluate(f.page(), u"window.location.href = 'http://localhost:8080/index.html'; true"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !log.messages(ZqLogLevel_warning, u"#web Refused a navigation to scheme http"_s).isEmpty();
        },
        10000));
    EXPECT_EQ(f.page().url().scheme(), u"app-http"_s);
}

TEST(WebViewControllerTest, DeveloperToolsOnlyWithDebug)
{
    // Without debug the menu entry is hidden and the direct call does nothing as well, so no
    // developer tools page comes into being. No page needs to be loaded for either half.
    ControllerFixture plain;
    EXPECT_FALSE(plain.page().action(QWebEnginePage::InspectElement)->isVisible());
    plain.controller->showDeveloperTools();
    EXPECT_EQ(plain.page().devToolsPage(), nullptr);

    ControllerFixture debug(QUrl(u"app-http://localhost/index.html"_s), true);
    EXPECT_TRUE(debug.page().action(QWebEnginePage::InspectElement)->isVisible());
    debug.controller->showDeveloperTools();
    EXPECT_NE(debug.page().devToolsPage(), nullptr);
}

TEST(WebViewControllerTest, FileInputIsAnsweredThroughTheInjectedChooser)
{
    std::vector<bool> asked;
    WebViewController::Options options;
    options.webContentFolder = fixtureFolder;
    options.debug = false;
    options.chooseFiles = [&](bool multiple, const QStringList &) {
        asked.push_back(multiple);
        return QStringList{u"%1/index.html"_s.arg(fixtureFolder), u"%1/assets/app.js"_s.arg(fixtureFolder)};
    };
    ControllerFixture f(std::move(options));
    // The view has to be shown for the mouse click below: it goes to a real widget, the view's
    // focus proxy, which may appear only some time after the load.
    f.controller->show();
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.controller->webView()->focusProxy() != nullptr; }, 10000));
    // A file chooser opens only on a user's click: the click goes to the render widget at the input.
    QWidget *target = f.controller->webView()->focusProxy();
    // The point has to lie on the fixture page's file input in a view of 640 by 480; a change to
    // that page's layout or to the size in make() moves the target.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(60, 120));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 10000));
    EXPECT_FALSE(asked.front());
    // A single-file input takes only the first of what the chooser gave.
    EXPECT_TRUE(waitForText(f.page(), u"window.fixture.chosen.join(',')"_s, u"index.html"_s));
}

// A frame of another origin inside an own page (here a sandboxed one, whose origin is unique) reaches
// nothing: neither the channel nor the page's bridge; what the main frame's page says is heard.
TEST(WebViewControllerTest, AFrameOfAnotherOriginReachesNothing)
{
    ControllerFixture f;
    int hostile = 0;
    std::vector<std::optional<QString>> reports;
    f.controller->bridge()->_on(u"hostile"_s, [&](const std::optional<QString> &) { ++hostile; });
    f.controller->bridge()->_on(u"frameReport"_s,
                                [&](const std::optional<QString> &value) { reports.push_back(value); });
    ASSERT_TRUE(f.load());
    ASSERT_TRUE(f.waitReady());
    // The frame tries every road, then tells the page what it found; the page passes that on.
    evaluate(f.page(),
             u"window.addEventListener('message', function (event) {"
             "  window.zqAppPost('frameReport', String(event.data));"
             "});"
             "var frame = document.createElement('iframe');"
             "frame.setAttribute('sandbox', 'allow-scripts');"
             "frame.srcdoc = '<script>'"
             "  + 'var found = [typeof qt, typeof window.zqAppPost];'"
             "  + 'try { parent.zqAppPost(\"hostile\"); found.push(\"parent\"); } catch (e) { "
             "found.push(\"none\"); }'"
             "  + 'try { parent.document.dispatchEvent(new CustomEvent(\"zqapp-out\", {detail: '"
             "  + 'JSON.stringify({kind: \"post\", body: JSON.stringify({name: \"hostile\"})})})); "
             "found.push(\"document\"); }'"
             "  + ' catch (e) { found.push(\"none\"); }'"
             "  + 'parent.postMessage(found.join(\",\"), \"*\");'"
             "  + '</script>';"
             "document.body.appendChild(frame); true"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 15000));
    // Four tries, four results: the frame sees neither qt nor zqAppPost, and both calls through
    // its parent throw. A call that got through would read "parent" or "document" in place of
    // "none".
    EXPECT_EQ(reports.front(), std::optional<QString>(u"undefined,undefined,none,none"_s));
    // The frame makes its tries before it reports, so by now a message that had got through would
    // have been counted.
    EXPECT_EQ(hostile, 0);
}
