// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/WebScriptEvaluator.h"

#include <QStringList>

// Records the scripts the bridge evaluates; fails those that call a function the page does not have.
class FakeEvaluator : public WebScriptEvaluator
{
public:
    QStringList scripts;
    bool pageDefinesInterface = true;

    void evaluateJavaScript(const QString &script, Completion completion) override
    {
        scripts.append(script);
        if (pageDefinesInterface)
            completion(QVariant(), std::nullopt);
        else
            completion(QVariant(), QStringLiteral("ReferenceError: zqAppInterface is not defined"));
    }
};
