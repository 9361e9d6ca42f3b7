// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/script/JavascriptError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class JavascriptApiPrivate;

// What an asynchronous script call ends with: the value the script resolved with, as the engine converts
// it (objects become QVariantMap, arrays QVariantList, numbers int or double), or the error.
using JavascriptResult = std::variant<QVariant, JavascriptError>;

// One script context: a script engine of its own into which one script resource of the application is
// evaluated, and whose global functions native code calls by name, synchronously or through a
// resolve/reject pair with a blocking wait. Script-specific classes derive from it and choose the
// resource and the function names.
//
// The engine belongs to the thread that made the instance: make, call and release it on one thread (an
// import thread has its own, so scripts run there without any hop to the main thread). A call from
// another thread is refused with a warning. Instances share only the script cache and the data registry.
//
// The script contract: top-level code defines each entry point as a global function. A function called
// through call() returns an object synchronously; one called through callBlockingReturningObject()
// receives resolve and reject first, then the caller's arguments, and must call one of them within the
// time limit. Scripts may call the global nativeLogInfo(level, category, message) at any time. Binary
// input arrives as a native data object (createNativeDataObject) with `id`, `size`, `getChunk(offset,
// length)` (null, or {data: Base64, offset, actualLength}) and `cleanup()`.
class JavascriptApi
{
public:
    using Completion = std::function<void(const JavascriptResult &result)>;

    // `name` is the base name of the resource (":/scripts/<name>.bin", gzip of UTF-8 JavaScript);
    // `clearName` names the script as the function of its own log lines (the name without it). Never
    // fails: without a script, or with one that does not evaluate, every call reports its function as
    // not found.
    JavascriptApi(const QString &name, const std::optional<QString> &clearName);
    virtual ~JavascriptApi();
    JavascriptApi(const JavascriptApi &) = delete;
    JavascriptApi &operator=(const JavascriptApi &) = delete;

    const QString &name() const;

    // The decoded text of the resource, read, inflated and decoded once per process and then kept;
    // failures are logged and not kept. Scripts come only from the application's embedded resources.
    // Any thread.
    static std::optional<QString> getScript(const QString &name);

    // Synchronous call of a global function with the arguments (texts, numbers, Booleans, maps, lists,
    // null as QVariant::fromValue(nullptr), native data objects). The object it returns, converted; none
    // when the function is missing, throws, returns no object, or runs beyond the time limit.
    virtual std::optional<QVariantMap> call(const QString &methodName, const QVariantList &arguments);

    // Calls the global function with resolve, reject and the arguments. The completion runs exactly once,
    // on this thread: during the call or later from the thread's event loop (promise jobs). Until it has
    // run, uncaught exceptions in this context fail this call.
    void callAsyncWithCompletionHandler(const QString &methodName,
                                        const QVariantList &arguments,
                                        Completion completion);

    // The asynchronous call waited for in a local event loop (so promise jobs run), at most the time
    // limit; a script still running then is interrupted. The resolved object, or none. Never on the main
    // thread: there it answers none at once without touching the script.
    virtual std::optional<QVariantMap> callBlockingReturningObject(const QString &methodName,
                                                                   const QVariantList &arguments);

    // Stores the bytes in DataRegistry::shared() under the identifier and answers the script object for
    // them, to be passed as an argument; the caller removes the entry after the call.
    std::optional<QVariant> createNativeDataObject(const QByteArray &data, const QString &identifier);

    // How long one call may run: 10 seconds unless set otherwise.
    std::chrono::milliseconds timeLimit() const;
    void setTimeLimit(std::chrono::milliseconds limit);

protected:
    // Makes the object's invokable methods a global of this context under the name, for the script's
    // functions to call when they run (top-level code has run by then). The engine takes the object.
    void addGlobalObject(const QString &name, QObject *object);

private:
    std::shared_ptr<JavascriptApiPrivate> d;
};
