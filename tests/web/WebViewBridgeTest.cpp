// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebViewBridge.h"

#include "FakeScriptEvaluator.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drives the bridge between the web page and the application without a browser: messages are
// handed to receiveMessage as if a page had sent them, and a fake evaluator collects the scripts
// the bridge would run. The bridge holds its events back until a first message from an accepted
// origin arrives, then sends them, and a new page load puts it back into waiting. Scripts run from
// the event loop, so a test has to process events before it looks at them. Most tests go through
// the fixture, which does this in evaluated.
const QUrl ownPage(u"app-http://localhost:8080/index.html"_s);

// The bridge keeps the evaluator's address, so the evaluator is declared first: it is built before
// the bridge and destroyed after it.
struct BridgeFixture {
    FakeEvaluator evaluator;
    WebViewBridge bridge{&evaluator,
                         [](const QUrl &origin) { return origin.scheme() == "app-http"_L1; },
                         nullptr};

    void post(const ZqJsonValue &body, const QUrl &origin = ownPage)
    {
        bridge.receiveMessage(u"zqAppInterface"_s, body, origin);
    }

    // Sends a command as the page does, with a name and perhaps a value. A nil value leaves the
    // key out of the body altogether.
    void command(const QString &name, const ZqJsonValue &value = {})
    {
        ZqJsonValue::Object body{{u"name"_s, name}};
        if (!value.isNil())
            body.emplace(u"value"_s, value);
        post(body);
    }

    // Lets the event loop run what is waiting, then returns the scripts seen so far. The list is
    // not cleared here, so a second call also holds the earlier scripts.
    QStringList evaluated()
    {
        QCoreApplication::processEvents();
        return evaluator.scripts;
    }
};

} // namespace

TEST(WebViewBridgeTest, EventScriptHoldsTheNameAndTheJsonTextUnchanged)
{
    BridgeFixture f;
    // No handler is registered for this command; its arrival alone is enough to open the bridge.
    f.command(u"ready"_s);
    // The space after the colon must survive: the text goes into the script as it is, not parsed
    // and written anew. Without a value the script passes null.
    f.bridge._emit(u"updateEnv"_s, u"{\"did\": \"a\"}"_s);
    f.bridge._emit(u"updateEnv"_s);
    EXPECT_EQ(f.evaluated(),
              QStringList({u"window.zqAppInterface('updateEnv', {\"did\": \"a\"})"_s,
                           u"window.zqAppInterface('updateEnv', null)"_s}));
}

TEST(WebViewBridgeTest, EventsBeforeTheFirstMessageWaitAndFollowWhatItsHandlerEmits)
{
    BridgeFixture f;
    // This emit happens while the first message is still being handled. Its script is expected
    // ahead of the three older ones, so the waiting events may be sent only after the handler has
    // returned.
    f.bridge._on(u"ready"_s, [&](const std::optional<QString> &) { f.bridge._emit(u"fromHandler"_s); });
    for (const QString &name : {u"one"_s, u"two"_s, u"three"_s})
        f.bridge._emit(name);
    // Events have been processed by now, so this shows that the three are really held back and not
    // just due on a later turn.
    EXPECT_TRUE(f.evaluated().isEmpty());

    f.command(u"ready"_s);

    EXPECT_EQ(f.evaluated(),
              QStringList({u"window.zqAppInterface('fromHandler', null)"_s,
                           u"window.zqAppInterface('one', null)"_s,
                           u"window.zqAppInterface('two', null)"_s,
                           u"window.zqAppInterface('three', null)"_s}));
}

TEST(WebViewBridgeTest, ScriptsRunOnALaterTurnOfTheEventLoop)
{
    BridgeFixture f;
    f.command(u"ready"_s);
    f.bridge._emit(u"updateEnv"_s);
    // Reads the list directly, since evaluated would process events and hide a script that ran at
    // once.
    EXPECT_TRUE(f.evaluator.scripts.isEmpty());
    EXPECT_EQ(f.evaluated().size(), 1);
}

TEST(WebViewBridgeTest, ReloadMakesTheBridgeWaitForTheNewPage)
{
    BridgeFixture f;
    f.command(u"ready"_s);
    ASSERT_TRUE(f.bridge.bridgeReady());

    // From here the old page's ready message no longer counts, and the next event waits for a
    // message from the new page.
    f.bridge.pageWillLoad();
    f.bridge._emit(u"updateEnv"_s);

    EXPECT_FALSE(f.bridge.bridgeReady());
    EXPECT_TRUE(f.evaluated().isEmpty());
    f.command(u"ready"_s);
    EXPECT_EQ(f.evaluated(), QStringList{u"window.zqAppInterface('updateEnv', null)"_s});
}

