// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/JavascriptApi.h"

#include "platform/script/DataRegistry.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{

// Names the script resource that most tests here load into a JavascriptApi, the bridge that runs
// JavaScript functions and returns their objects. The tests follow a script from its resource
// through decoding, caching and evaluation to synchronous, blocking and asynchronous calls.
// Failures do not throw: a call gives an empty optional and the reason goes to the log, so many
// tests start a recorder before the action and look for the line. A context answers only on the
// thread that created it, and blocking calls must be made off the main thread.
const QString runtimeScript = u"runtime-test"_s;

// Runs the block on a thread of its own and waits for it: blocking calls refuse the main thread.
void onWorker(const std::function<void()> &block)
{
    // Since the thread is joined before the function returns, blocks may capture the caller's
    // locals by reference.
    std::thread worker(block);
    worker.join();
}

// Part of a message is enough to match, so callers can leave out details such as paths or
// positions.
bool hasLine(const ZqLogRecorder &log, ZqLogLevel level, const QString &text)
{
    return !log.messages(level, text).isEmpty();
}

} // namespace

TEST(JavascriptApiTest, MissingScriptLeavesAContextWhoseCallsFindNothing)
{
    // Has to exist before the context, because loading and its errors happen in the constructor.
    const ZqLogRecorder log;
    JavascriptApi api(u"dump02"_s, u"js-features"_s);
    EXPECT_TRUE(hasLine(log,
                        ZqLogLevel_error,
                        u"#js Failed to find script resource dump02.bin in bundle :/scripts"_s));
    EXPECT_TRUE(hasLine(log, ZqLogLevel_error, u"#js No script found for dump02"_s));
    // The object stays usable after a failed load: a call returns empty instead of crashing.
    EXPECT_FALSE(api.call(u"swiftParseFeatures"_s, {}).has_value());
    EXPECT_TRUE(hasLine(log, ZqLogLevel_warning, u"#js Method with name swiftParseFeatures not found"_s));
}

TEST(JavascriptApiTest, DamagedResourcesGiveNoScriptAndAreTriedAgain)
{
    struct Case {
        const char *name;
        ZqLogLevel level;
        const char *line;
    };

    // The first two fail while being unpacked and share one message. The third unpacks to 17 bytes
    // that are not UTF-8. The last name leads back to the folder of an existing script, and must
    // be treated as not found rather than resolved.
    for (const Case &c :
         {Case{"not-compressed-test", ZqLogLevel_warning, "#js error getScript: "},
          Case{"truncated-test", ZqLogLevel_warning, "#js error getScript: "},
          Case{"not-utf8-test",
               ZqLogLevel_error,
               "#js Failed to decode script as UTF-8 for not-utf8-test with 17 bytes"},
          Case{"../scripts/runtime-test", ZqLogLevel_error, "#js Failed to find script resource"}}) {
        SCOPED_TRACE(c.name);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A new recorder for each attempt, so that the count of 1 proves this attempt logged
            // the failure itself.
            const ZqLogRecorder log;
            EXPECT_FALSE(JavascriptApi::getScript(QString::fromLatin1(c.name)).has_value());
            // Failures are not kept: the second attempt reads the resource again and fails again.
            EXPECT_EQ(log.messages(c.level, QString::fromLatin1(c.line)).size(), 1);
        }
    }
}

TEST(JavascriptApiTest, ScriptIsDecodedOnceAndThenServedFromTheCache)
{
    // This call may fill the cache or find it filled by an earlier test; either way the next one
    // must be served from it.
    const std::optional<QString> first = JavascriptApi::getScript(runtimeScript);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->contains(u"function echo"_s));
    const ZqLogRecorder log;
    const std::optional<QString> second = JavascriptApi::getScript(runtimeScript);
    ASSERT_TRUE(second.has_value());
    // Equal pointers, not just equal text: both strings share one buffer.
    EXPECT_EQ(second->constData(), first->constData()); // the same kept text, not a new decoding
    JavascriptApi api(runtimeScript, std::nullopt);
    EXPECT_TRUE(log.messages(ZqLogLevel_error).isEmpty());
    EXPECT_TRUE(hasLine(log,
                        ZqLogLevel_debug,
                        u"#js Successfully initialized JavaScript context for runtime-test"_s));
}

