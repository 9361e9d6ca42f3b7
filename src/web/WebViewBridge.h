// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class WebScriptEvaluator;
class WebViewBridgePrivate;

// Carries named messages between the web app in one web view and the application. The page posts
// {name, value} under "zqAppInterface"; the application answers and pushes events by calling the page's
// window.zqAppInterface(name, value). Events emitted before the current page has spoken are queued and
// delivered, in order, after its first message; every main-frame load makes the bridge wait again, so a
// reloaded page never gets events before it can take them. Messages from any origin other than the web
// app's own are dropped unread. Main thread only.
class WebViewBridge : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *handlerName = "zqAppInterface";

    using CommandHandler = std::function<void(const std::optional<QString> &value)>;
    using OriginCheck = std::function<bool(const QUrl &origin)>;

    // The evaluator is held weakly; isOwnOrigin tells the web app's pages from any other.
    WebViewBridge(WebScriptEvaluator *evaluator, OriginCheck isOwnOrigin, QObject *parent);
    ~WebViewBridge() override;
    Q_DISABLE_COPY_MOVE(WebViewBridge)

    // One handler per command; a later one under the same name replaces the earlier. Handlers run
    // synchronously on the page's message and may throw: the failure is logged, the page gets nothing.
    void _on(const QString &name, CommandHandler handler);
    // Sends the event, or queues it until the page's first message. The name must be an identifier and the
    // value one JSON value (the encoder's text, null when absent); anything else is refused with a warning,
    // so no text of the page's or the user's can become script.
    void _emit(const QString &name, const std::optional<QString> &value = std::nullopt);
    // Evaluates the script in the page on a later turn of the event loop, also when called there.
    void _js(const QString &script);

    // A message the page posted under handlerName from a page at origin; a message under another name is
    // ignored.
    void receiveMessage(const QString &name, const ZqJsonValue &body, const QUrl &origin);
    // A new main-frame load began: the next page must speak before it is sent events.
    void pageWillLoad();

    bool bridgeReady() const;

private:
    std::unique_ptr<WebViewBridgePrivate> d;
};
