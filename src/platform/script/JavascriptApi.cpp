// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/JavascriptApi.h"

#include "foundation/ZqExceptionBridge.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "platform/script/DataRegistry.h"
#include "platform/script/JavascriptApiPrivate.h"
#include "platform/script/JavascriptWatchdog.h"

#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <zlib.h>

#include <cmath>
#include <limits>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Loads a script by name, evaluates it in an engine of its own and calls its global functions from
// native code. The constructor sets up the engine, the helper functions and nativeLogInfo before
// the script, whose top-level code may already log. A synchronous call runs through invoke and
// dictionaryOf; an asynchronous one through startAsyncCall, whose resolve and reject come back
// through a bridge object to finish. The done flag of a call lets only its first outcome count.
// Script text is shared by all instances through a locked cache.
constexpr auto scriptFolder = ":/scripts"_L1;

// Texts are made on the script side, where a throwing conversion can simply end the call.
constexpr auto logFunctionScript = "(function (bridge) {\n"
                                   "    return function nativeLogInfo(level, category, message) {\n"
                                   "        var number, categoryText, messageText;\n"
                                   "        try {\n"
                                   "            number = Number(level);\n"
                                   "            categoryText = String(category);\n"
                                   "            messageText = String(message);\n"
                                   "        } catch (e) { return; }\n"
                                   "        bridge.log(number, categoryText, messageText);\n"
                                   "    };\n"
                                   "})"_L1;

// Evaluates to a function that turns a bridge into the array [resolve, reject]. startAsyncCall
// reads entries 0 and 1, so the order counts. A resolve() without an argument hands undefined to
// the bridge, which treats it as an error.
constexpr auto callbackScript = "(function (bridge) {\n"
                                "    return [function resolve(value) { bridge.resolve(value); },\n"
                                "            function reject(reason) { bridge.reject(reason); }];\n"
                                "})"_L1;

// Only the identifier and the size are copied into the script object. The bridge keeps its own
// identifier, so a script that overwrites id still reads and removes the same entry.
constexpr auto dataObjectScript = "(function (bridge, id, size) {\n"
                                  "    return { id: id, size: size,\n"
                                  "        getChunk: function (offset, length) {\n"
                                  "            return bridge.getChunk(offset, length); },\n"
                                  "        cleanup: function () { bridge.cleanup(); } };\n"
                                  "})"_L1;

// A static inside a function is made on first use, so getScript works however early it is called.
std::mutex &scriptCacheLock()
{
    static std::mutex lock;
    return lock;
}

// Use the cache only while scriptCacheLock() is held; QHash does no locking of its own.
QHash<QString, QString> &scriptCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

// The inflated bytes of a gzip (or zlib) stream, or the reason it cannot be read.
std::variant<QByteArray, QString> inflated(const QByteArray &input)
{
    // zlib counts its input in a uInt, so a larger size would be cut by the cast below and only
    // part of the data read.
    if (input.size() > std::numeric_limits<uInt>::max())
        return u"the resource is too large"_s;
    z_stream stream{};
    // 15 is zlib's largest window, and adding 32 makes it detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return u"zlib could not start"_s;
    // Created only after a successful start, it calls inflateEnd on every return below, the error
    // returns included.
    const std::unique_ptr<z_stream, int (*)(z_stream *)> ending(&stream, inflateEnd);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = static_cast<uInt>(input.size());
    QByteArray output;
    std::array<char, 1 << 16> buffer;
    int status = Z_OK;
    // Goes on while input is left or the last round filled the buffer, since zlib may then still
    // hold output. Truncated data leaves the loop with Z_OK, no input and room in the buffer, and
    // is caught by the check after it.
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return u"zlib error %1: %2"_s.arg(status).arg(
                QString::fromLatin1(stream.msg ? stream.msg : "no compressed data"));
        // Only the part written in this round is taken: with 60000 of the 65536 bytes still free,
        // 5536 are appended.
        output.append(buffer.data(), static_cast<qsizetype>(buffer.size() - stream.avail_out));
    } while (status != Z_STREAM_END && (stream.avail_in > 0 || stream.avail_out == 0));
    if (status != Z_STREAM_END)
        return u"the compressed data ends early"_s;
    return output;
}

