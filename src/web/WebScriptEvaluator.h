// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Runs a script in a web page for the bridge: the page of a web view, or a test's fake. The completion gets
// the script's result, or the error text when it failed. Main thread; the bridge holds it weakly.
class WebScriptEvaluator : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QVariant &result, const std::optional<QString> &error)>;

    using QObject::QObject;

    virtual void evaluateJavaScript(const QString &script, Completion completion) = 0;
};