TEST(WebViewBridgeTest, ScriptNotYetRunWhenANewPageLoadsWaitsForThatPage)
{
    BridgeFixture f;
    f.command(u"ready"_s);
    f.bridge._emit(u"first"_s);
    // Unlike in the test before, the event was emitted while the bridge was ready and its script
    // was already due. It must not run in the page being left, nor get lost, but go to the next
    // page.
    f.bridge.pageWillLoad();
    EXPECT_TRUE(f.evaluated().isEmpty());
    f.command(u"ready"_s);
    EXPECT_EQ(f.evaluated(), QStringList{u"window.zqAppInterface('first', null)"_s});
}

TEST(WebViewBridgeTest, ValueReachesTheHandlerOnlyAsText)
{
    struct Case {
        const char *name;
        ZqJsonValue value;
        std::optional<QString> expected;
    };

    for (const Case &c : {Case{"Text", u"{\"id\":\"x\"}"_s, u"{\"id\":\"x\"}"_s},
                          Case{"Number", 5, std::nullopt},
                          Case{"Object", ZqJsonValue::Object{{u"id"_s, u"x"_s}}, std::nullopt},
                          Case{"Null", ZqJsonValue::null(), std::nullopt},
                          Case{"Missing", ZqJsonValue(), std::nullopt}}) {
        SCOPED_TRACE(c.name);
        BridgeFixture f;
        // The outer optional tells whether the handler ran, the inner one what it was given.
        // Assigning an empty value still fills the outer one, so "called without a value" and "not
        // called" stay apart.
        std::optional<std::optional<QString>> received;
        f.bridge._on(u"cmd"_s, [&](const std::optional<QString> &value) { received = value; });
        f.command(u"cmd"_s, c.value);
        // Has to come before the dereference below, which needs a filled outer optional.
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(*received, c.expected);
    }
}

TEST(WebViewBridgeTest, LaterRegistrationReplacesTheEarlierAndTheLogCountsThoseBefore)
{
    ZqLogRecorder log;
    BridgeFixture f;
    QStringList calls;
    f.bridge._on(u"cmd"_s, [&](const std::optional<QString> &) { calls.append(u"first"_s); });
    f.bridge._on(u"cmd"_s, [&](const std::optional<QString> &) { calls.append(u"second"_s); });
    f.command(u"cmd"_s);
    EXPECT_EQ(calls, QStringList{u"second"_s});
    // The number is how many handlers the name had before: 0 at the first registration, 1 at the
    // second.
    EXPECT_EQ(log.messages(ZqLogLevel_debug, u"Handler on "_s),
              QStringList({u"Handler on cmd 0"_s, u"Handler on cmd 1"_s}));
}

// Any message from an accepted origin shows that the page is there, so even one without a usable
// command has to release the waiting events.
TEST(WebViewBridgeTest, FaultyFirstMessagesStillMakeTheBridgeReadyAndFlush)
{
    struct Case {
        const char *name;
        ZqJsonValue body;
        const char *warning;
    };

    for (const Case &c :
         {Case{"NoName",
               ZqJsonValue::Object{{u"value"_s, u"1"_s}},
               "#bridge #server Did not receive correct data"},
          Case{"NotAnObject", ZqJsonValue(u"ready"_s), "#bridge #server Did not receive correct data"},
          Case{"NoHandler",
               ZqJsonValue::Object{{u"name"_s, u"nobody"_s}},
               "#bridge #server No server-side handler for command 'nobody'"},
          Case{"FailingHandler",
               ZqJsonValue::Object{{u"name"_s, u"failing"_s}},
               "#bridge #server Some problem inside task 'failing': "}}) {
        SCOPED_TRACE(c.name);
        ZqLogRecorder log;
        BridgeFixture f;
        // Registered in every case but reached only by the last one. The exception has to end
        // inside receiveMessage and become a warning; if it got out, the checks below would not
        // run.
        f.bridge._on(u"failing"_s,
                     [](const std::optional<QString> &) { throw std::runtime_error("broken"); });
        f.bridge._emit(u"queued"_s);
        f.post(c.body);
        EXPECT_TRUE(f.bridge.bridgeReady());
        EXPECT_EQ(f.evaluated(), QStringList{u"window.zqAppInterface('queued', null)"_s});
        EXPECT_EQ(log.messages(ZqLogLevel_warning, QString::fromLatin1(c.warning)).size(), 1);
    }
}

TEST(WebViewBridgeTest, MessageUnderAnotherHandlerNameIsIgnored)
{
    BridgeFixture f;
    bool called = false;
    f.bridge._on(u"ready"_s, [&](const std::optional<QString> &) { called = true; });
    // The body and the origin are both fine here; only the handler name differs, and that alone
    // keeps the bridge from becoming ready.
    f.bridge.receiveMessage(u"otherHandler"_s, ZqJsonValue::Object{{u"name"_s, u"ready"_s}}, ownPage);
    EXPECT_FALSE(called);
    EXPECT_FALSE(f.bridge.bridgeReady());
}