TEST(JavascriptApiTest, ZlibStreamIsAcceptedToo)
{
    // Loads a resource packed as a zlib stream; the value returned by its function shows that the
    // script was unpacked and evaluated.
    JavascriptApi api(u"zlib-stream-test"_s, std::nullopt);
    const std::optional<QVariantMap> result = api.call(u"fromZlib"_s, {});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value(u"zlib"_s), QVariant(true));
}

TEST(JavascriptApiTest, SyntaxErrorIsReportedAndCallsFindNothing)
{
    const ZqLogRecorder log;
    // One syntax error leaves three lines: the runtime's exception handler, the failed
    // initialisation and the failed evaluation each report it.
    JavascriptApi api(u"syntax-error-test"_s, std::nullopt);
    EXPECT_TRUE(hasLine(log, ZqLogLevel_warning, u"#js runtime exception: SyntaxError"_s));
    EXPECT_TRUE(hasLine(log,
                        ZqLogLevel_error,
                        u"#js JavaScript initialization failed due to syntax error: SyntaxError"_s));
    EXPECT_TRUE(hasLine(log,
                        ZqLogLevel_error,
                        u"#js Failed to evaluate JavaScript for syntax-error-test: SyntaxError"_s));
    EXPECT_FALSE(api.call(u"broken"_s, {}).has_value());
}

TEST(JavascriptApiTest, SynchronousCallReturnsTheObjectAndNothingElse)
{
    JavascriptApi api(runtimeScript, std::nullopt);
    // Whole and fractional arguments are passed together: 2 + 3.5 must arrive as numbers to give
    // 5.5.
    const std::optional<QVariantMap> result = api.call(u"echo"_s, {2, 3.5});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value(u"sum"_s).toDouble(), 5.5);
    EXPECT_EQ(result->value(u"a"_s).toInt(), 2);

    struct Case {
        const char *method;
        const char *line; // nullptr: no line of its own
    };

    // Only an object counts as a result. Text and numbers are dropped without a line, while a
    // function that returns nothing or throws leaves a warning, and so does a name that does not
    // exist.
    for (const Case &c : {Case{"answerText", nullptr},
                          Case{"answerNumber", nullptr},
                          Case{"answerNothing", "#js Method with name answerNothing did not return a result"},
                          Case{"throwing", "#js Method with name throwing did not return a result"},
                          Case{"absent", "#js Method with name absent not found"}}) {
        SCOPED_TRACE(c.method);
        const ZqLogRecorder log;
        EXPECT_FALSE(api.call(QString::fromLatin1(c.method), {}).has_value());
        if (c.line)
            EXPECT_TRUE(hasLine(log, ZqLogLevel_warning, QString::fromLatin1(c.line)));
        else
            EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
    }
}

TEST(JavascriptApiTest, ThrownExceptionGoesToTheRuntimeHandler)
{
    JavascriptApi api(runtimeScript, std::nullopt);
    const ZqLogRecorder log;
    // The exception does not reach the C++ caller; it only empties the result.
    EXPECT_FALSE(api.call(u"throwing"_s, {}).has_value());
    EXPECT_TRUE(hasLine(log, ZqLogLevel_warning, u"#js runtime exception: Error: boom"_s));
    // After a successful evaluation it is no initialisation failure.
    EXPECT_TRUE(log.messages(ZqLogLevel_error).isEmpty());
}

