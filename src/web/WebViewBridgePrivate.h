// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/WebViewBridge.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <deque>

// The bridge's state: its handlers, whether the current page has spoken, the events waiting for it, and
// the scripts handed to the event loop but not yet run (these go back to waiting when a new page loads).
class WebViewBridgePrivate
{
public:
    WebViewBridgePrivate(WebViewBridge &bridge,
                         WebScriptEvaluator *evaluator,
                         WebViewBridge::OriginCheck isOwnOrigin);

    void evaluateNext();
    void flushBeforeReadyQueue();

    WebViewBridge &q;
    QPointer<WebScriptEvaluator> evaluator;
    WebViewBridge::OriginCheck isOwnOrigin;
    QHash<QString, WebViewBridge::CommandHandler> commandHandlers;
    bool bridgeReady = false;
    QStringList beforeReadyQueue;
    std::deque<QString> scheduled;
};
