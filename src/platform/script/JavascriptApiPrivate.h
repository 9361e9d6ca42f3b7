// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/script/JavascriptApi.h"
#include "platform/script/JavascriptInvoker.h"

#include <QJSEngine>
#include <QJSValue>

#include <memory>

// The inner state of JavascriptApi: the engine, the small script helpers native code calls through,
// and the asynchronous call that uncaught exceptions currently fail. Used only on the engine's thread.
// Shared so that script objects that call back (resolve, reject, data chunks) hold it weakly.
class JavascriptApiPrivate
{
public:
    struct AsyncCall {
        JavascriptApi::Completion completion;
        bool done = false;
    };

    // True on the engine's thread; elsewhere false after a warning naming the operation.
    bool onOwnThread(const char *operation) const;

    // The global property, undefined when absent.
    QJSValue globalFunction(const QString &methodName) const;

    // The arguments as values of this engine; script values handed back earlier pass unchanged.
    QJSValueList scriptArguments(const QVariantList &arguments) const;

    // Calls the function; an exception goes to handleException() and gives undefined.
    QJSValue invoke(const QJSValue &function, const QJSValueList &arguments);

    // The current exception handler: it fails the bound asynchronous call, or, with none bound, logs.
    void handleException(const QJSValue &exception);

    // Completes the call once; later outcomes are dropped. Unbinds it from uncaught exceptions.
    void finish(const std::shared_ptr<AsyncCall> &call, const JavascriptResult &result);
    // Ends the call without completing it: later outcomes and exceptions no longer reach it.
    void detach(const std::shared_ptr<AsyncCall> &call);

    // Makes resolve and reject for a new call, binds it and calls the function.
    std::shared_ptr<AsyncCall> startAsyncCall(const QString &methodName,
                                              const QVariantList &arguments,
                                              JavascriptApi::Completion completion);

    // Arms the watchdog for one time limit from now; disarming re-enables an interrupted engine and
    // answers whether the limit was reached.
    std::uint64_t armWatchdog();
    bool disarmWatchdog(std::uint64_t watch);

    void logTimedOut(const QString &methodName) const;

    // The value's text; the fallback for undefined.
    static QString textOf(const QJSValue &value, const QString &fallback);

    // declared first: the script values below belong to it and must go before it does
    std::unique_ptr<QJSEngine> engine;
    std::unique_ptr<JavascriptInvoker> invoker;
    QJSValue callbackMaker;
    QJSValue dataObjectMaker;
    QString name;
    QString logFunction;
    bool initialized = false;
    std::shared_ptr<AsyncCall> boundCall;
    std::chrono::milliseconds timeLimit{10000};
    std::weak_ptr<JavascriptApiPrivate> self;
};