TEST(JavascriptApiTest, ScriptLogLinesGoStraightToTheHandler)
{
    const ZqLogRecorder log;
    JavascriptApi api(runtimeScript, std::nullopt);
    ASSERT_TRUE(api.call(u"logLine"_s, {}).has_value());
    // A copy of the lines so far. The pointers returned by find refer into it, so it has to stay
    // unchanged while they are used.
    const std::vector<ZqLogRecorder::Line> lines = log.lines();
    const auto find = [&](const QString &message) -> const ZqLogRecorder::Line * {
        for (const ZqLogRecorder::Line &line : lines) {
            if (line.message == message)
                return &line;
        }
        return nullptr;
    };
    const ZqLogRecorder::Line *line = find(u"x"_s);
    ASSERT_NE(line, nullptr);
    // The levels are compared as bare numbers: the script's values reach the handler without being
    // mapped to the named levels.
    EXPECT_EQ(line->level, 31);
    EXPECT_EQ(line->file, "features");
    EXPECT_EQ(line->function, "runtime-test"); // no clear name: the resource name
    const ZqLogRecorder::Line *truncated = find(u"down"_s);
    ASSERT_NE(truncated, nullptr);
    EXPECT_EQ(truncated->level, 2);
    const ZqLogRecorder::Line *top = find(u"evaluating"_s); // logged during evaluation
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->level, 127);

    // The same script with a clear name: that name now takes the place of the resource name in the
    // function field.
    JavascriptApi features(runtimeScript, u"js-features"_s);
    ASSERT_TRUE(features.call(u"logLine"_s, {}).has_value());
    const std::vector<ZqLogRecorder::Line> named = log.lines();
    // The recorder still holds the first context's lines, and a search would find those first. The
    // new ones are therefore taken from the end, where this message is the last but one.
    EXPECT_EQ(named.at(named.size() - 2).message, u"x"_s);
    EXPECT_EQ(named.at(named.size() - 2).function, "js-features");
}

TEST(JavascriptApiTest, BlockingCallOnTheMainThreadReturnsAtOnce)
{
    JavascriptApi api(runtimeScript, std::nullopt);
    const ZqLogRecorder log;
    // gtest runs the test body on the main thread, so this call has to be refused straight away
    // instead of waiting.
    EXPECT_FALSE(api.callBlockingReturningObject(u"resolveNow"_s, {1}).has_value());
    EXPECT_TRUE(hasLine(log,
                        ZqLogLevel_warning,
                        u"#js callBlockingReturningObject should not be called on the main thread!"_s));
    // The script's own counter shows that the refusal came before the function ran. The plain
    // synchronous call used to ask for it is allowed here.
    EXPECT_EQ(api.call(u"wasCalled"_s, {})->value(u"calls"_s).toInt(), 0);
}

TEST(JavascriptApiTest, BlockingCallAnswers)
{
    struct Case {
        const char *method;
        bool answers;
        const char *line;
    };

    // The context is created inside the block, since it can be used only on the thread that made
    // it.
    onWorker([] {
        JavascriptApi api(runtimeScript, std::nullopt);
        const std::optional<QVariantMap> now = api.callBlockingReturningObject(u"resolveNow"_s, {7});
        // A failing ASSERT leaves only this block, not the test; that is still enough to protect
        // the access below.
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->value(u"x"_s).toInt(), 7);
        // Resolved from a promise job, which only the local event loop runs.
        const std::optional<QVariantMap> later = api.callBlockingReturningObject(u"resolveLater"_s, {u"v"_s});
        ASSERT_TRUE(later.has_value());
        EXPECT_EQ(later->value(u"later"_s).toString(), u"v"_s);

        // A null answer writes two lines, one from the resolve function and one for the failed
        // call, so the method is listed twice and one line is checked in each pass.
        for (const Case &c :
             {Case{"resolveNull", false, "#js resolve called with undefined or null value"},
              Case{"resolveNull", false, "#js Error: error(\"JavaScript returned undefined or null\")"},
              Case{"rejectNow", false, "#js Error: reject(\"nope\")"},
              Case{"throwBeforeAnswer", false, "#js exception: Error: early"},
              Case{"absent", false, "#js JavaScript method 'absent' not found in context"}}) {
            SCOPED_TRACE(c.method);
            const ZqLogRecorder log;
            EXPECT_FALSE(api.callBlockingReturningObject(QString::fromLatin1(c.method), {}).has_value());
            EXPECT_TRUE(hasLine(log, ZqLogLevel_warning, QString::fromLatin1(c.line)))
                << log.messages().join(u'\n').toStdString();
        }
    });
}

