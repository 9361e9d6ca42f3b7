// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebPageScriptEvaluator.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace
{

// The engine hands back no error of its own; the script reports one as this marker and its message.
constexpr auto errorMarker = "__zqScriptError__:";

} // namespace

WebPageScriptEvaluator::WebPageScriptEvaluator(QWebEnginePage *page)
    : WebScriptEvaluator(page)
    , m_page(page)
{
}

void WebPageScriptEvaluator::evaluateJavaScript(const QString &script, Completion completion)
{
    if (!m_page)
        return;
    const QString guarded = u"(function(){try{return String("_s + script + u");}catch(e){return '"_s
                            + QLatin1String(errorMarker) + u"'+e;}})()"_s;
    m_page->runJavaScript(guarded, QWebEngineScript::MainWorld, [completion](const QVariant &result) {
        const QString text = result.toString();
        if (text.startsWith(QLatin1String(errorMarker)))
            completion({}, text.mid(int(qstrlen(errorMarker))));
        else
            completion(result, std::nullopt);
    });
}