TEST(WebViewBridgeTest, MessageFromAForeignOriginIsIgnored)
{
    ZqLogRecorder log;
    BridgeFixture f;
    bool called = false;
    f.bridge._on(u"ready"_s, [&](const std::optional<QString> &) { called = true; });
    f.bridge._emit(u"queued"_s);
    // The second URL has the host and port of ownPage but another scheme, and the last one is
    // empty. Each refused message leaves one warning, which makes four.
    for (const QUrl &origin : {QUrl(u"https://example.com/"_s),
                               QUrl(u"http://localhost:8080/"_s),
                               QUrl(u"file:///tmp/a.html"_s),
                               QUrl()})
        f.post(ZqJsonValue::Object{{u"name"_s, u"ready"_s}}, origin);
    EXPECT_FALSE(called);
    EXPECT_FALSE(f.bridge.bridgeReady());
    EXPECT_TRUE(f.evaluated().isEmpty());
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#bridge #server Ignored a message"_s).size(), 4);
}

TEST(WebViewBridgeTest, EventOfAnUnsafeNameOrValueIsRefused)
{
    BridgeFixture f;
    f.command(u"ready"_s);
    // Placed between the quotes, this name would turn the call into zqAppInterface('x', alert(1),
    // '', null), with a call of its own among the arguments.
    f.bridge._emit(u"x', alert(1), '"_s);
    // This value would end the call after 1 and start a second statement, so text that is not JSON
    // is refused.
    f.bridge._emit(u"updateEnv"_s, u"1); alert(document.cookie"_s);
    f.bridge._emit(u"updateEnv"_s, u""_s);
    EXPECT_TRUE(f.evaluated().isEmpty());
}

TEST(WebViewBridgeTest, LineSeparatorsInAValueAreEscaped)
{
    BridgeFixture f;
    f.command(u"ready"_s);
    f.bridge._emit(u"updateHistory"_s, u"{\"id\":\"a"_s + QChar(0x2028) + u"b"_s + QChar(0x2029) + u"\"}"_s);
    EXPECT_EQ(f.evaluated(),
              QStringList{u"window.zqAppInterface('updateHistory', {\"id\":\"a\\u2028b\\u2029\"})"_s});
}

// An event's script carries document values: neither a failing nor a working one puts them in the log,
// and an event is no info line.
TEST(WebViewBridgeTest, ScriptsAreLoggedWithoutTheirValues)
{
    ZqLogRecorder log;
    BridgeFixture f;
    // Waits in the bridge, since no message has come yet, and is run by the ready command below
    // against a page without the interface, so that it fails.
    f.bridge._emit(u"updateHistory"_s, u"{\"title\":\"Invoice Jane Roe\"}"_s);
    f.evaluator.pageDefinesInterface = false;
    f.command(u"ready"_s);
    f.evaluated();
    f.evaluator.pageDefinesInterface = true;
    // The same event again, this time with a page that accepts it, so both the failing and the
    // working path have written to the log before it is searched.
    f.bridge._emit(u"updateHistory"_s, u"{\"title\":\"Invoice Jane Roe\"}"_s);
    f.evaluated();
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#bridge Error executing JavaScript"_s).size(), 1);
    for (const QString &line : log.messages())
        EXPECT_FALSE(line.contains(u"Jane Roe"_s)) << line.toStdString();
    EXPECT_TRUE(log.messages(ZqLogLevel_info).isEmpty())
        << log.messages(ZqLogLevel_info).join(u'\n').toStdString();
}

TEST(WebViewBridgeTest, EmitAfterTheEvaluatorIsGoneDoesNothing)
{
    ZqLogRecorder log;
    // Kept on the heap so that it can be destroyed while the bridge lives on.
    auto evaluator = std::make_unique<FakeEvaluator>();
    WebViewBridge bridge(
        evaluator.get(),
        [](const QUrl &) { return true; },
        nullptr);
    // Makes the bridge ready first; otherwise the event would just be queued and the absent
    // evaluator would not matter.
    bridge.receiveMessage(u"zqAppInterface"_s, ZqJsonValue::Object{{u"name"_s, u"ready"_s}}, ownPage);
    evaluator.reset();
    bridge._emit(u"updateEnv"_s);
    QCoreApplication::processEvents();
    // The debug line shows that the emit was carried out up to its logging; reaching this check at
    // all shows that processing events did not touch the destroyed evaluator.
    EXPECT_EQ(log.messages(ZqLogLevel_debug, u"#bridge #client emit updateEnv"_s).size(), 1);
}
