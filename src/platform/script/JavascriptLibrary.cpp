// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/JavascriptLibrary.h"

#include "platform/script/JavascriptInvoker.h"

using namespace Qt::StringLiterals;

// The engine first, so that the values of it are released before it is.
class JavascriptLibraryPrivate
{
public:
    QJSEngine engine;
    // Its constructor already evaluates a helper in the engine, so the engine must be fully built
    // before it.
    JavascriptInvoker invoker{engine};
    // Set only by the constructor; empty means the script ran to its end without throwing.
    std::optional<QString> loadError;

    // A missing object reads as undefined, and a property of undefined is undefined again, so a
    // wrong name gives a value that is not callable instead of an exception.
    QJSValue function(const QString &objectName, const QString &functionName) const
    {
        return engine.globalObject().property(objectName).property(functionName);
    }
};

JavascriptLibrary::JavascriptLibrary(const QString &script, const QString &fileName)
    : d(std::make_unique<JavascriptLibraryPrivate>())
{
    const JavascriptInvoker::Outcome outcome = d->invoker.evaluate(script, fileName);
    // A throw is kept as text and not passed on: the object still exists, and later lookups see
    // whatever globals the script left.
    if (outcome.threw)
        d->loadError = outcome.value.toString();
}

JavascriptLibrary::~JavascriptLibrary() = default;

const std::optional<QString> &JavascriptLibrary::loadError() const
{
    return d->loadError;
}

bool JavascriptLibrary::hasFunction(const QString &objectName, const QString &functionName) const
{
    return d->function(objectName, functionName).isCallable();
}

std::optional<QVariant> JavascriptLibrary::call(const QString &objectName,
                                                const QString &functionName,
                                                const QVariantList &arguments) const
{
    const QJSValue function = d->function(objectName, functionName);
    if (!function.isCallable())
        return std::nullopt;
    QJSValueList values;
    for (const QVariant &argument : arguments)
        values.append(d->engine.toScriptValue(argument));
    const JavascriptInvoker::Outcome outcome =
        d->invoker.call(d->engine.globalObject().property(objectName), function, values);
    if (outcome.threw)
        return std::nullopt;
    // A function that returns nothing gives an engaged optional holding an invalid QVariant, which
    // keeps it distinct from the nullopt of a missing or throwing one.
    return outcome.value.toVariant();
}
