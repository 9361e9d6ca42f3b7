// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QJSEngine>
#include <QJSValue>

// Runs script code of one engine so that a thrown value is told apart from an answer, which
// QJSValue::call() and QJSEngine::evaluate() do not: both hand either back as their result. An
// interrupted engine aborts even the catching helper; the outcome is then the engine's "Interrupted"
// error, reported as thrown. Internal to dk_platform_script; used on the engine's thread and released
// before the engine.
class JavascriptInvoker
{
public:
    struct Outcome {
        bool threw = false;
        QJSValue value; // the answer, or what was thrown
    };

    explicit JavascriptInvoker(QJSEngine &engine);

    // function.apply(self, arguments)
    Outcome call(const QJSValue &self, const QJSValue &function, const QJSValueList &arguments) const;

    // The text as top-level code (its functions become globals).
    Outcome evaluate(const QString &text, const QString &fileName) const;

private:
    QJSEngine *m_engine;
    QJSValue m_helper;
};
