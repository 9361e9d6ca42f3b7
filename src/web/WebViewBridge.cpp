// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebViewBridge.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"
#include "web/WebScriptEvaluator.h"
#include "web/WebViewBridgePrivate.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace
{

// Turns application events into function calls in the page, and the page's messages into calls of
// registered handlers. An outgoing event is checked and made into a script by _emit, which gives
// it to _js or, while bridgeReady is false, holds it in beforeReadyQueue. _js puts scripts into
// scheduled and posts one evaluateNext per script. The first accepted message sets bridgeReady and
// flushes the held scripts; pageWillLoad resets the flag and moves unrun scripts back in front of
// the held ones.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return identifier.match(name).hasMatch();
}

// JSON allows the two separators raw in strings, but a script of an older grammar ends its line there.
QString escapedLineSeparators(QString text)
{
    // JSON text can hold these characters only inside strings, so the escape leaves the parsed
    // value unchanged.
    text.replace(QChar(0x2028), u"\\u2028"_s);
    text.replace(QChar(0x2029), u"\\u2029"_s);
    return text;
}

} // namespace

WebViewBridgePrivate::WebViewBridgePrivate(WebViewBridge &bridge,
                                           WebScriptEvaluator *scriptEvaluator,
                                           WebViewBridge::OriginCheck originCheck)
    : q(bridge)
    , evaluator(scriptEvaluator)
    , isOwnOrigin(std::move(originCheck))
{
}

void WebViewBridgePrivate::evaluateNext()
{
    // pageWillLoad empties the list but leaves the posted calls pending, so a call may find
    // nothing to run.
    if (scheduled.empty())
        return;
    const QString script = scheduled.front();
    // Removed before it runs, so a page load that begins during the evaluation does not queue this
    // script a second time.
    scheduled.pop_front();
    if (!evaluator)
        return;
    // The script carries the event's JSON, document values among them: logs name its size only.
    const qsizetype length = script.size();
    evaluator->evaluateJavaScript(script, [length](const QVariant &, const std::optional<QString> &error) {
        if (error) {
            zqLogWarning(u"#bridge Error executing JavaScript of %1 characters"_s.arg(length));
            return;
        }
        zqLogDebug(u"#bridge JavaScript of %1 characters executed"_s.arg(length));
    });
}

void WebViewBridgePrivate::flushBeforeReadyQueue()
{
    if (beforeReadyQueue.isEmpty())
        return;
    zqLogDebug(u"#bridge #server Dump before bridge queue"_s);
    const QStringList queued = std::exchange(beforeReadyQueue, {});
    for (const QString &script : queued)
        q._js(script);
}

WebViewBridge::WebViewBridge(WebScriptEvaluator *evaluator, OriginCheck isOwnOrigin, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<WebViewBridgePrivate>(*this, evaluator, std::move(isOwnOrigin)))
{
}

WebViewBridge::~WebViewBridge()
{
    zqLogDebug(u"#deinit WebViewBridge"_s);
}

void WebViewBridge::_on(const QString &name, CommandHandler handler)
{
    zqLogDebug(u"Handler on %1 %2"_s.arg(name).arg(d->commandHandlers.size()));
    d->commandHandlers.insert(name, std::move(handler));
}

void WebViewBridge::_emit(const QString &name, const std::optional<QString> &value)
{
    zqLogDebug(u"#bridge #client emit "_s + name
               + (value ? u" with %1 characters"_s.arg(value->size()) : u" without value"_s));
    if (!isIdentifier(name)) {
        zqLogWarning(u"#bridge #client Refused an event whose name is no identifier"_s);
        return;
    }
    // The value is pasted into the script as an expression, not as a quoted string, so it has to
    // parse as JSON first.
    if (value && !ZqJsonParser::parse(value->toUtf8())) {
        zqLogWarning(u"#bridge #client Refused the event "_s + name + u": its value is no JSON text"_s);
        return;
    }
    // Name "saved" with value {"id":1} gives window.zqAppInterface('saved', {"id":1}); without a
    // value the second argument is null.
    const QString script = u"window.zqAppInterface('"_s + name + u"', "_s
                           + (value ? escapedLineSeparators(*value) : u"null"_s) + u')';
    if (d->bridgeReady) {
        _js(script);
        return;
    }
    zqLogDebug(u"#bridge #client before bridge ready: "_s + name);
    d->beforeReadyQueue.append(script);
}

void WebViewBridge::_js(const QString &script)
{
    if (!d->evaluator)
        return;
    d->scheduled.push_back(script);
    // With this as the context object, calls still pending when the bridge is destroyed are
    // discarded, so the captured pointer does not outlive it.
    QMetaObject::invokeMethod(
        this,
        [this] { d->evaluateNext(); },
        Qt::QueuedConnection);
}

void WebViewBridge::receiveMessage(const QString &name, const ZqJsonValue &body, const QUrl &origin)
{
    if (name != QLatin1String(handlerName))
        return;
    // A bridge made without an origin check refuses every message.
    if (!d->isOwnOrigin || !d->isOwnOrigin(origin)) {
        // The address may name the user's files; the scheme says enough.
        zqLogWarning(u"#bridge #server Ignored a message from a page of scheme "_s + origin.scheme());
        return;
    }
    // Set before the command is looked up: even a message that names no known command shows that
    // the page has spoken. It also lets events emitted by the handler go straight to _js.
    const bool wasReady = std::exchange(d->bridgeReady, true);
    const ZqJsonValue *command = body.find(u"name"_s);
    if (!command || !command->isString()) {
        zqLogWarning(u"#bridge #server Did not receive correct data: the message names no command"_s);
    } else if (const auto handler = d->commandHandlers.constFind(command->toString());
               handler == d->commandHandlers.cend()) {
        zqLogWarning(u"#bridge #server No server-side handler for command '"_s + command->toString() + u'\'');
    } else {
        const ZqJsonValue *value = body.find(u"value"_s);
        // A value that is not a string, such as the number 5, reaches the handler as nullopt, just
        // like an absent one.
        const std::optional<QString> text =
            value && value->isString() ? std::optional<QString>(value->toString()) : std::nullopt;
        // A copy: the handler may register commands and so change the table under its own entry.
        const CommandHandler run = handler.value();
        try {
            run(text);
        } catch (const std::exception &error) {
            zqLogWarning(u"#bridge #server Some problem inside task '"_s + command->toString() + u"': "_s
                         + zqDescribe(error));
        }
    }
    // Runs after the handler, so what the handler emits during the first message is scheduled
    // ahead of the events that waited.
    if (!wasReady)
        d->flushBeforeReadyQueue();
}

void WebViewBridge::pageWillLoad()
{
    d->bridgeReady = false;
    // Scripts not yet run were meant for the page that is going: the next page gets them once it speaks.
    QStringList unsent;
    for (const QString &script : d->scheduled)
        unsent.append(script);
    d->scheduled.clear();
    // Scheduled scripts go in front: with s1 and s2 scheduled and s3 waiting, the next page gets
    // s1, s2, s3.
    d->beforeReadyQueue = unsent + d->beforeReadyQueue;
}

bool WebViewBridge::bridgeReady() const
{
    return d->bridgeReady;
}