TEST(JavascriptApiTest, CompletionRunsOnceAndTheCallLetsGoOfLaterExceptions)
{
    JavascriptApi api(runtimeScript, std::nullopt);
    int completions = 0;
    std::optional<JavascriptResult> outcome;
    // The handler writes to locals by reference. That works because it runs before the call
    // returns, as the count checked right afterwards shows.
    api.callAsyncWithCompletionHandler(u"answerTwice"_s, {}, [&](const JavascriptResult &result) {
        ++completions;
        outcome = result;
    });
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(outcome.has_value());
    // The result is a variant: the QVariant alternative carries a successful answer.
    ASSERT_TRUE(std::holds_alternative<QVariant>(*outcome));
    // The first answer counts; the second neither runs the handler again nor replaces the value.
    EXPECT_EQ(std::get<QVariant>(*outcome).toMap().value(u"first"_s), QVariant(true));

    // The call has ended: a later exception is the runtime's, not that call's.
    const ZqLogRecorder log;
    EXPECT_FALSE(api.call(u"throwing"_s, {}).has_value());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(hasLine(log, ZqLogLevel_warning, u"#js runtime exception: Error: boom"_s));
}

TEST(JavascriptApiTest, TimeLimitEndsWaitsAndRunawayScripts)
{
    // Each method overruns the limit in its own way, yet all must end with an empty result and the
    // same warning.
    for (const char *method : {"neverAnswer", "spinAsync", "spinInPromise"}) {
        SCOPED_TRACE(method);
        onWorker([method] {
            JavascriptApi api(runtimeScript, std::nullopt);
            // Short enough for a quick test; the log shows it in seconds, as 0.3.
            api.setTimeLimit(300ms);
            const ZqLogRecorder log;
            const QString name = QString::fromLatin1(method);
            EXPECT_FALSE(api.callBlockingReturningObject(name, {}).has_value());
            EXPECT_TRUE(hasLine(log,
                                ZqLogLevel_warning,
                                u"#js JavaScript method '%1' timed out after 0.3 seconds"_s.arg(name)));
            // The context is usable again: interruption does not outlast the call.
            const std::optional<QVariantMap> after = api.callBlockingReturningObject(u"resolveNow"_s, {1});
            ASSERT_TRUE(after.has_value());
            EXPECT_EQ(after->value(u"x"_s).toInt(), 1);
        });
    }
}

TEST(JavascriptApiTest, SynchronousRunawayIsInterruptedToo)
{
    JavascriptApi api(runtimeScript, std::nullopt);
    api.setTimeLimit(300ms);
    const ZqLogRecorder log;
    // The limit also covers plain calls, which run on the calling thread and would otherwise block
    // the test for good.
    EXPECT_FALSE(api.call(u"spin"_s, {}).has_value());
    EXPECT_TRUE(
        hasLine(log, ZqLogLevel_warning, u"#js JavaScript method 'spin' timed out after 0.3 seconds"_s));
    // The interruption is over once the call has ended, so the next one runs normally.
    EXPECT_TRUE(api.call(u"echo"_s, {1, 2}).has_value());
}

TEST(JavascriptApiTest, ContextRefusesOtherThreads)
{
    JavascriptApi api(runtimeScript, std::nullopt);
    // The context belongs to the test's thread, so a call from the worker is refused with a
    // warning and an empty result.
    onWorker([&api] {
        const ZqLogRecorder log;
        EXPECT_FALSE(api.call(u"echo"_s, {1, 2}).has_value());
        EXPECT_TRUE(hasLine(log, ZqLogLevel_warning, u"#js call of runtime-test refused"_s));
    });
    // Back on the owning thread the context still answers: the refused call has not damaged it.
    EXPECT_EQ(api.call(u"wasCalled"_s, {})->value(u"calls"_s).toInt(), 0);
}