// A double of the script as a 64-bit integer, saturated at the ends; not-a-number gives -1 (refused).
std::int64_t saturatedInteger(double value)
{
    if (std::isnan(value))
        return -1;
    // The bound lies a little below 2^63 (about 9.22e18), so the cast at the end never meets a
    // double outside the 64-bit range, which would be undefined behaviour. Infinity ends here as
    // the largest integer; 3.9 reaches the cast and becomes 3.
    if (value >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Accepts plain script objects only. Arrays, functions, dates and errors are objects to the engine
// too, so they are sorted out first; the type check after the conversion refuses whatever else
// does not become a map.
std::optional<QVariantMap> dictionaryOf(const QJSValue &value)
{
    if (!value.isObject() || value.isArray() || value.isCallable() || value.isDate() || value.isError())
        return std::nullopt;
    const QVariant converted = value.toVariant();
    if (converted.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    return converted.toMap();
}

} // namespace

// The native side of nativeLogInfo: one line straight to the global logger's handler.
class JavascriptLogBridge : public QObject
{
    Q_OBJECT

public:
    explicit JavascriptLogBridge(QString function)
        : m_function(std::move(function))
    {
    }

    // The category is passed twice, as the file and as the category. A level of 257 is logged as 1
    // and a level of -1 as 255, because only the lowest byte is kept.
    Q_INVOKABLE void log(double level, const QString &category, const QString &message) const
    {
        // Truncated to the level byte; what is no finite number counts as 0.
        const ZqLogLevel byte = std::isfinite(level) && std::fabs(level) < 9.2e18
                                    ? static_cast<ZqLogLevel>(static_cast<std::int64_t>(level) & 0xff)
                                    : ZqLogLevel_off;
        // Named variables keep the UTF-8 bytes alive while the handler uses the raw pointers to
        // them.
        const QByteArray file = category.toUtf8();
        const QByteArray function = m_function.toUtf8();
        zqLog().handler().log(byte, file.constData(), function.constData(), -1, category, message, {});
    }

private:
    QString m_function;
};

// resolve and reject of one asynchronous call.
class JavascriptCallBridge : public QObject
{
    Q_OBJECT

public:
    JavascriptCallBridge(std::weak_ptr<JavascriptApiPrivate> api,
                         std::shared_ptr<JavascriptApiPrivate::AsyncCall> call)
        : m_api(std::move(api))
        , m_call(std::move(call))
    {
    }

    // Turns the script's value into the outcome of the call. Undefined and null count as an error,
    // so a completion that gets a value got it from something the script really supplied. Calls
    // after the first outcome are ignored.
    Q_INVOKABLE void resolve(const QJSValue &value)
    {
        // The locked pointer keeps the private part, and with it the engine, alive until the
        // completion has returned, even if the completion releases the JavascriptApi.
        const std::shared_ptr<JavascriptApiPrivate> api = m_api.lock();
        if (!api || m_call->done)
            return;
        if (value.isUndefined() || value.isNull()) {
            zqLogWarning(u"#js resolve called with undefined or null value"_s);
            api->finish(
                m_call,
                JavascriptError(JavascriptError::Case::error, u"JavaScript returned undefined or null"_s));
            return;
        }
        api->finish(m_call, value.toVariant());
    }

    // A reason left out becomes "unknown rejection"; any other value, null included, is turned
    // into text by the engine.
    Q_INVOKABLE void reject(const QJSValue &reason)
    {
        const std::shared_ptr<JavascriptApiPrivate> api = m_api.lock();
        if (!api || m_call->done)
            return;
        api->finish(m_call,
                    JavascriptError(JavascriptError::Case::reject,
                                    JavascriptApiPrivate::textOf(reason, u"unknown rejection"_s)));
    }

private:
    // Weak because the private part owns the engine and the engine owns this bridge; a strong
    // pointer would close the circle and none of them would ever be freed.
    std::weak_ptr<JavascriptApiPrivate> m_api;
    // Shared, as script code may keep resolve or reject long after the native caller has finished
    // with the call.
    std::shared_ptr<JavascriptApiPrivate::AsyncCall> m_call;
};

// getChunk and cleanup of one native data object; it holds the identifier, never the bytes.
class JavascriptDataBridge : public QObject
{
    Q_OBJECT

public:
    JavascriptDataBridge(std::weak_ptr<JavascriptApiPrivate> api, QString identifier)
        : m_api(std::move(api))
        , m_identifier(std::move(identifier))
    {
    }

    // A script reads until it gets null: for 10 bytes in steps of 4, offsets 0, 4 and 8 give 4, 4
    // and 2 bytes, and offset 12 gives null. An infinite length reads everything from offset 0,
    // but from offset 1 the sum would leave the 64-bit range and the request is refused.
    Q_INVOKABLE QJSValue getChunk(double offsetNumber, double lengthNumber) const
    {
        const std::shared_ptr<JavascriptApiPrivate> api = m_api.lock();
        if (!api) {
            zqLogWarning(u"#js getChunk called after JavascriptApi was deallocated"_s);
            return {};
        }
        const std::int64_t offset = saturatedInteger(offsetNumber);
        const std::int64_t length = saturatedInteger(lengthNumber);
        const std::optional<QString> chunk = DataRegistry::shared().getChunk(m_identifier, offset, length);
        if (!chunk)
            return QJSValue(QJSValue::NullValue);
        const std::int64_t size = DataRegistry::shared().dataSize(m_identifier).value_or(0);
        QJSValue result = api->engine->newObject();
        result.setProperty(u"data"_s, *chunk);
        result.setProperty(u"offset"_s, static_cast<double>(offset));
        // Repeats the cut made by the registry, so the script learns the number of bytes and not
        // the length of the Base64 text.
        result.setProperty(u"actualLength"_s, static_cast<double>(std::min(length, size - offset)));
        return result;
    }

    // Needs neither the engine nor the private part, so it works after the JavascriptApi is gone.
    // A second call finds no entry and does no harm.
    Q_INVOKABLE void cleanup() const { DataRegistry::shared().remove(m_identifier); }

private:
    std::weak_ptr<JavascriptApiPrivate> m_api;
    QString m_identifier;
};

// Guards the entry points that touch the engine, as a QJSEngine may be used only from the thread
// it belongs to. Callers must check it before they read even a global property.
bool JavascriptApiPrivate::onOwnThread(const char *operation) const
{
    if (engine->thread() == QThread::currentThread())
        return true;
    zqLogWarning(u"#js %1 of %2 refused: the script context belongs to another thread"_s.arg(
        QString::fromLatin1(operation),
        name));
    return false;
}

QJSValue JavascriptApiPrivate::globalFunction(const QString &methodName) const
{
    return engine->globalObject().property(methodName);
}

// Values that are already script values, such as the object from createNativeDataObject, pass
// through as they are; everything else is converted by this engine.
QJSValueList JavascriptApiPrivate::scriptArguments(const QVariantList &arguments) const
{
    QJSValueList values;
    values.reserve(arguments.size());
    for (const QVariant &argument : arguments) {
        if (argument.metaType() == QMetaType::fromType<QJSValue>())
            values.append(argument.value<QJSValue>());
        else
            values.append(engine->toScriptValue(argument));
    }
    return values;
}

// Never reports a throw to its caller: the exception goes to handleException and the result is
// undefined, which call() then treats as no result.
QJSValue JavascriptApiPrivate::invoke(const QJSValue &function, const QJSValueList &arguments)
{
    const JavascriptInvoker::Outcome outcome = invoker->call(QJSValue(), function, arguments);
    if (!outcome.threw)
        return outcome.value;
    handleException(outcome.value);
    return {};
}

// Gives an uncaught exception to the asynchronous call that is bound at the moment, or only logs
// it when none is. The text is made first, since converting the value can run script code.
void JavascriptApiPrivate::handleException(const QJSValue &exception)
{
    const QString text = textOf(exception, u"unknown error"_s);
    // This copy is needed: finish takes its argument by reference and detach resets boundCall, so
    // passing boundCall itself would leave finish with a null pointer when it looks for the
    // completion.
    if (const std::shared_ptr<AsyncCall> call = boundCall) {
        zqLogWarning(u"#js exception: "_s + text);
        finish(call, JavascriptError(JavascriptError::Case::error, text));
        return;
    }
    zqLogWarning(u"#js runtime exception: "_s + text);
    if (!initialized)
        zqLogError(u"#js JavaScript initialization failed due to syntax error: "_s + text);
}

void JavascriptApiPrivate::finish(const std::shared_ptr<AsyncCall> &call, const JavascriptResult &result)
{
    if (call->done)
        return;
    // The call is marked done before its completion runs, so a completion that leads back into the
    // script cannot cause a second outcome.
    detach(call);
    if (call->completion)
        call->completion(result);
}

// Ends a call without running its completion. boundCall is cleared only if it is still this call,
// so a newer one keeps its exceptions.
void JavascriptApiPrivate::detach(const std::shared_ptr<AsyncCall> &call)
{
    call->done = true;
    if (boundCall == call)
        boundCall.reset();
}

// Runs the function with resolve and reject in front of the caller's arguments: arguments (a, b)
// arrive as (resolve, reject, a, b). The returned call may already be done, if the script settled
// it at once, threw or has no such function. No watchdog is armed here;
// callBlockingReturningObject does that around it.
std::shared_ptr<JavascriptApiPrivate::AsyncCall> JavascriptApiPrivate::startAsyncCall(
    const QString &methodName,
    const QVariantList &arguments,
    JavascriptApi::Completion completion)
{
    auto call = std::make_shared<AsyncCall>();
    call->completion = std::move(completion);
    // Bound before the function runs, so that an exception thrown straight out of it fails this
    // call.
    boundCall = call;

    // The engine owns the bridge (parentless objects wrapped by newQObject are collected with their
    // script functions).
    const QJSValue bridge = engine->newQObject(new JavascriptCallBridge(self, call));
    const QJSValue callbacks = callbackMaker.call({bridge});
    QJSValueList argumentList{callbacks.property(0), callbacks.property(1)};
    argumentList.append(scriptArguments(arguments));

    const QJSValue function = globalFunction(methodName);
    if (function.isUndefined()) {
        zqLogWarning(u"#js JavaScript method '%1' not found in context"_s.arg(methodName));
        finish(call,
               JavascriptError(JavascriptError::Case::error,
                               u"JavaScript method '%1' not found"_s.arg(methodName)));
        return call;
    }
    try {
        // A script exception has already been handled inside invoke; the catch below deals with a
        // ZqError. If the call was settled before that, finish leaves the first outcome in place.
        zqCatchingException([&] { invoke(function, argumentList); });
    } catch (const ZqError &error) {
        zqLogWarning(u"#js Error calling JavaScript method '%1': %2"_s.arg(methodName, error.description()));
        finish(call,
               JavascriptError(JavascriptError::Case::error,
                               u"Error calling JavaScript method: "_s + error.description()));
    }
    return call;
}

// Each watch must be handed back to disarmWatchdog once, on every path out of the call.
std::uint64_t JavascriptApiPrivate::armWatchdog()
{
    return JavascriptWatchdog::shared().arm(engine.get(), JavascriptWatchdog::Clock::now() + timeLimit);
}

bool JavascriptApiPrivate::disarmWatchdog(std::uint64_t watch)
{
    const bool fired = JavascriptWatchdog::shared().disarm(watch);
    // An interrupted engine stays so until told otherwise, and would abort every later call at
    // once.
    if (fired)
        engine->setInterrupted(false);
    return fired;
}

// The limit is shown in seconds: 10000 ms reads as 10, 1500 ms as 1.5.
void JavascriptApiPrivate::logTimedOut(const QString &methodName) const
{
    zqLogWarning(u"#js JavaScript method '%1' timed out after %2 seconds"_s.arg(
        methodName,
        QString::number(static_cast<double>(timeLimit.count()) / 1000.0)));
}

QString JavascriptApiPrivate::textOf(const QJSValue &value, const QString &fallback)
{
    if (value.isUndefined())
        return fallback;
    return value.toString();
}

JavascriptApi::JavascriptApi(const QString &name, const std::optional<QString> &clearName)
    : d(std::make_shared<JavascriptApiPrivate>())
{
    // Must come before any call or data bridge is made, as they take their reference to the
    // private part from here.
    d->self = d;
    d->name = name;
    d->logFunction = clearName.value_or(name);
    d->engine = std::make_unique<QJSEngine>();
    // QJSEngine offers no per-context inspector, so the "Debug" default changes nothing here.
    d->invoker = std::make_unique<JavascriptInvoker>(*d->engine);
    d->callbackMaker = d->engine->evaluate(callbackScript);
    d->dataObjectMaker = d->engine->evaluate(dataObjectScript);
    const QJSValue logBridge = d->engine->newQObject(new JavascriptLogBridge(d->logFunction));
    d->engine->globalObject().setProperty(u"nativeLogInfo"_s,
                                          d->engine->evaluate(logFunctionScript).call({logBridge}));

    const std::optional<QString> script = getScript(name);
    if (!script) {
        zqLogError(u"#js No script found for "_s + name);
        // The engine stays usable but holds none of the script's functions, so later calls fail as
        // not found.
        return;
    }
    // The top-level code is under the time limit too, so a script that loops while loading cannot
    // hang the constructor.
    const std::uint64_t watch = d->armWatchdog();
    const JavascriptInvoker::Outcome outcome = d->invoker->evaluate(*script, name + u".js"_s);
    if (outcome.threw)
        d->handleException(outcome.value);
    d->disarmWatchdog(watch);
    if (!outcome.threw) {
        d->initialized = true;
        zqLogDebug(u"#js Successfully initialized JavaScript context for "_s + name);
    } else {
        zqLogError(u"#js Failed to evaluate JavaScript for %1: %2"_s.arg(
            name,
            JavascriptApiPrivate::textOf(outcome.value, u"unknown error"_s)));
    }
}

JavascriptApi::~JavascriptApi() = default;

const QString &JavascriptApi::name() const
{
    return d->name;
}

std::optional<QString> JavascriptApi::getScript(const QString &name)
{
    // Held across reading, inflating and decoding, so each resource is decoded once.
    const std::lock_guard guard(scriptCacheLock());
    if (const auto cached = scriptCache().constFind(name); cached != scriptCache().constEnd())
        return *cached;

    // Only plain names, so that no name can step out of the scripts' folder of the embedded resources.
    static const QRegularExpression plainName(u"^[A-Za-z0-9_-]+$"_s);
    QFile file(scriptFolder + u'/' + name + u".bin"_s);
    // The name is matched first, so the resource system is not asked about a name that is refused.
    if (!plainName.match(name).hasMatch() || !file.exists()) {
        zqLogError(u"#js Failed to find script resource %1.bin in bundle %2"_s.arg(name, scriptFolder));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        zqLogWarning(u"#js error getScript: "_s + file.errorString());
        return std::nullopt;
    }
    const std::variant<QByteArray, QString> bytes = inflated(file.readAll());
    if (const QString *error = std::get_if<QString>(&bytes)) {
        zqLogWarning(u"#js error getScript: "_s + *error);
        return std::nullopt;
    }
    const QByteArray &plain = std::get<QByteArray>(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works lazily: the conversion to QString does the decoding, so the text must be a
    // QString and hasError can be asked only after this line.
    QString text = decoder(plain);
    if (decoder.hasError()) {
        zqLogError(
            u"#js Failed to decode script as UTF-8 for %1 with %2 bytes"_s.arg(name).arg(plain.size()));
        return std::nullopt;
    }
    // Reached only on success; after a failure the next request tries the resource again.
    scriptCache().insert(name, text);
    return text;
}

// A throwing function and one that returns nothing both end in the warning about a missing result,
// as invoke turns the exception into undefined.
std::optional<QVariantMap> JavascriptApi::call(const QString &methodName, const QVariantList &arguments)
{
    if (!d->onOwnThread("call"))
        return std::nullopt;
    const QJSValue function = d->globalFunction(methodName);
    if (function.isUndefined()) {
        zqLogWarning(u"#js Method with name %1 not found"_s.arg(methodName));
        return std::nullopt;
    }
    const QJSValueList values = d->scriptArguments(arguments);
    const std::uint64_t watch = d->armWatchdog();
    QJSValue result;
    try {
        result = zqCatchingException([&] { return d->invoke(function, values); });
    } catch (const ZqError &error) {
        d->disarmWatchdog(watch);
        zqLogWarning(u"#js Error calling method %1: %2"_s.arg(methodName, error.description()));
        return std::nullopt;
    }
    // Asked before the result is looked at, because an interrupted script also comes back without
    // one and would be reported as a function that returned nothing. A result that came too late
    // is dropped.
    if (d->disarmWatchdog(watch)) {
        d->logTimedOut(methodName);
        return std::nullopt;
    }
    if (result.isUndefined() || result.isNull()) {
        zqLogWarning(u"#js Method with name %1 did not return a result"_s.arg(methodName));
        return std::nullopt;
    }
    return dictionaryOf(result);
}

void JavascriptApi::callAsyncWithCompletionHandler(const QString &methodName,
                                                   const QVariantList &arguments,
                                                   Completion completion)
{
    // The completion is run here on the calling thread, so the caller gets an answer even when the
    // call is refused.
    if (!d->onOwnThread("callAsyncWithCompletionHandler")) {
        if (completion)
            completion(JavascriptError(JavascriptError::Case::error,
                                       u"The script context belongs to another thread"_s));
        return;
    }
    d->startAsyncCall(methodName, arguments, std::move(completion));
}

std::optional<QVariantMap> JavascriptApi::callBlockingReturningObject(const QString &methodName,
                                                                      const QVariantList &arguments)
{
    if (zqIsMainThread()) {
        zqLogWarning(u"#js callBlockingReturningObject should not be called on the main thread!"_s);
        return std::nullopt;
    }
    if (!d->onOwnThread("callBlockingReturningObject"))
        return std::nullopt;
    if (d->globalFunction(methodName).isUndefined()) {
        zqLogWarning(u"#js JavaScript method '%1' not found in context"_s.arg(methodName));
        return std::nullopt;
    }

    // Shared between this method and the completion, which may live on in script-held functions
    // after this method has returned. The loop pointer is set only while the loop runs.
    struct Slot {
        bool done = false;
        std::optional<QVariantMap> value;
        QEventLoop *loop = nullptr;
    };

    const auto slot = std::make_shared<Slot>();
    // Taken before the function starts, so its own running time and the wait afterwards share one
    // limit.
    const auto deadline = JavascriptWatchdog::Clock::now() + d->timeLimit;
    const std::uint64_t watch = d->armWatchdog();
    const auto call =
        d->startAsyncCall(methodName, arguments, [slot, methodName](const JavascriptResult &result) {
            // Set for errors as well, so a rejected call ends the wait and is not taken for a
            // timeout.
            slot->done = true;
            if (const JavascriptError *error = std::get_if<JavascriptError>(&result)) {
                zqLogWarning(u"#js Error: "_s + error->description());
            } else {
                const QVariant &value = std::get<QVariant>(result);
                // Only a map is handed on: resolve([1, 2]) or resolve(5) ends the call, but the
                // caller gets none.
                if (!value.isValid() || value.isNull())
                    zqLogWarning(u"#js JavaScript method '%1' returned undefined or null"_s.arg(methodName));
                else if (value.metaType() == QMetaType::fromType<QVariantMap>())
                    slot->value = value.toMap();
            }
            if (slot->loop)
                slot->loop->quit();
        });
    // A function that settled the call before returning needs no loop; quitting a loop that has
    // not started would have no effect and the wait would last the full limit.
    if (!slot->done) {
        // Promise jobs are delivered through this thread's event loop, so the wait must run it.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // With a limit of 10000 ms and 3200 ms already used, the timer gets 6800 ms. A deadline
        // already passed gives a negative rest, which is raised to 0 so that the timer fires at
        // the loop's first turn.
        const auto remaining =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - JavascriptWatchdog::Clock::now());
        timer.start(std::max(remaining, std::chrono::milliseconds(0)));
        slot->loop = &loop;
        loop.exec();
        // The loop is a local of this block, so no completion may find its address later.
        slot->loop = nullptr;
    }
    const bool interrupted = d->disarmWatchdog(watch);
    // Whatever the script does later is dropped: the call no longer takes outcomes or exceptions.
    d->detach(call);
    // An interrupted call counts as timed out even if an outcome was recorded.
    if (interrupted || !slot->done) {
        d->logTimedOut(methodName);
        return std::nullopt;
    }
    return slot->value;
}

// Takes the object over in either case: the engine owns it if it has no parent, and a refused one
// is deleted here, so the caller must not use or free it after a refusal.
void JavascriptApi::addGlobalObject(const QString &name, QObject *object)
{
    if (!d->onOwnThread("addGlobalObject")) {
        delete object;
        return;
    }
    d->engine->globalObject().setProperty(name, d->engine->newQObject(object));
}

// Replaces any earlier bytes under the identifier, so data objects in use at the same time need
// different ones.
std::optional<QVariant> JavascriptApi::createNativeDataObject(const QByteArray &data,
                                                              const QString &identifier)
{
    if (!d->onOwnThread("createNativeDataObject"))
        return std::nullopt;
    DataRegistry::shared().store(data, identifier);
    const QJSValue bridge = d->engine->newQObject(new JavascriptDataBridge(d->self, identifier));
    // The size goes over as a double, the script's number type, which is exact for whole numbers
    // up to 2^53.
    const QJSValue object =
        d->dataObjectMaker.call({bridge, QJSValue(identifier), QJSValue(static_cast<double>(data.size()))});
    if (!object.isObject())
        return std::nullopt;
    // Wrapped unconverted, so that scriptArguments recognises it and passes on the same script
    // object with its functions.
    return QVariant::fromValue(object);
}

std::chrono::milliseconds JavascriptApi::timeLimit() const
{
    return d->timeLimit;
}

// Takes effect with the next watch; one already armed keeps its deadline.
void JavascriptApi::setTimeLimit(std::chrono::milliseconds limit)
{
    d->timeLimit = limit;
}

#include "JavascriptApi.moc"
