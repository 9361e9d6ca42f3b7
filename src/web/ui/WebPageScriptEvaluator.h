// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/WebScriptEvaluator.h"

#include <QPointer>

class QWebEnginePage;

// Runs the bridge's scripts in a web page's main world, where the web app's own functions live. A child of
// the page; main thread.
class WebPageScriptEvaluator : public WebScriptEvaluator
{
    Q_OBJECT
public:
    explicit WebPageScriptEvaluator(QWebEnginePage *page);

    void evaluateJavaScript(const QString &script, Completion completion) override;

private:
    QPointer<QWebEnginePage> m_page;
};