TEST(JavascriptApiTest, NativeDataObjectIsReadInChunks)
{
    JavascriptApi api(runtimeScript, std::nullopt);
    const QByteArray bytes("0123456789");
    const QString identifier = u"chunk-test"_s;
    // Stores the bytes in the shared registry under the identifier and returns a value that
    // scripts receive as an argument. The script then fetches the bytes piece by piece.
    const std::optional<QVariant> data = api.createNativeDataObject(bytes, identifier);
    ASSERT_TRUE(data.has_value());

    struct Case {
        // Offset and length are doubles because JavaScript numbers are, so values beyond any
        // integer can arrive and have to be handled.
        double offset;
        double length;
        const char *chunk; // nullptr: null
        int actualLength;
    };

    // A length past the end is cut: from offset 8 only 10 - 8 = 2 bytes are left. An offset equal
    // to the size is refused, as are negative values. A length of 0 inside the data gives an empty
    // chunk, which is not the same as null.
    for (const Case &c : {Case{0, 4, "0123", 4},
                          Case{8, 4, "89", 2},
                          Case{10, 1, nullptr, 0},
                          Case{-1, 4, nullptr, 0},
                          Case{0, 0, "", 0},
                          Case{2, -3, nullptr, 0},
                          Case{5, 1e300, nullptr, 0}, // the end leaves the integer range
                          Case{0, 1e300, "0123456789", 10}}) {
        // Streamed in full because offsets and lengths repeat among the cases, and neither alone
        // would identify one.
        SCOPED_TRACE(testing::Message() << c.offset << "/" << c.length);
        const ZqLogRecorder log;
        const std::optional<QVariantMap> result = api.call(u"readChunk"_s, {*data, c.offset, c.length});
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->value(u"id"_s).toString(), identifier);
        EXPECT_EQ(result->value(u"size"_s).toInt(), 10);
        const QVariant chunk = result->value(u"chunk"_s);
        // A refused request reaches the script as null, not as an exception, and leaves a warning.
        if (!c.chunk) {
            EXPECT_TRUE(chunk.isNull());
            EXPECT_TRUE(hasLine(log, ZqLogLevel_warning, u"#js Invalid chunk request for 'chunk-test'"_s));
            continue;
        }
        const QVariantMap object = chunk.toMap();
        // The chunk travels as Base64 text and is decoded here, so the comparison is between the
        // raw bytes.
        EXPECT_EQ(QByteArray::fromBase64(object.value(u"data"_s).toString().toLatin1()), QByteArray(c.chunk));
        // The offset is returned as asked for, while actualLength tells how many bytes really
        // came.
        EXPECT_EQ(object.value(u"offset"_s).toDouble(), c.offset);
        EXPECT_EQ(object.value(u"actualLength"_s).toInt(), c.actualLength);
    }

    // Cleaning up from the script removes the entry from the C++ registry as well, so nothing is
    // left for this test to remove.
    ASSERT_TRUE(api.call(u"cleanupData"_s, {*data}).has_value());
    EXPECT_FALSE(DataRegistry::shared().dataSize(identifier).has_value());
    // The script's object outlives its data: reading through it still works as a call, but gives
    // null.
    const std::optional<QVariantMap> afterCleanup = api.call(u"readChunk"_s, {*data, 0, 4});
    ASSERT_TRUE(afterCleanup.has_value());
    EXPECT_TRUE(afterCleanup->value(u"chunk"_s).isNull());
}

TEST(JavascriptApiTest, EmptyDataIsNeverReadable)
{
    JavascriptApi api(runtimeScript, std::nullopt);
    const std::optional<QVariant> data = api.createNativeDataObject(QByteArray(), u"empty-test"_s);
    // Empty bytes are accepted and registered with size 0; only reading them fails.
    ASSERT_TRUE(data.has_value());
    // The same 0, 0 request gives an empty chunk for non-empty data. Here offset 0 already equals
    // the size, so the answer is null.
    const std::optional<QVariantMap> result = api.call(u"readChunk"_s, {*data, 0, 0});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value(u"size"_s).toInt(), 0);
    EXPECT_TRUE(result->value(u"chunk"_s).isNull());
    // No script cleans up in this test, and the registry is shared by the whole process, so the
    // entry is removed by hand.
    DataRegistry::shared().remove(u"empty-test"_s);
}
