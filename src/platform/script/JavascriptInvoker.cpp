// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/JavascriptInvoker.h"

using namespace Qt::StringLiterals;

JavascriptInvoker::JavascriptInvoker(QJSEngine &engine)
    : m_engine(&engine)
    , m_helper(engine.evaluate(u"(function (self, fn, args) {\n"
                               u"    try { return { threw: false, value: fn.apply(self, args) }; }\n"
                               u"    catch (e) { return { threw: true, value: e }; }\n"
                               u"})"_s))
{
}

JavascriptInvoker::Outcome JavascriptInvoker::call(const QJSValue &self,
                                                   const QJSValue &function,
                                                   const QJSValueList &arguments) const
{
    QJSValue argumentArray = m_engine->newArray(static_cast<uint>(arguments.size()));
    for (qsizetype i = 0; i < arguments.size(); ++i)
        argumentArray.setProperty(static_cast<quint32>(i), arguments[i]);
    const QJSValue outcome = m_helper.call({self, function, argumentArray});
    const QJSValue threw = outcome.property(u"threw"_s);
    // Without the flag the helper itself was aborted: the outcome is the engine's error.
    if (!threw.isBool())
        return {true, outcome};
    return {threw.toBool(), outcome.property(u"value"_s)};
}

JavascriptInvoker::Outcome JavascriptInvoker::evaluate(const QString &text, const QString &fileName) const
{
    QStringList stackTrace;
    QJSValue result = m_engine->evaluate(text, fileName, 1, &stackTrace);
    // A thrown value, a syntax error included, comes with a stack trace; an Error object that is merely
    // the value of the last expression does not.
    return {!stackTrace.isEmpty(), result};
}
